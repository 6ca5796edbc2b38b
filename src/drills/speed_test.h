// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The call-sign speed test ("Rufzeichen-Tempotest"): 50 calls, each played once at the
// current speed; the learner types the call and presses Enter. A right answer raises the
// speed, a wrong one lowers it more (speed_rule.h); F6 plays the call once more at a points
// cost (speed_test_score.h). Every call is kept with what was typed, for the result list.
//
// Threads: every function runs on the user-interface thread. Its timers run on the timer
// service and come back through `post`; the end of a playback is reported by the test's owner
// calling playbackEnded() there as well.

#include "drills/drill_settings.h"
#include "drills/drill_sound.h"
#include "drills/speed_rule.h"
#include "platform/timers/timer_service.h"

#include <functional>
#include <string>
#include <vector>

namespace dittaro {

struct CallResult {
    std::string call;
    std::string answer;
    bool right = false;
    int speed = 0; // BpM it was played at
    int errors = 0;
    bool repeated = false;
    int points = 0;
};

class SpeedTest {
public:
    using Post = std::function<void(std::function<void()>)>;

    static constexpr int kCalls = 50;
    // Before the first call, and between an answer and the next call.
    static constexpr int kStartDelayMs = 1000;
    static constexpr int kNextCallDelayMs = 600;

    enum class State { Ready, Waiting, Playing, Answering, Finished };

    SpeedTest(const SpeedTestSettings& settings, DrillSound& sound, TimerService& timers,
              Post post);
    ~SpeedTest();
    SpeedTest(const SpeedTest&) = delete;
    SpeedTest& operator=(const SpeedTest&) = delete;

    // A new run of these calls (normally kCalls) at the start speed; the first plays after
    // kStartDelayMs.
    void start(std::vector<std::string> calls);
    // Enter: the answer to the call in play, judged at once (a call still sounding stops).
    // Ignored before the call has begun to sound.
    void answer(const std::string& typed);
    // F6: the call once more. False when it cannot be (already repeated, not yet played, or
    // still sounding).
    bool repeat();
    // Ends a run before its end; nothing of it counts.
    void abort();
    void playbackEnded();

    // Runs after every change of what the window shows, and once when the run is complete.
    std::function<void()> onChanged;
    std::function<void()> onFinished;

    State state() const { return state_; }
    bool running() const { return state_ != State::Ready && state_ != State::Finished; }
    int speed() const { return speed_; }
    int score() const { return score_; }
    // The highest speed of a call answered right; 0 before one.
    int peakSpeed() const { return peak_; }
    // 1 .. the number of calls: the call in play, or the last one.
    int callNumber() const { return index_ + 1; }
    int calls() const { return static_cast<int>(calls_.size()); }
    bool repeatedCurrent() const { return repeated_; }
    // The call in play; empty before a run.
    std::string currentCall() const {
        return calls_.empty() ? std::string() : calls_[static_cast<std::size_t>(index_)];
    }
    const std::vector<CallResult>& results() const { return results_; }
    const SpeedTestSettings& settings() const { return settings_; }

private:
    void scheduleCall(int delayMs);
    void playCurrent();
    void next();
    void cancelTimer();
    void changed();

    SpeedTestSettings settings_;
    SpeedRule rule_;
    DrillSound& sound_;
    TimerService& timers_;
    Post post_;

    State state_ = State::Ready;
    std::vector<std::string> calls_;
    int index_ = 0;
    int speed_;
    int score_ = 0;
    int peak_ = 0;
    bool repeated_ = false;
    bool sounded_ = false; // the call in play has begun to sound
    std::vector<CallResult> results_;
    TimerId timer_ = 0;
    int generation_ = 0;
};

} // namespace dittaro
