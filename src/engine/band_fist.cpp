// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/band_fist.h"

#include "common/numeric.h"
#include "engine/band_random.h"

#include <algorithm>

namespace dittaro {
namespace {

// Beyond three standard deviations the spread is drawn again, symmetrically, so the mean
// stays; at the largest spread a dot then keeps at least a quarter of its length.
constexpr double kSpreadLimit = 3;

template <typename Count>
std::vector<Count> keyed(const std::vector<Count>& counts, const Fist& fist, std::uint64_t seed) {
    std::vector<Count> out(counts);
    if (!fist.active()) {
        return out;
    }
    Count dot = 0;
    for (Count count : counts) {
        if (count > 0 && (dot == 0 || count < dot)) {
            dot = count;
        }
    }
    if (dot == 0) {
        return out;
    }
    const Count shortest = std::max<Count>(1, static_cast<Count>(nearest(dot / 4.0)));
    const double spread = fist.jitter * static_cast<double>(dot);
    BandRandom random(seed, BandStream::Fist);
    bool keying = false;
    for (std::size_t i = 0; i < out.size(); ++i) {
        // One draw for every element, so the same seed spreads alike at every rate.
        const double z = random.boundedNormal(kSpreadLimit);
        const bool tone = out[i] > 0;
        keying = keying || tone;
        // The silence before the first element is the practice's, not the sender's: the first
        // tone comes exactly when it would without the band.
        if (out[i] == 0 || !keying) {
            continue;
        }
        Count length = tone ? out[i] : -out[i];
        if (tone && length >= 2 * dot && fist.dashWeight != 1 && i + 1 < out.size() &&
            out[i + 1] < 0) {
            Count extra = static_cast<Count>(nearest((fist.dashWeight - 1) * length));
            extra = std::min<Count>(extra, -out[i + 1] - shortest);
            length += extra;
            out[i + 1] += extra;
        }
        if (spread > 0) {
            length = std::max<Count>(shortest, length + static_cast<Count>(nearest(z * spread)));
        }
        out[i] = tone ? length : -length;
    }
    return out;
}

} // namespace

std::vector<int> keyedByFist(const std::vector<int>& counts, const Fist& fist, std::uint64_t seed) {
    return keyed(counts, fist, seed);
}

std::vector<long long> keyedByFist(const std::vector<long long>& counts, const Fist& fist,
                                   std::uint64_t seed) {
    return keyed(counts, fist, seed);
}

} // namespace dittaro
