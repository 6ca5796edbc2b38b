// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audio/null_device.h"

#include <algorithm>
#include <cerrno>
#include <ctime>

namespace dittaro::audio {
namespace {

// A block of kBlockSamples (8) samples at 8000 Hz lasts 1 ms, so each pass of the loop moves the
// deadline on by this.
constexpr long kBlockNs = 1'000'000;
// Further behind than this (a suspended machine), the schedule starts afresh instead of
// catching up in one burst.
constexpr long long kMaxLagNs = 200'000'000;
// The capture file's header is brought up to date about ten times a second.
constexpr int kBlocksPerUpdate = 100;

long long toNs(const timespec& t) {
    return t.tv_sec * 1'000'000'000LL + t.tv_nsec;
}

timespec fromNs(long long ns) {
    return timespec{static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
}

// CLOCK_MONOTONIC is the same clock clock_nanosleep waits on, so the deadline arithmetic and the
// sleep share one timebase.
long long nowNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return toNs(now);
}

} // namespace

NullDevice::NullDevice(StreamMixer& mixer, std::unique_ptr<CaptureFile> capture)
    : mixer_(mixer), capture_(std::move(capture)) {
    // The listener wakes the thread out of waitForPlay. It sets played_ under mutex_, and run
    // clears played_ before it checks anyPlaying, so a play that falls between the check and the
    // wait is not lost.
    mixer_.setPlayListener([this] {
        std::lock_guard lock(mutex_);
        played_ = true;
        wake_.notify_one();
    });
    thread_ = std::thread([this] { run(); });
}

NullDevice::~NullDevice() {
    // The listener is removed first so no call reaches this object while it is torn down. Then the
    // thread is woken to stop and joined, and only then is the capture file closed, after its last
    // append.
    mixer_.setPlayListener(nullptr);
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        wake_.notify_one();
    }
    thread_.join();
    if (capture_) {
        capture_->close();
    }
}

DeviceInfo NullDevice::info() const {
    return {"null", capture_ ? "silent, capturing to a file" : "silent", 8000, kBlockSamples, 0};
}

bool NullDevice::waitForPlay() {
    std::unique_lock lock(mutex_);
    wake_.wait(lock, [this] { return played_ || stopping_; });
    return !stopping_;
}

void NullDevice::captureSilence(long long samples) {
    const std::int16_t silence[kBlockSamples] = {};
    for (; samples > 0; samples -= kBlockSamples) {
        capture_->append(silence,
                         static_cast<std::size_t>(std::min<long long>(samples, kBlockSamples)));
    }
    capture_->update();
}

void NullDevice::run() {
    std::int16_t block[kBlockSamples];
    long long deadline = nowNs();
    int blocks = 0;
    while (true) {
        {
            std::lock_guard lock(mutex_);
            if (stopping_) {
                break;
            }
            played_ = false;
        }
        if (!mixer_.anyPlaying()) {
            const long long idleFrom = deadline;
            if (!waitForPlay()) {
                break;
            }
            // The schedule starts afresh; the capture keeps the silence in between.
            deadline = nowNs();
            if (capture_) {
                // The idle gap divided by 125,000 ns per sample. Example: 2 s idle gives
                // 2,000,000,000 / 125,000 = 16,000 samples, which is 2 s at 8000 Hz.
                captureSilence((deadline - idleFrom) / (kBlockNs / kBlockSamples));
            }
        }
        // Stamped with the current time as an estimate, because no converter reports when the
        // block is actually heard.
        mixer_.render(block, kBlockSamples, {nowNs(), DITTARO_TIME_ESTIMATE});
        if (capture_) {
            capture_->append(block, kBlockSamples);
            // With 1 ms blocks, every 100th block updates the header once every 100 ms.
            if (++blocks % kBlocksPerUpdate == 0) {
                capture_->update();
            }
        }
        deadline += kBlockNs;
        const long long now = nowNs();
        // Example: 300 ms behind after a suspend, the deadline jumps to now rather than rendering
        // 300 blocks back to back.
        if (now - deadline > kMaxLagNs) {
            deadline = now;
        }
        const timespec wake = fromNs(deadline);
        // An absolute wake time lets the sleep simply restart after a signal without the schedule
        // drifting.
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &wake, nullptr) == EINTR) {
        }
    }
}

} // namespace dittaro::audio
