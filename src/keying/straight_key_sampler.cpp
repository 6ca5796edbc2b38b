// SPDX-License-Identifier: GPL-3.0-or-later
#include "keying/straight_key_sampler.h"

#include "keying/keying_output.h"
#include "keying/keying_recording.h"
#include "keying/timing_graph.h"

namespace dittaro {

StraightKeySampler::StraightKeySampler(TimerService& timers, std::mutex& lock, KeyingOutput& output,
                                       KeyingRecording& recording, TimingGraph& graph)
    : timers_(timers), lock_(lock), output_(output), recording_(recording), graph_(graph) {}

void StraightKeySampler::reset() {
    counter_ = 0;
    wentDown_ = wentUp_ = false;
}

void StraightKeySampler::start() {
    if (timer_ != 0) {
        return;
    }
    // The id is only known after the start returns; a tick that comes first waits for the
    // lock, which the caller holds, and then finds its own id stored.
    TimerId* const id = &timer_;
    timer_ = timers_.startPeriodic(1, [this, id] {
        std::lock_guard lock(lock_);
        if (*id != 0) {
            tick();
        }
    });
}

void StraightKeySampler::stop() {
    TimerId id = 0;
    {
        std::lock_guard lock(lock_);
        id = timer_;
        timer_ = 0;
    }
    timers_.cancel(id);
}

void StraightKeySampler::keyDown() {
    output_.keyTransmitter(true);
    output_.toneOn(timers_.clockNs());
    wentDown_ = true;
    output_.straightKeyWentDown();
}

void StraightKeySampler::keyUp() {
    output_.keyTransmitter(false);
    output_.toneOff(timers_.clockNs());
    wentUp_ = true;
}

void StraightKeySampler::tick() {
    if (counter_ < kCounterLimit) {
        ++counter_;
    }
    if (mode_ == KeyingMode::Decoding) {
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
}

} // namespace dittaro
