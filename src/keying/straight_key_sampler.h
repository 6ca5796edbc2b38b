// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The straight-key sampler: a 1 ms periodic tick that counts the milliseconds since the last
// key event (saturating at 3000) and turns each key-down and key-up into a measured element
// or pause, for the recording and the live decoder. Time is counted in ticks, not read from
// a clock. The tick rests once the count has saturated and no decoder threshold is left to
// cross, and a key event wakes it: a saturated count stays exact however long it rests.
// Every method except stop() is called under the keying lock; the tick takes it.

#include "keying/character_code.h"
#include "keying/decoder_thresholds.h"
#include "keying/keying_types.h"
#include "platform/timers/timer_service.h"

#include <cstdint>
#include <mutex>

namespace dittaro {

class KeyingOutput;
class KeyingRecording;
class TimingGraph;

class StraightKeySampler {
public:
    static constexpr int kCounterLimit = 3000;

    StraightKeySampler(TimerService& timers, std::mutex& lock, KeyingOutput& output,
                       KeyingRecording& recording, TimingGraph& graph);

    void setThresholds(DecoderThresholds thresholds) { thresholds_ = thresholds; }
    // The decoder speed the graph's bars are measured against.
    void setGraphSpeed(int bpm) { graphBpm_ = bpm; }
    void setMode(KeyingMode mode);

    // The counter and both event flags back to their start.
    void reset();
    void start();
    // Without the lock: after it returns no tick runs.
    void stop();

    void keyDown();
    void keyUp();

private:
    void tick();
    // Starts the tick if the sampler runs and it rests.
    void wake();
    bool nothingToTime() const;

    TimerService& timers_;
    std::mutex& lock_;
    KeyingOutput& output_;
    KeyingRecording& recording_;
    TimingGraph& graph_;

    DecoderThresholds thresholds_;
    int graphBpm_ = 60;
    KeyingMode mode_ = KeyingMode::Normal;
    bool started_ = false;
    TimerId timer_ = 0;
    // Tells a tick of a timer that was cancelled while it waited for the lock.
    std::uint64_t generation_ = 0;
    int counter_ = 0;
    bool wentDown_ = false;
    bool wentUp_ = false;
    bool characterPending_ = false;
    bool wordPending_ = false;
    ElementCode code_;
};

} // namespace dittaro
