// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audio/period_ladder.h"

#include <algorithm>
#include <numeric>

namespace dittaro::audio {

// The misses since the last call go into a five-slot ring; the first call only sets the baseline.
// Example: smallest 64, largest 512, and five misses within the window turn 64 into 128. Any miss
// resets the quiet count.
PeriodLadder::Step PeriodLadder::observe(int missesSoFar) {
    const int fresh = lastMisses_ < 0 ? 0 : std::max(0, missesSoFar - lastMisses_);
    lastMisses_ = missesSoFar;
    perSecond_[static_cast<std::size_t>(second_)] = fresh;
    second_ = (second_ + 1) % kSeconds;
    if (fresh == 0) {
        return quietSecond();
    }
    quietSeconds_ = 0;
    if (period_ >= largest_ ||
        std::accumulate(perSecond_.begin(), perSecond_.end(), 0) < kMissesToGrow) {
        return Step::Same;
    }
    period_ = std::min(period_ * 2, largest_);
    // The misses so far belong to the old period.
    perSecond_.fill(0);
    return Step::Grew;
}

PeriodLadder::Step PeriodLadder::pause(int missesSoFar) {
    // Moves the baseline on and empties the window, so misses made while the small period was not
    // in use never count toward growth.
    lastMisses_ = missesSoFar;
    perSecond_.fill(0);
    return quietSecond();
}

// Thirty quiet seconds in a row halve the period, never below the smallest. Example: 256 becomes
// 128.
PeriodLadder::Step PeriodLadder::quietSecond() {
    if (period_ <= smallest_) {
        quietSeconds_ = 0;
        return Step::Same;
    }
    if (++quietSeconds_ < kQuietSecondsToShrink) {
        return Step::Same;
    }
    quietSeconds_ = 0;
    period_ = std::max(period_ / 2, smallest_);
    return Step::Shrank;
}

} // namespace dittaro::audio
