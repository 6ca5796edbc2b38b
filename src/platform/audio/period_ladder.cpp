// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audio/period_ladder.h"

#include <algorithm>
#include <numeric>

namespace dittaro::audio {

bool PeriodLadder::observe(int gapsSoFar) {
    const int fresh = lastGaps_ < 0 ? 0 : std::max(0, gapsSoFar - lastGaps_);
    lastGaps_ = gapsSoFar;
    perSecond_[static_cast<std::size_t>(second_)] = fresh;
    second_ = (second_ + 1) % kSeconds;
    if (period_ >= largest_ ||
        std::accumulate(perSecond_.begin(), perSecond_.end(), 0) < kGapsToGrow) {
        return false;
    }
    period_ = std::min(period_ * 2, largest_);
    // The gaps so far belong to the old period.
    perSecond_.fill(0);
    return true;
}

void PeriodLadder::pause(int gapsSoFar) {
    lastGaps_ = gapsSoFar;
    perSecond_.fill(0);
}

} // namespace dittaro::audio
