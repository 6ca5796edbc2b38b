// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The Koch trainer's error-weighted draw: every character stands in a bag as often as its
// weight (1..5, all 5 at the start); a wrong answer sets a weight back to 5, a right one lowers
// it by 1. Drawn after an odd number of answers from the bag's second half, where the newest
// characters stand, otherwise from the whole bag. Instant recognition draws the same way.

#include <string>
#include <vector>

namespace dittaro {

class ErrorWeightedDraw {
public:
    static constexpr int kFullWeight = 5;

    // The characters in their order; each should stand once.
    explicit ErrorWeightedDraw(std::string characters);

    // Every weight back to 5.
    void reset();
    // The first `count` characters, each as often as its weight, in order.
    std::string bag(int count) const;
    // The position of a character drawn from the bag of the first `count` characters, after
    // `answers` answers (program-wide random generator).
    int draw(int count, int answers) const;

    // The weight of a character; 0 for one not in the draw.
    int weight(char character) const;
    int weightAt(int position) const { return weights_[static_cast<std::size_t>(position)]; }
    // Answered wrongly (or, in instant recognition, slowly): back to 5.
    void raise(int position);
    // Answered right: one less, not below 1.
    void lower(int position);

    const std::string& characters() const { return characters_; }

private:
    std::string characters_;
    std::vector<int> weights_;
};

} // namespace dittaro
