// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audio/cycle_watch.h"

namespace dittaro::audio {

void CycleWatch::cycle(std::uint64_t position, std::uint64_t duration) {
    const bool fresh = lastDuration_ == 0;
    // For example, with position 1000 and length 256 the next cycle should start by 1256; a start
    // at 1512 counts as a miss.
    if (!fresh && position > lastPosition_ + lastDuration_) {
        missed();
    }
    // A change of length restarts the count toward kSettleCycles.
    steadyCycles_ = fresh || duration != lastDuration_ ? 0 : steadyCycles_ + 1;
    lastPosition_ = position;
    lastDuration_ = duration;
}

void CycleWatch::noBuffer() {
    missed();
}

void CycleWatch::restart() {
    lastPosition_ = lastDuration_ = 0;
    steadyCycles_ = 0;
    sounding_ = false;
}

void CycleWatch::missed() {
    misses_.fetch_add(1, std::memory_order_relaxed);
    // Audible only when the last filled buffer carried a tone and the period has held for
    // kSettleCycles cycles.
    if (sounding_ && steadyCycles_ >= kSettleCycles) {
        audibleMisses_.fetch_add(1, std::memory_order_relaxed);
    }
}

} // namespace dittaro::audio
