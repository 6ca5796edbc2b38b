// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audio/stand_in_clock.h"

#include <chrono>
#include <ctime>

namespace dittaro::audio {
namespace {

// A device this long silent while something plays has stopped; one that asked again within
// the shorter time is back. Both are far above the longest period a device runs at.
constexpr long long kStoppedNs = 250'000'000;
constexpr long long kBackNs = 100'000'000;
constexpr long long kLookInNs = 50'000'000;
constexpr int kBlockSamples = 8;
constexpr long long kBlockNs = 1'000'000;
// Further behind than this (a suspended machine), the pace starts afresh.
constexpr long long kMaxLagNs = 200'000'000;

} // namespace

StandInClock::StandInClock(StreamMixer& mixer)
    : mixer_(mixer), lastAskedNs_(nowNs()), thread_([this] { run(); }) {}

StandInClock::~StandInClock() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

long long StandInClock::nowNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1'000'000'000LL + now.tv_nsec;
}

bool StandInClock::sleepUntil(long long deadlineNs) {
    std::unique_lock lock(mutex_);
    const auto deadline =
        std::chrono::steady_clock::time_point(std::chrono::nanoseconds(deadlineNs));
    wake_.wait_until(lock, deadline, [this] { return stopping_; });
    return !stopping_;
}

bool StandInClock::deviceSilentFor(long long ns) const {
    return nowNs() - lastAskedNs_.load(std::memory_order_relaxed) > ns;
}

void StandInClock::run() {
    std::int16_t block[kBlockSamples];
    while (sleepUntil(nowNs() + kLookInNs)) {
        if (resting_.load() || !deviceSilentFor(kStoppedNs) || !mixer_.anyPlaying()) {
            continue;
        }
        standingIn_ = true;
        long long deadline = nowNs();
        while (deviceSilentFor(kBackNs) && mixer_.anyPlaying()) {
            mixer_.render(block, kBlockSamples, {nowNs(), DITTARO_TIME_ESTIMATE});
            deadline += kBlockNs;
            if (nowNs() - deadline > kMaxLagNs) {
                deadline = nowNs();
            }
            if (!sleepUntil(deadline)) {
                break;
            }
        }
        standingIn_ = false;
    }
}

} // namespace dittaro::audio
