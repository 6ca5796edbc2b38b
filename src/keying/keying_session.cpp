// SPDX-License-Identifier: GPL-3.0-or-later
#include "keying/keying_session.h"

#include "keying/keying_output.h"

namespace dittaro {

// lock_, recording_ and graph_ are declared before keyer_ and sampler_, so they are constructed
// before the references to them are handed over.
KeyingSession::KeyingSession(TimerService& timers, KeyingOutput& output)
    : output_(output), keyer_(timers, lock_, output, recording_),
      sampler_(timers, lock_, output, recording_, graph_) {}

KeyingSession::~KeyingSession() {
    // Both are stopped without the lock, as stop() is everywhere in this class, and before the
    // members they refer to are destroyed.
    sampler_.stop();
    keyer_.close();
}

void KeyingSession::enterTab(const KeyingSettings& settings) {
    // The sampler is stopped before the lock is taken and the settings change; startSampler
    // restarts it afresh only when the straight key is in use.
    sampler_.stop();
    std::lock_guard lock(lock_);
    settings_ = settings;
    tabShown_ = true;
    keyer_.setSpeedId(settings.keyerSpeedId);
    keyer_.setMemoryMode(settings.memoryMode);
    keyer_.setMode(settings.mode);
    sampler_.setMode(settings.mode);
    sampler_.setThresholds(DecoderThresholds::forSpeed(settings.decoderBpm));
    sampler_.setGraphSpeed(settings.decoderBpm);
    startSampler();
}

void KeyingSession::leaveTab() {
    sampler_.stop();
    std::lock_guard lock(lock_);
    tabShown_ = false;
    keyer_.releaseAll();
    // Clearing keyDown_ matters beyond the sampler: straightKey drops a report equal to keyDown_,
    // so otherwise the first press after returning would be lost.
    if (keyDown_) {
        keyDown_ = false;
        sampler_.keyUp();
    }
}

bool KeyingSession::tabShown() const {
    std::lock_guard lock(lock_);
    return tabShown_;
}

void KeyingSession::startSampler() {
    if (tabShown_ && !settings_.softwareKeyer) {
        // Called under the lock; unlike resumeSampler, it resets the sampler before starting it.
        sampler_.reset();
        sampler_.start();
    }
}

void KeyingSession::setSoftwareKeyer(bool on) {
    sampler_.stop();
    std::lock_guard lock(lock_);
    settings_.softwareKeyer = on;
    // Switching between paddle and straight key releases whatever the previous kind still held.
    keyer_.releaseAll();
    if (keyDown_) {
        keyDown_ = false;
        sampler_.keyUp();
    }
    startSampler();
}

void KeyingSession::setKeyerSpeedId(int id) {
    std::lock_guard lock(lock_);
    settings_.keyerSpeedId = id;
    keyer_.setSpeedId(id);
}

void KeyingSession::setMemoryMode(MemoryMode mode) {
    std::lock_guard lock(lock_);
    settings_.memoryMode = mode;
    keyer_.setMemoryMode(mode);
}

void KeyingSession::setDecoderSpeed(int bpm) {
    std::lock_guard lock(lock_);
    settings_.decoderBpm = bpm;
    sampler_.setThresholds(DecoderThresholds::forSpeed(bpm));
    sampler_.setGraphSpeed(bpm);
}

void KeyingSession::setMode(KeyingMode mode) {
    std::lock_guard lock(lock_);
    settings_.mode = mode;
    keyer_.setMode(mode);
    sampler_.setMode(mode);
}

void KeyingSession::setInputEnabled(bool enabled) {
    std::lock_guard lock(lock_);
    inputEnabled_ = enabled;
}

void KeyingSession::paddle(Paddle paddle, bool pressed) {
    std::lock_guard lock(lock_);
    // Paddle events are dropped while the straight key is chosen, and straight-key events are
    // dropped while the software keyer is chosen.
    if (!tabShown_ || !inputEnabled_ || !settings_.softwareKeyer) {
        return;
    }
    if (pressed) {
        keyer_.press(paddle);
    } else {
        keyer_.release(paddle);
    }
}

void KeyingSession::straightKey(bool down) {
    std::lock_guard lock(lock_);
    // A report of the state the key is already in (a bouncing contact, a line that did not
    // change) would measure a zero-length element.
    if (!tabShown_ || !inputEnabled_ || settings_.softwareKeyer || down == keyDown_) {
        return;
    }
    keyDown_ = down;
    if (down) {
        sampler_.keyDown();
    } else {
        sampler_.keyUp();
    }
}

void KeyingSession::heardPause(int ms) {
    std::lock_guard lock(lock_);
    if (!tabShown_ || !inputEnabled_) {
        return;
    }
    // The pause is recorded whichever mode is set; only Graph mode adds it to the timing graph.
    recording_.append('-', ms);
    if (settings_.mode == KeyingMode::Graph) {
        graph_.pauseEnded(ms, settings_.decoderBpm);
    }
    // The start of a heard tone is reported like a straight key going down, in every mode.
    output_.straightKeyWentDown();
}

void KeyingSession::heardTone(int ms) {
    std::lock_guard lock(lock_);
    if (!tabShown_ || !inputEnabled_) {
        return;
    }
    recording_.append('+', ms);
    if (settings_.mode == KeyingMode::Graph) {
        // Tells the window whether the graph grew past what it shows.
        output_.graphChanged(graph_.markEnded(ms, settings_.decoderBpm));
    }
}

bool KeyingSession::keyerIdle() const {
    std::lock_guard lock(lock_);
    return keyer_.idle();
}

void KeyingSession::startRecording() {
    std::lock_guard lock(lock_);
    recording_.start();
    sampler_.reset();
}

std::string KeyingSession::stopRecording() {
    std::lock_guard lock(lock_);
    return recording_.stop();
}

bool KeyingSession::recording() const {
    std::lock_guard lock(lock_);
    return recording_.running();
}

void KeyingSession::suspendSampler() {
    sampler_.stop();
}

void KeyingSession::resumeSampler() {
    std::lock_guard lock(lock_);
    if (tabShown_ && !settings_.softwareKeyer) {
        // Unlike startSampler there is no reset here, so the sampler takes up its count where it
        // was suspended.
        sampler_.start();
    }
}

void KeyingSession::clearGraph(bool allSlots) {
    std::lock_guard lock(lock_);
    if (allSlots) {
        graph_.clearAll();
    } else {
        graph_.clearShown();
    }
}

int KeyingSession::graphLength() const {
    std::lock_guard lock(lock_);
    return graph_.length();
}

std::array<GraphSlot, TimingGraph::kShown> KeyingSession::graphShown(int lastSlot) const {
    std::lock_guard lock(lock_);
    // The array is copied out while the lock is held, so the caller reads it without the lock.
    return graph_.shown(lastSlot);
}

} // namespace dittaro
