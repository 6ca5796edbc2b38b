// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audio/rest_watch.h"

namespace dittaro::audio {

bool RestWatch::cycle(long long nowNs) {
    // The exchange consumes a pending wake, with -1 meaning none, so only the first cycle after
    // woke() returns true. The acquire pairs with the release in woke().
    const long long wokeNs = wokeNs_.exchange(-1, std::memory_order_acquire);
    if (wokeNs < 0) {
        return false;
    }
    quietSinceNs_ = askedNs_ = -1;
    // Example: woken at 0 and first cycle at 12 ms; 12 ms is over 8 ms, so the graph is marked
    // shared.
    shared_.store(nowNs - wokeNs > kSlowWakeNs, std::memory_order_relaxed);
    return true;
}

bool RestWatch::restDue(bool playing, long long nowNs) {
    if (playing) {
        quietSinceNs_ = askedNs_ = -1;
        return false;
    }
    if (quietSinceNs_ < 0) {
        quietSinceNs_ = nowNs;
    }
    // Example: quiet since 0, a rest becomes due at 100 ms, then again at 1100 ms.
    if (nowNs - quietSinceNs_ < kQuietNs || (askedNs_ >= 0 && nowNs - askedNs_ < kAgainNs)) {
        return false;
    }
    askedNs_ = nowNs;
    return true;
}

} // namespace dittaro::audio
