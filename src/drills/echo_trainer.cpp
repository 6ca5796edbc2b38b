// SPDX-License-Identifier: GPL-3.0-or-later
#include "drills/echo_trainer.h"

#include "drills/drill_sequence.h"

#include <algorithm>
#include <utility>

namespace dittaro {
namespace {

// The decoder writes a character once the key has rested for a letter gap: a little more than
// two units, and the gap the straight-key decoder waits for is longer at its slowest.
constexpr int kDecodeUnits = 4;
constexpr int kDecodeMarginMs = 100;

} // namespace

// The decoder speed is raised to at least kLowestDrillSpeed, so settleMs never divides by zero.
// The word speed starts at the setting and may later rise through rule_.
EchoTrainer::EchoTrainer(const EchoSettings& settings, int decoderBpm, DrillSound& sound,
                         TimerService& timers, Post post, NextWord nextWord)
    : settings_(settings),
      decoderBpm_(std::max(decoderBpm, kLowestDrillSpeed)), rule_{settings.stepPercent,
                                                                  settings.stepPercent},
      sound_(sound), timers_(timers), post_(std::move(post)), draw_(std::move(nextWord)),
      speed_(settings.speed) {}

EchoTrainer::~EchoTrainer() {
    cancelTimers();
    if (sound_.playing()) {
        sound_.stop();
    }
}

// Raising the generation makes any callback already posted to the user-interface thread do nothing
// when it runs; the timer ids are reset to 0.
void EchoTrainer::cancelTimers() {
    ++generation_;
    timers_.cancel(std::exchange(timer_, 0));
    timers_.cancel(std::exchange(answerTimer_, 0));
}

// The timer fires off the user-interface thread, and post_ brings the step over to it. The step
// runs only if no cancelTimers or replay came in between, and timer_ is cleared first so the step
// may schedule the next one.
void EchoTrainer::schedule(int delayMs, void (EchoTrainer::*step)()) {
    const int current = generation_;
    timer_ = timers_.startOneShot(delayMs, [this, current, step] {
        post_([this, current, step] {
            if (current == generation_) {
                timer_ = 0;
                (this->*step)();
            }
        });
    });
}

// Integer ms: at 100 BpM the wait is 4 × 6000 / 100 + 100 = 340 ms, and at 40 BpM it is 700 ms.
int EchoTrainer::settleMs() const {
    return kDecodeUnits * 6000 / decoderBpm_ + kDecodeMarginMs;
}

bool EchoTrainer::keyOpen() const {
    return state_ == State::Listening || state_ == State::Keying;
}

// Draws the first word at once but plays it only after kStartDelayMs, through the same generation
// check as every later step.
void EchoTrainer::start() {
    cancelTimers();
    session_ = EchoSession{};
    wordNumber_ = 0;
    speed_ = settings_.speed;
    verdict_.reset();
    gaveUp_ = false;
    word_.clear();
    state_ = State::Waiting;
    wordNumber_ = 1;
    attempt_ = 1;
    word_ = draw_();
    schedule(kStartDelayMs, &EchoTrainer::play);
    changed();
}

void EchoTrainer::nextWord() {
    verdict_.reset();
    gaveUp_ = false;
    ++wordNumber_;
    attempt_ = 1;
    word_ = draw_();
    state_ = State::Waiting;
    play();
}

// Ignored while Playing, Keying or Finished. Each attempt starts with no keyed text, no key
// changes and no pending answer timer.
void EchoTrainer::play() {
    if (state_ != State::Waiting && state_ != State::Judged && state_ != State::Listening) {
        return;
    }
    keyed_.clear();
    key_.clear();
    keyDown_ = false;
    timers_.cancel(std::exchange(answerTimer_, 0));
    state_ = State::Playing;
    // If the list is refused because a playback still runs, the state stays Playing until
    // playbackEnded reports the end.
    if (!sound_.play(drillSequence(word_, speed_).samples) && !sound_.playing()) {
        // No output device: the learner may still key what the window's hint shows.
        state_ = State::Listening;
    }
    changed();
}

// Only a playback that ran out moves the state on, since stop() reports nothing.
void EchoTrainer::playbackEnded() {
    if (state_ == State::Playing) {
        state_ = State::Listening;
        changed();
    }
}

// A key-down cancels the answer timer. Each key-up starts it anew for the longer of the answer
// pause and settleMs, so the decoder has written the last character before the answer is judged: a
// 500 ms pause at 40 BpM waits 700 ms.
void EchoTrainer::keyed(bool down, long long atNs) {
    if (!keyOpen() || down == keyDown_) {
        return;
    }
    keyDown_ = down;
    key_.push_back({down, atNs});
    if (down) {
        timers_.cancel(std::exchange(answerTimer_, 0));
        if (state_ == State::Listening) {
            state_ = State::Keying;
            changed();
        }
    } else {
        startAnswerTimer(std::max(settings_.answerPauseMs, settleMs()));
    }
}

void EchoTrainer::startAnswerTimer(int delayMs) {
    timers_.cancel(std::exchange(answerTimer_, 0));
    const int current = generation_;
    answerTimer_ = timers_.startOneShot(delayMs, [this, current] {
        post_([this, current] {
            // Checked again on the user-interface thread, since a key-down or a new generation may
            // have come after the callback was posted.
            if (current == generation_ && state_ == State::Keying && !keyDown_) {
                answerTimer_ = 0;
                judge();
            }
        });
    });
}

void EchoTrainer::keyedText(std::string_view text) {
    if (state_ != State::Keying && state_ != State::Listening) {
        return;
    }
    keyed_ += text;
    changed();
}

// A negative count withdraws nothing, and a count larger than the text empties it: 5 from "AB"
// leaves "".
void EchoTrainer::keyedWithdrawn(int count) {
    if (state_ != State::Keying && state_ != State::Listening) {
        return;
    }
    const auto taken = std::min(static_cast<std::size_t>(std::max(count, 0)), keyed_.size());
    keyed_.erase(keyed_.size() - taken);
    changed();
}

// In Listening the key has not gone down during this attempt, so the answer is judged at once.
void EchoTrainer::enter() {
    if (state_ == State::Listening) {
        judge();
    } else if (state_ == State::Keying) {
        // The character being keyed is decoded first.
        startAnswerTimer(settleMs());
    }
}

// Allowed while listening, or after a wrong attempt with attempts left. Raising the generation
// drops the scheduled retry, so the word is played just once, now.
bool EchoTrainer::replay() {
    if (state_ != State::Listening && state_ != State::Judged) {
        return false;
    }
    if (state_ == State::Judged && verdict_ && (verdict_->right || gaveUp_)) {
        return false; // the next word is on its way
    }
    ++generation_;
    timers_.cancel(std::exchange(timer_, 0));
    play();
    return true;
}

// The answer is recorded before the verdict decides what follows. The word ends when the answer is
// right or after kAttempts attempts, and the session ends after the last word; otherwise the next
// word, or the same word again, is scheduled.
void EchoTrainer::judge() {
    timers_.cancel(std::exchange(answerTimer_, 0));
    verdict_ = compareEcho(word_, keyed_);
    session_.answered({word_, *verdict_, key_});
    state_ = State::Judged;
    const bool right = verdict_->right;
    const bool last = right || attempt_ >= kAttempts;
    if (right && settings_.faster) {
        // Only a right answer, and only with faster set, raises the speed; a wrong one never
        // lowers it.
        speed_ = rule_.next(speed_, true);
    }
    if (last) {
        session_.wordDone(right && attempt_ == 1);
        gaveUp_ = !right;
        if (wordNumber_ >= settings_.words) {
            finish();
            return;
        }
        schedule(right ? kNextWordDelayMs : kRetryDelayMs, &EchoTrainer::nextWord);
    } else {
        ++attempt_;
        schedule(kRetryDelayMs, &EchoTrainer::play);
    }
    changed();
}

// Does nothing unless running(). Once the state is Finished, onChanged is called before
// onFinished.
void EchoTrainer::finish() {
    if (!running()) {
        return;
    }
    cancelTimers();
    if (sound_.playing()) {
        sound_.stop();
    }
    state_ = State::Finished;
    changed();
    if (onFinished) {
        onFinished();
    }
}

void EchoTrainer::changed() {
    if (onChanged) {
        onChanged();
    }
}

} // namespace dittaro
