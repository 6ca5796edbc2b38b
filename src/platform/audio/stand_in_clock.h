// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// While a device stops asking for samples (its sound server went away, its sink was
// removed), this thread pulls the mix at the real-time pace in its place, silently, so that
// playbacks end and their events fire as if it were heard. It gives way as soon as the
// device asks again. While the device asks it only looks in a few times a second. A device
// that stops asking on purpose, because nothing plays, says so, and is not stood in for until
// it is asked to play again.

#include "platform/audio/stream_mixer.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace dittaro::audio {

class StandInClock {
public:
    explicit StandInClock(StreamMixer& mixer);
    ~StandInClock();
    StandInClock(const StandInClock&) = delete;
    StandInClock& operator=(const StandInClock&) = delete;

    // On the device's thread, whenever it asks for samples.
    void deviceAsked() { lastAskedNs_.store(nowNs(), std::memory_order_relaxed); }
    bool standingIn() const { return standingIn_.load(std::memory_order_relaxed); }
    // The device rests on purpose, and wakes again: the time it takes to ask once woken
    // counts from the wake.
    void deviceResting() { resting_.store(true); }
    void deviceWoken() {
        lastAskedNs_.store(nowNs());
        resting_.store(false);
    }

    static long long nowNs();

private:
    void run();
    // Sleeps until `deadlineNs` or the end; false at the end.
    bool sleepUntil(long long deadlineNs);
    bool deviceSilentFor(long long ns) const;

    StreamMixer& mixer_;
    std::atomic<long long> lastAskedNs_;
    std::atomic<bool> standingIn_{false};
    std::atomic<bool> resting_{false};
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace dittaro::audio
