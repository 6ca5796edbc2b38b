// SPDX-License-Identifier: GPL-3.0-or-later
#include "koch/error_weighted_draw.h"

#include "common/random.h"

#include <algorithm>

namespace dittaro {

ErrorWeightedDraw::ErrorWeightedDraw(std::string characters)
    : characters_(std::move(characters)), weights_(characters_.size(), kFullWeight) {}

void ErrorWeightedDraw::reset() {
    std::fill(weights_.begin(), weights_.end(), kFullWeight);
}

std::string ErrorWeightedDraw::bag(int count) const {
    std::string bag;
    const int characters = std::min(count, static_cast<int>(characters_.size()));
    for (int i = 0; i < characters; ++i) {
        bag.append(static_cast<std::size_t>(weights_[static_cast<std::size_t>(i)]),
                   characters_[static_cast<std::size_t>(i)]);
    }
    return bag;
}

int ErrorWeightedDraw::draw(int count, int answers) const {
    const std::string bag = this->bag(count);
    // Odd answers draw from the bag's second half, where the newest characters stand; both
    // ranges reach the bag's end, so a newest character of weight 1 is drawn too.
    const int size = static_cast<int>(bag.size());
    const int position = answers % 2 == 0 ? random(size) : size / 2 + random(size - size / 2);
    return static_cast<int>(characters_.find(bag[static_cast<std::size_t>(position)]));
}

int ErrorWeightedDraw::weight(char character) const {
    const auto at = characters_.find(character);
    return at == std::string::npos ? 0 : weights_[at];
}

void ErrorWeightedDraw::raise(int position) {
    weights_[static_cast<std::size_t>(position)] = kFullWeight;
}

void ErrorWeightedDraw::lower(int position) {
    int& w = weights_[static_cast<std::size_t>(position)];
    w = std::max(w - 1, 1);
}

} // namespace dittaro
