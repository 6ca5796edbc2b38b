// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Whether the output stream may rest, watched on the real-time thread. A rest is due once
// nothing of the mix has played for a while, and again every second while the quiet lasts and
// the stream is still awake (it could not rest yet: it was still starting). On waking, the
// time to the stream's first cycle tells whether resting pays: where another client keeps the
// graph running at a longer period, a woken stream waits for that client's next cycle, and a
// rest would make the first sound after it late.

#include <atomic>

namespace dittaro::audio {

class RestWatch {
public:
    // This long with nothing playing, a rest is due: long enough that the buffers still
    // queued hold silence, and that one playback following another does not rest in between.
    static constexpr long long kQuietNs = 100'000'000;
    static constexpr long long kAgainNs = 1'000'000'000;
    // A wake slower than this is slower than the first element after a rest may come.
    static constexpr long long kSlowWakeNs = 8'000'000;

    // Any thread: the stream was woken at this time.
    void woke(long long nowNs) { wokeNs_.store(nowNs, std::memory_order_release); }
    // At each buffer, before it is filled. True for the first buffer after a wake.
    bool cycle(long long nowNs);
    // After each buffer is filled: true when nothing has played for kQuietNs, and every
    // kAgainNs after.
    bool restDue(bool playing, long long nowNs);

    // Any thread: the last wake was slow.
    bool graphShared() const { return shared_.load(std::memory_order_relaxed); }
    void forgetShared() { shared_.store(false, std::memory_order_relaxed); }

private:
    std::atomic<long long> wokeNs_{-1};
    std::atomic<bool> shared_{false};
    long long quietSinceNs_ = -1;
    long long askedNs_ = -1; // the last time a rest was due in this quiet stretch
};

} // namespace dittaro::audio
