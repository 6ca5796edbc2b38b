// SPDX-License-Identifier: GPL-3.0-or-later
#include "drills/speed_test.h"

#include "common/cp1252.h"
#include "drills/drill_sequence.h"
#include "drills/speed_test_score.h"

#include <algorithm>
#include <utility>

namespace dittaro {
namespace {

// Drops the spaces and lowercases each remaining byte as Windows-1252, so "DL1 ABC" becomes
// "dl1abc".
std::string lowered(std::string_view text) {
    std::string result;
    for (char c : text) {
        if (c != ' ') {
            result += static_cast<char>(lowerCp1252(static_cast<unsigned char>(c)));
        }
    }
    return result;
}

} // namespace

SpeedTest::SpeedTest(const SpeedTestSettings& settings, DrillSound& sound, TimerService& timers,
                     Post post)
    : settings_(settings), rule_{settings.stepUpPercent, settings.stepDownPercent}, sound_(sound),
      timers_(timers), post_(std::move(post)), speed_(settings.startSpeed) {}

SpeedTest::~SpeedTest() {
    cancelTimer();
    if (sound_.playing()) {
        sound_.stop();
    }
}

void SpeedTest::cancelTimer() {
    ++generation_;
    timers_.cancel(std::exchange(timer_, 0));
}

// Aborts any run still going first, so no timer or sound from it carries over. An empty list
// leaves the test Ready.
void SpeedTest::start(std::vector<std::string> calls) {
    abort();
    calls_ = std::move(calls);
    results_.clear();
    index_ = 0;
    speed_ = settings_.startSpeed;
    score_ = peak_ = 0;
    repeated_ = sounded_ = false;
    if (calls_.empty()) {
        state_ = State::Ready;
        changed();
        return;
    }
    state_ = State::Waiting;
    scheduleCall(kStartDelayMs);
    changed();
}

void SpeedTest::scheduleCall(int delayMs) {
    // A call posted by a timer of an earlier run or call plays nothing.
    const int run = ++generation_;
    timer_ = timers_.startOneShot(delayMs, [this, run] {
        post_([this, run] {
            if (run == generation_) {
                playCurrent();
            }
        });
    });
}

// Acts only from Waiting. sounded_ is set before play, so answer() is accepted even when no device
// can play the call.
void SpeedTest::playCurrent() {
    timer_ = 0;
    if (state_ != State::Waiting) {
        return;
    }
    state_ = State::Playing;
    sounded_ = true;
    if (!sound_.play(drillSequence(calls_[static_cast<std::size_t>(index_)], speed_).samples) &&
        !sound_.playing()) {
        // No output device: the call counts as played, so the run goes on silently.
        state_ = State::Answering;
    }
    changed();
}

void SpeedTest::playbackEnded() {
    if (state_ == State::Playing) {
        state_ = State::Answering;
        changed();
    }
}

// Allowed once per call and only after the call has finished sounding. Setting Waiting first lets
// playCurrent's state check pass.
bool SpeedTest::repeat() {
    if (state_ != State::Answering || repeated_) {
        return false;
    }
    repeated_ = true;
    state_ = State::Waiting;
    playCurrent();
    return true;
}

// Ignored until the call has begun to sound. For the answer "dl1abd" to "dl1abc" at 150 BpM there
// is 1 error, which scores 60; the speed then falls to 135 with a 10 percent down step.
void SpeedTest::answer(const std::string& typed) {
    if ((state_ != State::Playing && state_ != State::Answering) || !sounded_) {
        return;
    }
    if (sound_.playing()) {
        sound_.stop();
    }
    const std::string& call = calls_[static_cast<std::size_t>(index_)];
    CallResult result;
    result.call = call;
    result.answer = lowered(typed);
    result.errors = callErrors(call, result.answer);
    result.right = result.errors == 0;
    result.speed = speed_;
    result.repeated = repeated_;
    result.points =
        callPoints(static_cast<int>(call.size()), speed_, result.errors, result.repeated);
    score_ += result.points;
    if (result.right) {
        peak_ = std::max(peak_, speed_);
    }
    results_.push_back(result);
    // The speed changes only after the result is stored, so result.speed is the speed the call was
    // played at.
    speed_ = rule_.next(speed_, result.right);
    next();
}

// After the last call the run is Finished and onFinished runs after onChanged; otherwise the next
// call plays after kNextCallDelayMs.
void SpeedTest::next() {
    repeated_ = sounded_ = false;
    if (index_ + 1 >= static_cast<int>(calls_.size())) {
        state_ = State::Finished;
        changed();
        if (onFinished) {
            onFinished();
        }
        return;
    }
    ++index_;
    state_ = State::Waiting;
    scheduleCall(kNextCallDelayMs);
    changed();
}

// The timer and the sound are always stopped, but the state changes only while running, so a
// Finished run keeps its results on show.
void SpeedTest::abort() {
    cancelTimer();
    if (sound_.playing()) {
        sound_.stop();
    }
    if (running()) {
        state_ = State::Ready;
        changed();
    }
}

void SpeedTest::changed() {
    if (onChanged) {
        onChanged();
    }
}

} // namespace dittaro
