// SPDX-License-Identifier: GPL-3.0-or-later
#include "koch/koch_trainer.h"

#include "common/random.h"
#include "engine/morse_code.h"
#include "engine/timing_rules.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace dittaro {
namespace {

// Compared with rate(), which is in tenths of a percent.
constexpr int kLevelRiseRateBelow = 50; // 5.0 %

// The characters the answer field judges.
bool isAnswerCharacter(char c) {
    static constexpr const char* kSigns = "'()+,-./:=?@\xC4\xD6\xDC\xDF\xE0\xE4\xE8\xE9\xF6\xFC";
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
           (c != '\0' && std::strchr(kSigns, c) != nullptr);
}

// Answers are compared by code, not by character, so two characters with the same code count as
// the same answer.
CharacterCode codeOf(char c) {
    return TMorse2::plainCodeOf(static_cast<unsigned char>(c));
}

} // namespace

std::string kochErrorRateText(int rate) {
    // For example 47 gives "4.7 %".
    return std::to_string(rate / 10) + "." + std::to_string(rate % 10) + " %";
}

KochTrainer::KochTrainer(std::string order, int level, KochTrainerValues values, KochSound& sound,
                         TimerService& timers, Post post)
    : order_(std::move(order)), level_(level), values_(values), sound_(sound), timers_(timers),
      post_(std::move(post)), draw_(order_) {}

KochTrainer::~KochTrainer() {
    close();
}

void KochTrainer::open() {
    randomize();
    // The level becomes at least 3 but never more than the order's length, so an order of 2
    // characters stays at 2.
    level_ = std::min(std::max(level_, 3), static_cast<int>(order_.size()));
    draw_.reset();
    attempts_ = errors_ = sinceLevelChange_ = 0;
    errorState_ = false;
    busy_ = true;
    current_ = ' ';
    currentIndex_ = -1;
    display_ = KochTrainerDisplay{};
    sound_.prepare(values_.hardnessMs, values_.overtones);
    drawToneAndSpeed();
    // The timer fires off the user-interface thread, so present() is handed to post_ rather than
    // called directly.
    startTimer_ = timers_.startOneShot(kStartDelayMs, [this] { post_([this] { present(); }); });
    changed();
}

void KochTrainer::close() {
    cancelTimers();
    if (sound_.playing()) {
        sound_.stop();
    }
}

void KochTrainer::cancelTimers() {
    timers_.cancel(std::exchange(startTimer_, 0));
    timers_.cancel(std::exchange(restTimer_, 0));
}

int KochTrainer::rate() const {
    // Integer division: 3 errors in 40 attempts give 75, that is 7.5 %.
    return attempts_ == 0 ? 1000 : errors_ * 1000 / attempts_;
}

int KochTrainer::weight(char character) const {
    return draw_.weight(character);
}

std::string KochTrainer::bag() const {
    return draw_.bag(level_);
}

void KochTrainer::drawToneAndSpeed() {
    const KochTrainerValues& v = values_;
    // Tone in steps of 10 Hz and speed in steps of 5 from the lower end; with 400 .. 1200 Hz the
    // draw is random(81) x 10.
    tone_ = v.lowestTone + random((v.highestTone - v.lowestTone) / 10 + 1) * 10;
    speed_ = v.lowestSpeed + random((v.highestSpeed - v.lowestSpeed) / 5 + 1) * 5;
    morse_.setCharacterSpeed(speed_);
    morse_.setRatio(ratioOfItem(v.ratioIndex));
}

void KochTrainer::present() {
    busy_ = false;
    display_.buttonsEnabled = true;
    current_ = ' ';
    const KochTrainerValues& v = values_;
    // The level rises after more than twice the level's count of answers since the last change, at
    // a rate under 5.0 %, while the order has characters left; the new character is then presented
    // directly, at the middle speed and tone (90 and 800 with the default values).
    if (sinceLevelChange_ > 2 * level_ && rate() < kLevelRiseRateBelow &&
        level_ < static_cast<int>(order_.size())) {
        sinceLevelChange_ = 0;
        ++level_;
        currentIndex_ = level_ - 1;
        display_.orderYellow = true;
        speed_ = v.lowestSpeed + (v.highestSpeed - v.lowestSpeed) / 2;
        morse_.setCharacterSpeed(speed_);
        tone_ = v.lowestTone + (v.highestTone - v.lowestTone) / 2;
    } else {
        display_.orderYellow = false;
        currentIndex_ = draw_.draw(level_, attempts_);
    }
    current_ = order_[static_cast<std::size_t>(currentIndex_)];
    changed();
    playCurrentSequence(std::string(1, current_));
}

void KochTrainer::playCurrentSequence(const std::string& characters) {
    // play() also refuses while something is still sounding; only when nothing sounds is the rest
    // started here.
    if (!sound_.play(morse_.buildCharacterSequence(characters), tone_) && !sound_.playing()) {
        // Nothing could sound (no output device): rest as if it had played, or the keys
        // would stay locked for good.
        playbackEnded();
    }
}

void KochTrainer::keyPressed(char key) {
    // keyHeld_ ignores auto-repeat until keyReleased().
    if (busy_ || keyHeld_) {
        return;
    }
    busy_ = true;
    keyHeld_ = true;
    if (key == ' ') {
        // Space replays up to the last three characters in training and then the current one; at
        // level 5 on "fjsld…" with 'j' current this gives "sld j".
        const int first = std::max(level_ - 3, 0);
        std::string replay = order_.substr(static_cast<std::size_t>(first),
                                           static_cast<std::size_t>(level_ - first));
        if (current_ != ' ') {
            replay += ' ';
            replay += current_;
        }
        playCurrentSequence(replay);
    } else if (isAnswerCharacter(key)) {
        judge(key);
    } else {
        // Any other key unlocks at once and clears the shown answer to a blank.
        busy_ = false;
        display_.answer = " ";
    }
    changed();
}

void KochTrainer::keyReleased() {
    keyHeld_ = false;
}

void KochTrainer::judge(char key) {
    display_.answer = std::string(" ") + key;
    // While in the error state, repeats are judged but not counted, so attempts_ and the level
    // counter stay put.
    const bool counted = !errorState_;
    if (counted) {
        ++attempts_;
        ++sinceLevelChange_;
        display_.attempts = attempts_;
    }
    // Before the first presentation current_ is blank, so every key counts as wrong.
    const bool correct = current_ != ' ' && codeOf(key) == codeOf(current_);
    if (counted && onAnswerCounted) {
        onAnswerCounted(current_, key, correct);
    }
    if (correct) {
        correctAnswer();
    } else {
        wrongAnswer(key);
    }
}

void KochTrainer::correctAnswer() {
    display_.answerYellow = false;
    const KochTrainerValues& v = values_;
    if (attempts_ % 3 == 0 && v.highestSpeed > v.lowestSpeed) {
        changeSpeed();
    }
    if (attempts_ % 7 == 0) {
        changeTone();
    }
    display_.rate = rate();
    // Saved because present() overwrites currentIndex_ with the next character.
    const int answered = currentIndex_;
    present();
    // A weight is lowered only for a first-time correct answer; a correct answer that ends the
    // error state only clears it.
    if (errorState_) {
        errorState_ = false;
    } else if (answered >= 0) {
        draw_.lower(answered);
    }
}

void KochTrainer::wrongAnswer(char key) {
    // Only the first wrong key for a character raises weights and counts an error; later wrong
    // keys just replay it at a new tone.
    if (!errorState_) {
        errorState_ = true;
        if (currentIndex_ >= 0) {
            draw_.raise(currentIndex_);
        }
        // The typed character is raised too when it is in training, so both sides of a confusion
        // come up more often.
        if (const int typed = trainingIndexOf(key); typed >= 0) {
            draw_.raise(typed);
        }
        ++errors_;
        display_.errors = errors_;
        display_.answerYellow = true;
        display_.confusions += key;
        display_.confusions += current_;
        display_.confusions += ' ';
        display_.rate = rate();
    }
    changeTone();
    playCurrentSequence(std::string(1, current_));
}

void KochTrainer::changeSpeed() {
    const KochTrainerValues& v = values_;
    const int range = v.highestSpeed - v.lowestSpeed;
    int speed = v.lowestSpeed + random(range / 5 + 1) * 5;
    // Called only when the range is positive (correctAnswer checks this), so the modulo is
    // defined. A draw within 10 of the current speed is moved 15 above it, wrapping within the
    // range: with 70 .. 110, speed 90 and a draw of 95, the result is 70 + (20 + 15) % 40 = 105.
    if (std::abs(speed - speed_) < 10) {
        speed = v.lowestSpeed + (speed_ - v.lowestSpeed + 15) % range;
    }
    speed_ = speed;
    morse_.setCharacterSpeed(speed_);
}

void KochTrainer::changeTone() {
    const KochTrainerValues& v = values_;
    const int range = v.highestTone - v.lowestTone;
    if (range <= 0) {
        return;
    }
    int tone = v.lowestTone + random(range / 10 + 1) * 10;
    if (std::abs(tone - tone_) < 50) {
        // For example, with 400 .. 1200 Hz, tone 800 and a draw of 820, the result is (420 + 100)
        // % 800 + 400 = 920.
        tone = (tone - v.lowestTone + 100) % range + v.lowestTone;
    }
    tone_ = tone;
}

// Returns the first character in training whose code matches the key, or -1 when the key has no
// code or matches none.
int KochTrainer::trainingIndexOf(char key) const {
    const CharacterCode code = codeOf(key);
    if (code == kNoCode) {
        return -1;
    }
    for (int i = 0; i < level_; ++i) {
        if (codeOf(order_[static_cast<std::size_t>(i)]) == code) {
            return i;
        }
    }
    return -1;
}

void KochTrainer::playbackEnded() {
    // A pending rest is replaced, so only one rest runs at a time.
    timers_.cancel(restTimer_);
    restTimer_ = timers_.startOneShot(kRestMs, [this] { post_([this] { rested(); }); });
}

void KochTrainer::rested() {
    // The end of the rest unlocks the keys.
    busy_ = false;
    display_.answer.clear();
    changed();
}

void KochTrainer::applySettings(const KochTrainerValues& values) {
    values_ = values;
    // stop() reports no end, so the rest is started here by hand.
    if (sound_.playing()) {
        // The tables must not change under a running playback; its rest still comes.
        sound_.stop();
        playbackEnded();
    }
    sound_.prepare(values_.hardnessMs, values_.overtones);
    drawToneAndSpeed();
    changed();
}

void KochTrainer::changed() {
    if (onChanged) {
        onChanged();
    }
}

} // namespace dittaro
