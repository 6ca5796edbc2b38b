// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The sender's fist: a hand never keys the table's lengths exactly. Every element and gap
// gets a random spread around its length, and the dashes may be weighted heavier or
// lighter, the gap after a dash giving or taking what the dash took or gave, so the
// rhythm of the characters holds. Works on signed sample counts (tone positive, silence
// negative) at any rate; the same seed draws the same spread at every rate.

#include <cstdint>
#include <vector>

namespace dittaro {

struct Fist {
    double jitter = 0;     // standard deviation as a fraction of a dot, 0 .. 0.25
    double dashWeight = 1; // 0.8 .. 1.2

    bool active() const { return jitter > 0 || dashWeight != 1; }
};

// The counts as the fist keys them. The dot is the shortest tone. With no spread and a
// weight of 1 the counts come back unchanged; with spread, every length keeps its mean.
std::vector<int> keyedByFist(const std::vector<int>& counts, const Fist& fist, std::uint64_t seed);
std::vector<long long> keyedByFist(const std::vector<long long>& counts, const Fist& fist,
                                   std::uint64_t seed);

} // namespace dittaro
