// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The Koch trainer: drills single characters of the Koch order. It presents one character
// at a time from a bag in which every character in training stands as often as its weight,
// judges each key at once, weights the characters answered wrongly, varies speed and tone
// within their ranges, and adds the next character of the order once enough answers came at
// an error rate below 5 %.
//
// Threads: every function runs on the user-interface thread. The start timer and the rest
// after a playback run on the timer service and come back through `post`; the end of a
// playback is reported by the trainer's owner calling playbackEnded() there as well.

#include "engine/tmorse2.h"
#include "koch/error_weighted_draw.h"
#include "koch/koch_sound.h"
#include "platform/timers/timer_service.h"

#include <functional>
#include <string>
#include <vector>

namespace dittaro {

// The trainer values (table kochtrainer).
struct KochTrainerValues {
    int ratioIndex = 0; // 0 = 1:3, 1 = 1:3.5, 2 = 1:4
    int lowestSpeed = 70;
    int highestSpeed = 110;
    int lowestTone = 400;
    int highestTone = 1200;
    int hardnessMs = 8;
    bool overtones = false;
};

// What the window shows; it redraws from here after every change.
struct KochTrainerDisplay {
    int errors = 0;
    int attempts = 0;
    int rate = 0; // the error rate as last shown, in tenths of a percent
    std::string confusions;
    bool orderYellow = false;
    std::string answer;
    bool answerYellow = false;
    bool buttonsEnabled = false;
};

// "0.0 %": the rate in tenths of a percent.
std::string kochErrorRateText(int rate);

class KochTrainer {
public:
    using Post = std::function<void(std::function<void()>)>;

    static constexpr int kStartDelayMs = 2000;
    static constexpr int kRestMs = 200;

    KochTrainer(std::string order, int level, KochTrainerValues values, KochSound& sound,
                TimerService& timers, Post post);
    // Ends what runs, as closing does.
    ~KochTrainer();
    KochTrainer(const KochTrainer&) = delete;
    KochTrainer& operator=(const KochTrainer&) = delete;

    // Opening: reseeds the random generator, raises the level to 3, draws tone and speed and
    // starts the timer that presents the first character.
    void open();
    // Closing: stops the start timer and a running playback.
    void close();

    // A key pressed in the answer field, as its Windows-1252 character; keys that type no
    // character (Shift, the arrows) are not keys here.
    void keyPressed(char key);
    void keyReleased();
    // A playback has played out: the rest begins.
    void playbackEnded();
    // The settings dialog has closed with these values.
    void applySettings(const KochTrainerValues& values);

    // Runs after every change of what the window shows.
    std::function<void()> onChanged;
    // Runs for every answer counted as an attempt (not the repeats in the error state): the
    // character presented, the key typed, and whether it was right.
    std::function<void(char presented, char typed, bool correct)> onAnswerCounted;

    const KochTrainerDisplay& display() const { return display_; }
    const std::string& order() const { return order_; }
    int level() const { return level_; }
    const KochTrainerValues& values() const { return values_; }
    // The error rate now: E x 1000 / A, 1000 before the first answer.
    int rate() const;
    int answersSinceLevelChange() const { return sinceLevelChange_; }
    int weight(char character) const;
    // The characters in training, each as often as its weight, in order.
    std::string bag() const;
    // The character last presented, or a blank.
    char current() const { return current_; }
    bool busy() const { return busy_; }
    bool inErrorState() const { return errorState_; }
    int speed() const { return speed_; }
    int tone() const { return tone_; }

private:
    void present();
    void playCurrentSequence(const std::string& characters);
    void judge(char key);
    void correctAnswer();
    void wrongAnswer(char key);
    void changeSpeed();
    void changeTone();
    void drawToneAndSpeed();
    void rested();
    int trainingIndexOf(char key) const;
    void changed();
    void cancelTimers();

    std::string order_;
    int level_;
    KochTrainerValues values_;
    KochSound& sound_;
    TimerService& timers_;
    Post post_;
    TMorse2 morse_{8000};

    ErrorWeightedDraw draw_;
    char current_ = ' ';
    int currentIndex_ = -1;
    int attempts_ = 0;
    int errors_ = 0;
    int sinceLevelChange_ = 0;
    bool errorState_ = false;
    bool busy_ = true;
    bool keyHeld_ = false;
    int speed_ = 0;
    int tone_ = 0;
    KochTrainerDisplay display_;

    TimerId startTimer_ = 0;
    TimerId restTimer_ = 0;
};

} // namespace dittaro
