// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Samples handed from one thread to another without a lock: the writer (a sound input's
// real-time thread) never waits and never allocates; what does not fit is dropped and
// counted.

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace dittaro {

class SampleRing {
public:
    // Room for `capacity` samples, rounded up to a power of two.
    explicit SampleRing(std::size_t capacity) : samples_(std::bit_ceil(capacity)) {}

    // Writer side. Returns how many samples found room.
    std::size_t write(std::span<const float> in) {
        const std::uint64_t head = head_.load(std::memory_order_relaxed);
        const std::uint64_t tail = tail_.load(std::memory_order_acquire);
        const std::size_t room = samples_.size() - static_cast<std::size_t>(head - tail);
        const std::size_t n = std::min(room, in.size());
        for (std::size_t i = 0; i < n; ++i) {
            samples_[static_cast<std::size_t>(head + i) & (samples_.size() - 1)] = in[i];
        }
        head_.store(head + n, std::memory_order_release);
        if (n < in.size()) {
            dropped_.fetch_add(in.size() - n, std::memory_order_relaxed);
        }
        return n;
    }

    // Reader side. Returns how many samples were taken.
    std::size_t read(std::span<float> out) {
        const std::uint64_t tail = tail_.load(std::memory_order_relaxed);
        const std::uint64_t head = head_.load(std::memory_order_acquire);
        const std::size_t n = std::min(static_cast<std::size_t>(head - tail), out.size());
        for (std::size_t i = 0; i < n; ++i) {
            out[i] = samples_[static_cast<std::size_t>(tail + i) & (samples_.size() - 1)];
        }
        tail_.store(tail + n, std::memory_order_release);
        return n;
    }

    // Only while neither side runs.
    void clear() {
        head_.store(0, std::memory_order_relaxed);
        tail_.store(0, std::memory_order_relaxed);
        dropped_.store(0, std::memory_order_relaxed);
    }

    std::uint64_t dropped() const { return dropped_.load(std::memory_order_relaxed); }

private:
    std::vector<float> samples_;
    std::atomic<std::uint64_t> head_{0}; // samples written
    std::atomic<std::uint64_t> tail_{0}; // samples read
    std::atomic<std::uint64_t> dropped_{0};
};

} // namespace dittaro
