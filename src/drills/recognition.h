// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Instant character recognition ("Sofort-Erkennen"): single characters of the chosen set at a
// high character speed, a long gap after each answer; the learner types each character as soon
// as it is recognised. The reaction time runs from the end of the character's last element, as
// heard (the playback's own sample clock, drill_sound.h), to the key. Characters answered wrong
// or slower than the threshold come back more often: the Koch trainer's error-weighted draw.
//
// Threads: every function runs on the user-interface thread; timers come back through `post`,
// the end of a playback through the owner calling playbackEnded().

#include "drills/drill_settings.h"
#include "drills/drill_sound.h"
#include "koch/error_weighted_draw.h"
#include "platform/timers/timer_service.h"
#include "progress/history_entry.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace dittaro {

struct RecognitionAnswer {
    char character = ' ';
    char typed = '\0'; // nothing when no answer came in time
    bool right = false;
    // Nothing when it could not be measured: no answer, the character played again with F6,
    // or a key before the sound began.
    std::optional<int> reactionMs;
    bool slow = false;
};

// One character's figures at the end, slowest first.
struct CharacterReaction {
    char character = ' ';
    int answers = 0;
    int errors = 0;              // wrong or no answer
    int measured = 0;            // right answers with a reaction time
    std::optional<int> medianMs; // of those
};

// Characters never answered right come first (most errors first), then by median, slowest
// first; equal ones in the order of the set.
std::vector<CharacterReaction> reactionsByCharacter(const std::vector<RecognitionAnswer>& answers,
                                                    const std::string& characters);

class Recognition {
public:
    using Post = std::function<void(std::function<void()>)>;

    static constexpr int kStartDelayMs = 1000;
    // No answer this long after the character counts as missed.
    static constexpr int kNoAnswerMs = 5000;

    enum class State { Ready, Waiting, Playing, Answering, Finished };

    // `characters`: the set, each once, in its order (Windows-1252).
    Recognition(const RecognitionSettings& settings, std::string characters, DrillSound& sound,
                TimerService& timers, Post post);
    ~Recognition();
    Recognition(const Recognition&) = delete;
    Recognition& operator=(const Recognition&) = delete;

    void start();
    void playbackEnded();
    // A key that types a character, pressed at `atNs` of the steady clock.
    void keyPressed(char key, long long atNs);
    // F6: the character once more; its answer is then not measured, and counts as slow.
    bool replay();
    // Ends the session before its end: what was answered stays.
    void finish();

    std::function<void()> onChanged;
    std::function<void()> onFinished;

    State state() const { return state_; }
    bool running() const { return state_ != State::Ready && state_ != State::Finished; }
    const std::vector<RecognitionAnswer>& answers() const { return answers_; }
    // The character in play; ' ' before the first.
    char current() const { return current_; }
    const std::string& characters() const { return draw_.characters(); }
    const ErrorWeightedDraw& draw() const { return draw_; }
    const RecognitionSettings& settings() const { return settings_; }

    // The session's history entry; nothing before the first answer.
    std::optional<HistoryEntry> entry(TimePoint started, TimePoint ended) const;

private:
    void schedule(int delayMs, void (Recognition::*step)());
    void present();
    void noAnswer();
    void answered(RecognitionAnswer answer);
    void cancelTimers();
    void changed();

    RecognitionSettings settings_;
    ErrorWeightedDraw draw_;
    DrillSound& sound_;
    TimerService& timers_;
    Post post_;

    State state_ = State::Ready;
    char current_ = ' ';
    int currentIndex_ = -1;
    bool replayed_ = false;
    std::vector<RecognitionAnswer> answers_;
    TimerId timer_ = 0;
    int generation_ = 0;
};

} // namespace dittaro
