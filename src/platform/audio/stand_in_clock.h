// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// While a device stops asking for samples (its sound server went away, its sink was
// removed), this thread pulls the mix at the real-time pace in its place, silently, so that
// playbacks end and their events fire as if it were heard. It gives way as soon as the
// device asks again. While the device asks it only looks in a few times a second.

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

    static long long nowNs();

private:
    void run();
    // Sleeps until `deadlineNs` or the end; false at the end.
    bool sleepUntil(long long deadlineNs);
    bool deviceSilentFor(long long ns) const;

    StreamMixer& mixer_;
    std::atomic<long long> lastAskedNs_;
    std::atomic<bool> standingIn_{false};
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace dittaro::audio
