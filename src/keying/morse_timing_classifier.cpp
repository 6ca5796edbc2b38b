// SPDX-License-Identifier: GPL-3.0-or-later
#include "keying/morse_timing_classifier.h"

namespace dittaro {

// Setting a length reads everything waiting at that length at once. Clearing it with an empty
// optional reads nothing, and later marks and pauses feed the tracker again.
void MorseTimingClassifier::holdDotMs(std::optional<double> ms) {
    held_ = ms;
    if (held_) {
        release();
    }
}

void MorseTimingClassifier::markEnded(double ms) {
    // While a length is held, the tracker is not fed, so the tracked speed stays where it was.
    if (!held_) {
        tracker_.addMark(ms);
    }
    if (settled()) {
        release();
        classifyMark(ms);
        return;
    }
    // Before the speed settles, the mark waits. When all 96 slots are full, they are read at
    // whatever speed is known then, so the array never overflows.
    waiting_[waitingCount_++] = {ms, true};
    if (waitingCount_ == kWaitingLengths) {
        release();
    }
}

void MorseTimingClassifier::pauseEnded(double ms) {
    if (!held_) {
        tracker_.addPause(ms);
    }
    // Once something waits, every pause queues behind it so that order is kept. A pause while
    // nothing waits and the speed is unsettled is dropped.
    if (waitingCount_ > 0 || !settled()) {
        // A pause before anything waits is silence before the signal.
        if (waitingCount_ > 0) {
            waiting_[waitingCount_++] = {ms, false};
        }
        if (settled() || waitingCount_ == kWaitingLengths) {
            release();
        }
        return;
    }
    pauseGoesOn(ms);
    // The pause has ended, so a later pauseGoesOn starts again from the character stage.
    pauseStage_ = 0;
}

void MorseTimingClassifier::pauseGoesOn(double ms) {
    if (waitingCount_ > 0) {
        // A long silence before the speed settled: what was heard is read as it is.
        if (ms < kLongSilenceMs) {
            return;
        }
        release();
    }
    const double dot = dotMs();
    // With a 60 ms dot, a 130 ms pause ends the character, and one over 300 ms also gives a word
    // gap. The stages keep repeated calls for one pause from emitting twice.
    if (pauseStage_ == 0 && ms > 2 * dot) {
        if (!code_.empty()) {
            sink_.character(code_);
            code_.reset();
            anyCharacter_ = true;
        }
        pauseStage_ = 1;
    }
    if (pauseStage_ == 1 && ms > 5 * dot) {
        // No word gap is sent before the first character, so silence at the start gives no leading
        // space.
        if (anyCharacter_) {
            sink_.wordGap();
        }
        pauseStage_ = 2;
    }
}

void MorseTimingClassifier::flush() {
    release();
    if (!code_.empty()) {
        sink_.character(code_);
        code_.reset();
        anyCharacter_ = true;
    }
    pauseStage_ = 2;
}

void MorseTimingClassifier::restart() {
    flush();
    tracker_.clear();
    anyCharacter_ = false;
}

void MorseTimingClassifier::classifyMark(double ms) {
    pauseStage_ = 0;
    if (code_.count < kLiveElementLimit) {
        // With a 60 ms dot, a 150 ms mark is a dash. Elements past kLiveElementLimit are dropped.
        code_.add(ms > 2 * dotMs());
    }
}

// The waiting lengths, read at the speed now known.
void MorseTimingClassifier::release() {
    // The count is zeroed before the loop so that pauseGoesOn, called from it, sees nothing
    // waiting and does not release again.
    const std::size_t count = waitingCount_;
    waitingCount_ = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (waiting_[i].mark) {
            classifyMark(waiting_[i].ms);
        } else {
            pauseStage_ = 0;
            pauseGoesOn(waiting_[i].ms);
        }
    }
}

} // namespace dittaro
