// SPDX-License-Identifier: GPL-3.0-or-later
#include "keying/straight_key_sampler.h"

#include "keying/keying_output.h"
#include "keying/keying_recording.h"
#include "keying/timing_graph.h"

#include <utility>

namespace dittaro {

StraightKeySampler::StraightKeySampler(TimerService& timers, std::mutex& lock, KeyingOutput& output,
                                       KeyingRecording& recording, TimingGraph& graph)
    : timers_(timers), lock_(lock), output_(output), recording_(recording), graph_(graph) {}

void StraightKeySampler::setMode(KeyingMode mode) {
    mode_ = mode;
    // A character or word left pending in another mode is decoded as the tick would have.
    wake();
}

void StraightKeySampler::reset() {
    // The counter restarts from zero, so the tick must run to count again.
    counter_ = 0;
    wentDown_ = wentUp_ = false;
    wake();
}

void StraightKeySampler::start() {
    started_ = true;
    wake();
}

void StraightKeySampler::wake() {
    // At most one timer runs. If the sampler is not started or is already ticking, nothing is
    // done.
    if (!started_ || timer_ != 0) {
        return;
    }
    // A tick that comes before the start returns waits for the lock, which the caller holds.
    const std::uint64_t generation = ++generation_;
    timer_ = timers_.startPeriodic(1, [this, generation] {
        std::lock_guard lock(lock_);
        if (generation == generation_) {
            tick();
        }
    });
}

void StraightKeySampler::stop() {
    TimerId id = 0;
    {
        std::lock_guard lock(lock_);
        started_ = false;
        id = std::exchange(timer_, 0);
        ++generation_;
    }
    // The cancel is made outside the lock: a running tick takes that lock, so waiting for it while
    // holding the lock would deadlock.
    timers_.cancel(id);
}

bool StraightKeySampler::nothingToTime() const {
    // The sampler rests only when the count has saturated, no key event awaits measuring, and in
    // decoding mode nothing is left to emit.
    return counter_ >= kCounterLimit && !wentDown_ && !wentUp_ &&
           (mode_ != KeyingMode::Decoding || (!characterPending_ && !wordPending_));
}

void StraightKeySampler::keyDown() {
    output_.keyTransmitter(true);
    output_.toneOn(timers_.clockNs());
    wentDown_ = true;
    wake();
    output_.straightKeyWentDown();
}

void StraightKeySampler::keyUp() {
    output_.keyTransmitter(false);
    output_.toneOff(timers_.clockNs());
    wentUp_ = true;
    wake();
}

void StraightKeySampler::tick() {
    // The count saturates, so any pause over three seconds is recorded as 3000.
    if (counter_ < kCounterLimit) {
        ++counter_;
    }
    if (mode_ == KeyingMode::Decoding) {
        // If twoUnits were 120, the character would go out on the 121st tick of the pause.
        if (characterPending_ && counter_ > thresholds_.twoUnits) {
            output_.decoded(decodeCharacter(code_, LetterCase::Lower));
            code_.reset();
            characterPending_ = false;
        }
        if (wordPending_ && counter_ > thresholds_.fiveUnits) {
            output_.decoded(" ");
            wordPending_ = false;
        }
    }
    // If both events fall within one tick, the down is taken here and the up waits for the next
    // tick. The count is then the pause length.
    if (wentDown_) {
        wentDown_ = false;
        characterPending_ = wordPending_ = false;
        recording_.append('-', counter_);
        if (mode_ == KeyingMode::Graph) {
            graph_.pauseEnded(counter_, graphBpm_);
        }
        counter_ = 0;
    } else if (wentUp_) {
        wentUp_ = false;
        // The count is the mark's length. The pause that follows may end a character or word, so
        // both are pending again.
        characterPending_ = wordPending_ = true;
        if (mode_ == KeyingMode::Decoding && code_.count < kLiveElementLimit) {
            code_.add(counter_ > thresholds_.twoUnits);
        }
        recording_.append('+', counter_);
        if (mode_ == KeyingMode::Graph) {
            output_.graphChanged(graph_.markEnded(counter_, graphBpm_));
        }
        counter_ = 0;
    }
    if (nothingToTime()) {
        // From its own callback the cancel does not wait; the next key event starts anew.
        timers_.cancel(std::exchange(timer_, 0));
        // This lets a tick of the cancelled timer that is already queued do nothing.
        ++generation_;
    }
}

} // namespace dittaro
