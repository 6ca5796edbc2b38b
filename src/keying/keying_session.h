// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The keying of the "Gebeübung" tab behind one lock: the keyer, the straight-key sampler
// and the recording they feed. Key events come from any thread (the GUI, the serial
// watcher) and are delivered at once under the lock, or dropped while the tab is hidden,
// while a replay runs, or when they belong to the other kind of key.

#include "keying/keyer.h"
#include "keying/keying_recording.h"
#include "keying/keying_types.h"
#include "keying/straight_key_sampler.h"
#include "keying/timing_graph.h"

#include <array>
#include <mutex>
#include <string>

namespace dittaro {

class KeyingOutput;
class TimerService;

struct KeyingSettings {
    bool softwareKeyer = true;
    int keyerSpeedId = 16;
    MemoryMode memoryMode = MemoryMode::Both;
    int decoderBpm = 60;
    KeyingMode mode = KeyingMode::Normal;
};

class KeyingSession {
public:
    KeyingSession(TimerService& timers, KeyingOutput& output);
    // Stops every timer.
    ~KeyingSession();
    KeyingSession(const KeyingSession&) = delete;
    KeyingSession& operator=(const KeyingSession&) = delete;

    // Entering the tab: the decoder limits from the current speed, and with the straight key
    // a fresh sampler.
    void enterTab(const KeyingSettings& settings);
    // Leaving it: the sampler stops and keys held down count as let go.
    void leaveTab();
    bool tabShown() const;

    // While the tab shows these take effect at once.
    void setSoftwareKeyer(bool on);
    void setKeyerSpeedId(int id);
    void setMemoryMode(MemoryMode mode);
    void setDecoderSpeed(int bpm);
    void setMode(KeyingMode mode);
    // Cleared while a replay runs: key events are dropped.
    void setInputEnabled(bool enabled);

    void paddle(Paddle paddle, bool pressed);
    void straightKey(bool down);
    // A key source that measures its own lengths (the sound input, a character at a time):
    // a tone began after a pause of so many milliseconds, a tone of so many ended. They go
    // into the recording and the graph as measured, whichever key "Software Keyer" chose,
    // and are dropped when the straight key's events would be.
    void heardPause(int ms);
    void heardTone(int ms);

    bool keyerIdle() const;

    void startRecording();
    std::string stopRecording();
    bool recording() const;

    // A replay runs: the sampler rests until it ends or pauses.
    void suspendSampler();
    void resumeSampler();

    // The timing graph: every slot or "Clear" (slots 1 to 32), the length back to 1.
    void clearGraph(bool allSlots);
    int graphLength() const;
    std::array<GraphSlot, TimingGraph::kShown> graphShown(int lastSlot) const;

private:
    void startSampler();

    mutable std::mutex lock_;
    KeyingOutput& output_;
    KeyingRecording recording_;
    TimingGraph graph_;
    Keyer keyer_;
    StraightKeySampler sampler_;
    KeyingSettings settings_;
    bool tabShown_ = false;
    bool inputEnabled_ = true;
    bool keyDown_ = false;
};

} // namespace dittaro
