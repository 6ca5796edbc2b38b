// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The echo trainer ("Echo-Trainer"): plays a word, then waits for the learner to key it back
// with the keying tab's key; the decoder's text of the answer is compared with the word
// (echo_comparison.h). Right: the next word, a little faster if asked. Wrong: the difference
// is shown and the word plays again, at most kAttempts times; then it is shown and the next
// follows. An answer ends when the key has rested for the answer pause, or with Enter.
//
// Threads: every function runs on the user-interface thread; the key's changes and the decoded
// text reach it there (key_lending.h), timers come back through `post`, and the end of a
// playback through the owner calling playbackEnded().

#include "drills/drill_settings.h"
#include "drills/drill_sound.h"
#include "drills/echo_session.h"
#include "drills/speed_rule.h"
#include "platform/timers/timer_service.h"

#include <functional>
#include <optional>
#include <string>

namespace dittaro {

class EchoTrainer {
public:
    using Post = std::function<void(std::function<void()>)>;
    using NextWord = std::function<std::string()>;

    static constexpr int kStartDelayMs = 1000;
    static constexpr int kNextWordDelayMs = 1200;
    static constexpr int kRetryDelayMs = 2500;
    static constexpr int kAttempts = 3;

    enum class State {
        Ready,     // before a session and after one was ended early
        Waiting,   // for the word to play
        Playing,   // the word sounds; the key rests
        Listening, // for the learner's answer
        Keying,    // the answer has begun
        Judged,    // the verdict shows until the next word or the word again
        Finished,
    };

    // `decoderBpm`: the speed the keying tab's decoder reads at; an answer is not ended
    // before its last character can have been decoded.
    EchoTrainer(const EchoSettings& settings, int decoderBpm, DrillSound& sound,
                TimerService& timers, Post post, NextWord nextWord);
    ~EchoTrainer();
    EchoTrainer(const EchoTrainer&) = delete;
    EchoTrainer& operator=(const EchoTrainer&) = delete;

    void start();
    void playbackEnded();
    // The key went down or up (its own clock).
    void keyed(bool down, long long atNs);
    // Text of the decoder: a character or a word's space.
    void keyedText(std::string_view text);
    // The decoder takes back the last `count` characters of its text (never more than this
    // answer has).
    void keyedWithdrawn(int count);
    // Enter: the answer is complete (nothing keyed counts as a wrong answer).
    void enter();
    // F6: the word again, while no answer is being keyed.
    bool replay();
    // Ends the session before its end: what was answered stays.
    void finish();

    // Runs after every change of what the window shows, and once when the session ends.
    std::function<void()> onChanged;
    std::function<void()> onFinished;

    State state() const { return state_; }
    bool running() const { return state_ != State::Ready && state_ != State::Finished; }
    // Whether the key should key now.
    bool keyOpen() const;
    // The word asked for; shown once judged.
    const std::string& word() const { return word_; }
    const std::string& keyedSoFar() const { return keyed_; }
    // The last verdict, until the next word plays.
    const std::optional<EchoComparison>& verdict() const { return verdict_; }
    int wordNumber() const { return wordNumber_; }
    int attempt() const { return attempt_; }
    int speed() const { return speed_; }
    // The last word given up after kAttempts.
    bool gaveUp() const { return gaveUp_; }
    const EchoSession& session() const { return session_; }
    const EchoSettings& settings() const { return settings_; }
    int decoderBpm() const { return decoderBpm_; }

private:
    void schedule(int delayMs, void (EchoTrainer::*step)());
    void play();
    void nextWord();
    void judge();
    void startAnswerTimer(int delayMs);
    int settleMs() const;
    void cancelTimers();
    void changed();

    EchoSettings settings_;
    int decoderBpm_;
    SpeedRule rule_;
    DrillSound& sound_;
    TimerService& timers_;
    Post post_;
    NextWord draw_;

    State state_ = State::Ready;
    std::string word_;
    std::string keyed_;
    std::vector<KeyChange> key_;
    bool keyDown_ = false;
    std::optional<EchoComparison> verdict_;
    int wordNumber_ = 0;
    int attempt_ = 0;
    int speed_;
    bool gaveUp_ = false;
    EchoSession session_;
    TimerId timer_ = 0;
    TimerId answerTimer_ = 0;
    int generation_ = 0;
};

} // namespace dittaro
