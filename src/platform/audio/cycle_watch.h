// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the graph's clock tells of each cycle, watched on the real-time thread: the cycles the
// device went on without our samples (its clock moved further than the last cycle's length,
// or there was no buffer to fill), and among them the misses that tell the period is too
// small: those that cut into a tone on an awake stream. A start, a wake or a change of period
// moves the clock in ways that say nothing of the machine, so a miss counts only once the
// stream has run a while at one period; a miss in silence is heard by nobody.

#include <atomic>
#include <cstdint>

namespace dittaro::audio {

class CycleWatch {
public:
    // Cycles at one period before the stream counts as awake.
    static constexpr int kSettleCycles = 32;

    // A cycle starts: the graph's clock position and the cycle's length, in frames.
    void cycle(std::uint64_t position, std::uint64_t duration);
    // There is no buffer to fill in this cycle.
    void noBuffer();
    // This cycle's buffer was filled; `sound`: it carries a tone.
    void filled(bool sound) { sounding_ = sound; }
    // The stream starts anew (connected again): the clock before says nothing.
    void restart();

    // Any thread: the cycles missed so far, and those that cut into a tone on an awake stream.
    int misses() const { return misses_.load(std::memory_order_relaxed); }
    int audibleMisses() const { return audibleMisses_.load(std::memory_order_relaxed); }

private:
    void missed();

    std::uint64_t lastPosition_ = 0;
    std::uint64_t lastDuration_ = 0;
    int steadyCycles_ = 0;
    bool sounding_ = false;
    std::atomic<int> misses_{0};
    std::atomic<int> audibleMisses_{0};
};

} // namespace dittaro::audio
