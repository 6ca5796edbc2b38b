// SPDX-License-Identifier: GPL-3.0-or-later
// The Koch trainer on a manual clock with scripted keys: presenting, judging, weights, the
// error rate, the level rise, speed and tone changes, and the rests after each playback.

#include "common/random.h"
#include "koch/koch_order.h"
#include "koch/koch_trainer.h"
#include "platform/timers/manual_timer_service.h"

#include <cctype>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace dittaro {
namespace {

// A tone that plays until the test says the playback has played out.
class FakeKochSound : public KochSound {
public:
    // Drives KochTrainer with a manual timer and a fake sound that records every playback and
    // stays playing until the fixture ends it. The fixture's open builds the trainer with an
    // executor that runs each task at once, opens it, reseeds the random draws and lets the start
    // delay pass. playOut ends the current playback, reports playbackEnded and lets the rest pass.
    // type and answer send one key stroke and then play it out. Tests then check the display,
    // weights, level, speed and tone that the trainer reports after scripted answers.
    void prepare(int hardnessMs, bool overtones) override {
        this->hardnessMs = hardnessMs;
        this->overtones = overtones;
    }
    // A call made while a playback runs, or while refuse is set, is counted in dropped and
    // rejected, so tests can see playbacks that the trainer tried to start over a running one.
    bool play(std::vector<int> samples, int toneHz) override {
        if (running || refuse) {
            ++dropped;
            return false;
        }
        running = true;
        played.push_back(std::move(samples));
        tones.push_back(toneHz);
        return true;
    }
    bool playing() const override { return running; }
    void stop() override { running = false; }

    // Only stop() or the fixture's playOut clear this flag; it stands for a playback still
    // sounding.
    bool running = false;
    bool refuse = false;
    int dropped = 0;
    int hardnessMs = 0;
    bool overtones = false;
    // The sample lengths and the pitch of each accepted playback, in call order; negative entries
    // are silences.
    std::vector<std::vector<int>> played;
    std::vector<int> tones;
};

class KochTrainerTest : public ::testing::Test {
protected:
    void open(std::string order, int level, KochTrainerValues values = {}) {
        trainer = std::make_unique<KochTrainer>(std::move(order), level, values, sound, timers,
                                                [](std::function<void()> f) { f(); });
        trainer->open();
        seedRandom(11); // opening seeds from the clock; the draws below are repeatable
        // Once the start delay has passed, the first character has been presented, so every test
        // begins with a playback running.
        timers.advance(KochTrainer::kStartDelayMs);
    }

    // The playback plays out and its rest passes.
    void playOut() {
        // Only a running playback is reported as ended; otherwise just the rest passes, so playOut
        // can be called whether or not anything is playing.
        if (sound.running) {
            sound.running = false;
            trainer->playbackEnded();
        }
        timers.advance(KochTrainer::kRestMs);
    }

    // One key stroke, then whatever it played plays out.
    void type(char key) {
        trainer->keyPressed(key);
        trainer->keyReleased();
        playOut();
    }

    // The current character answered, or any other character in training when wrong.
    void answer(bool correct) {
        const char current = trainer->current();
        char key = current;
        if (!correct) {
            // The wrong key is the order's first character, or its second when the first is the
            // one presented, so it is always a character in training.
            key = trainer->order()[0] == current ? trainer->order()[1] : trainer->order()[0];
        }
        type(key);
    }

    ManualTimerService timers;
    FakeKochSound sound;
    std::unique_ptr<KochTrainer> trainer;
};

TEST_F(KochTrainerTest, OpensAtLevelThreeAndPresentsAfterTwoSeconds) {
    trainer = std::make_unique<KochTrainer>(kKoch1, 2, KochTrainerValues{}, sound, timers,
                                            [](std::function<void()> f) { f(); });
    trainer->open();
    // Opening at level 2 raises the level to 3. The bag holds each character as often as its
    // weight, which is 5 for each at the start.
    EXPECT_EQ(trainer->level(), 3);
    EXPECT_EQ(trainer->bag(), "fffffjjjjjsssss");
    EXPECT_TRUE(trainer->busy());
    EXPECT_FALSE(trainer->display().buttonsEnabled);
    trainer->keyPressed('f');
    trainer->keyReleased();
    EXPECT_EQ(trainer->display().attempts, 0) << "keys wait for the first character";

    // One millisecond before kStartDelayMs nothing has played; the last millisecond presents the
    // first character.
    timers.advance(KochTrainer::kStartDelayMs - 1);
    EXPECT_TRUE(sound.played.empty());
    timers.advance(1);
    ASSERT_EQ(sound.played.size(), 1u);
    EXPECT_NE(std::string("fjs").find(trainer->current()), std::string::npos);
    EXPECT_FALSE(trainer->busy());
    EXPECT_TRUE(trainer->display().buttonsEnabled);
    // A single character: 70 ms of silence first, 200 ms last (at 8000 samples per second).
    EXPECT_EQ(sound.played[0].front(), -560);
    EXPECT_EQ(sound.played[0].back(), -1600);
}

TEST_F(KochTrainerTest, ACapitalCountsAsItsSmallLetter) {
    open(kKoch1, 3);
    const char current = trainer->current();
    // Casting through unsigned char keeps toupper defined for every byte value.
    type(static_cast<char>(std::toupper(static_cast<unsigned char>(current))));
    EXPECT_EQ(trainer->display().attempts, 1);
    EXPECT_EQ(trainer->display().errors, 0);
    // A correct answer lowers the weight of the presented character by one, from 5 to 4.
    EXPECT_EQ(trainer->weight(current), 4);
    EXPECT_EQ(trainer->display().answer, "") << "emptied after the rest";
}

TEST_F(KochTrainerTest, AWrongAnswerWeightsBothCharactersAndIsRepeatedUntilRight) {
    open("eitmn", 3);
    // Lower the weights first, until "i" is presented.
    for (int i = 0; i < 200 && (trainer->current() != 'i' || trainer->weight('e') == 5 ||
                                trainer->weight('i') == 5);
         ++i) {
        answer(true);
    }
    // The loop stops only once "i" is presented and both "e" and "i" have dropped below 5, so
    // their jump back to 5 shows; 200 rounds bound the search.
    ASSERT_EQ(trainer->current(), 'i');
    const int attempts = trainer->display().attempts;
    const int playedBefore = static_cast<int>(sound.played.size());

    // Typing "e" for "i" sets both weights back to 5, records the pair with the typed key first,
    // shows the answer in yellow and replays "i" at once.
    trainer->keyPressed('e');
    trainer->keyReleased();
    EXPECT_EQ(trainer->display().errors, 1);
    EXPECT_EQ(trainer->display().attempts, attempts + 1);
    EXPECT_EQ(trainer->weight('i'), 5);
    EXPECT_EQ(trainer->weight('e'), 5);
    EXPECT_EQ(trainer->display().confusions, "ei ");
    EXPECT_TRUE(trainer->display().answerYellow);
    EXPECT_EQ(trainer->display().answer, " e");
    EXPECT_TRUE(trainer->inErrorState());
    EXPECT_EQ(static_cast<int>(sound.played.size()), playedBefore + 1) << "i is played again";
    EXPECT_TRUE(trainer->busy()) << "until the replay has rested";
    playOut();
    EXPECT_FALSE(trainer->busy());

    // The repeated correct answer is not counted and changes no weight, including that of an
    // unrelated character.
    const int weightT = trainer->weight('t');
    type('i');
    EXPECT_EQ(trainer->display().attempts, attempts + 1) << "the repeated answer is not counted";
    EXPECT_EQ(trainer->display().errors, 1);
    EXPECT_FALSE(trainer->inErrorState());
    EXPECT_FALSE(trainer->display().answerYellow);
    EXPECT_EQ(trainer->weight('i'), 5);
    EXPECT_EQ(trainer->weight('e'), 5);
    EXPECT_EQ(trainer->weight('t'), weightT);
}

TEST_F(KochTrainerTest, KeysDuringAReplayAreIgnored) {
    open(kKoch1, 5);
    playOut();
    // Space replays the current character, and a correct key typed during that replay counts
    // nothing.
    trainer->keyPressed(' ');
    trainer->keyReleased();
    ASSERT_TRUE(sound.running);
    trainer->keyPressed(trainer->current());
    trainer->keyReleased();
    EXPECT_EQ(trainer->display().attempts, 0);
    playOut();
    type(trainer->current());
    EXPECT_EQ(trainer->display().attempts, 1);
}

TEST_F(KochTrainerTest, AHeldKeyCountsOnce) {
    open(kKoch1, 5);
    playOut();
    // The key stays held across a playback, and the next press arrives without a release; only a
    // release lets the following press count.
    trainer->keyPressed(trainer->current());
    playOut();
    trainer->keyPressed(trainer->current());
    EXPECT_EQ(trainer->display().attempts, 1);
    trainer->keyReleased();
    trainer->keyPressed(trainer->current());
    EXPECT_EQ(trainer->display().attempts, 2);
}

TEST_F(KochTrainerTest, TheSpaceBarPlaysTheNewestThreeAndTheCurrentCharacter) {
    open(kKoch1, 6);
    playOut();
    const char current = trainer->current();
    trainer->keyPressed(' ');
    ASSERT_EQ(sound.played.size(), 2u);
    // The expected playback is built separately with TMorse2 at the trainer's speed and the ratio
    // 1:3. It holds the level's three newest characters, "ldk" (places 4 to 6 of Koch 1), a blank,
    // then the current character.
    TMorse2 morse;
    morse.setCharacterSpeed(trainer->speed());
    morse.setRatio(3.0);
    EXPECT_EQ(sound.played[1], morse.buildCharacterSequence(std::string("ldk ") + current));
}

TEST_F(KochTrainerTest, AnAnswerBeforeTheCharacterEndsChoosesTheNextWithoutPlayingIt) {
    open(kKoch1, 5);
    // The answer arrives while the first character still plays. It is counted and the next
    // character is chosen, but the fake refuses to play it, as dropped shows.
    ASSERT_TRUE(sound.running);
    trainer->keyPressed(trainer->current());
    trainer->keyReleased();
    EXPECT_EQ(trainer->display().attempts, 1);
    EXPECT_EQ(sound.played.size(), 1u);
    EXPECT_EQ(sound.dropped, 1);
    playOut();
    trainer->keyPressed(' ');
    EXPECT_EQ(sound.played.size(), 2u) << "the space bar plays it";
}

TEST_F(KochTrainerTest, TheLevelRisesAfterTwentyOneAnswersBelowFivePercent) {
    open(kKoch1, 10);
    // The wrong answer is counted and its repeat is not, so after the loop 20 answers stand since
    // the level change, with 1 error among them.
    answer(false);
    answer(true); // the repeated answer
    for (int a = 2; a <= 20; ++a) {
        answer(true);
        ASSERT_EQ(trainer->level(), 10) << "after " << a << " answers";
    }
    EXPECT_EQ(trainer->answersSinceLevelChange(), 20);
    answer(true); // S = 21 > 20, R = 47
    EXPECT_EQ(trainer->level(), 11);
    // kKoch1[10] is the eleventh character, the one that level 11 adds.
    EXPECT_EQ(trainer->current(), kKoch1[10]) << "the new character comes first";
    EXPECT_TRUE(trainer->display().orderYellow);
    EXPECT_EQ(trainer->weight(kKoch1[10]), 5);
    EXPECT_EQ(trainer->speed(), 90) << "the middle of 70..110";
    EXPECT_EQ(trainer->tone(), 800) << "the middle of 400..1200";
    EXPECT_EQ(sound.tones.back(), 800);
    EXPECT_EQ(trainer->answersSinceLevelChange(), 0);

    for (int a = 22; a <= 30; ++a) {
        answer(true);
    }
    EXPECT_FALSE(trainer->display().orderYellow);
    EXPECT_EQ(trainer->display().attempts, 30);
    EXPECT_EQ(trainer->display().errors, 1);
    // The rate is given in tenths of a percent: 1 error in 30 attempts gives 33, shown as "3.3 %".
    EXPECT_EQ(trainer->rate(), 33);
    EXPECT_EQ(trainer->display().rate, 33);
    EXPECT_EQ(kochErrorRateText(trainer->display().rate), "3.3 %");
}

TEST_F(KochTrainerTest, AnErrorRateOfExactlyFivePercentBlocksTheRise) {
    open(kKoch1, 3);
    answer(false);
    answer(true);
    for (int a = 2; a <= 20; ++a) {
        answer(true);
    }
    // After 20 counted answers with 1 error the rate is exactly 50 tenths, which blocks the rise;
    // the 21st answer brings it below five percent.
    EXPECT_EQ(trainer->rate(), 50);
    EXPECT_GT(trainer->answersSinceLevelChange(), 6);
    EXPECT_EQ(trainer->level(), 3);
    answer(true); // R = 47
    EXPECT_EQ(trainer->level(), 4);
}

TEST_F(KochTrainerTest, NoRiseAtTheOrdersEnd) {
    // At level 4 on a four-character order no character is left to add.
    open("fjsl", 4);
    for (int a = 1; a <= 30; ++a) {
        answer(true);
    }
    EXPECT_EQ(trainer->level(), 4);
    EXPECT_FALSE(trainer->display().orderYellow);
}

TEST_F(KochTrainerTest, FixedRangesNeverChangeSpeedOrTone) {
    KochTrainerValues values;
    values.lowestSpeed = values.highestSpeed = 60;
    values.lowestTone = values.highestTone = 800;
    open(kKoch1, 3, values);
    for (int a = 1; a <= 60; ++a) {
        // Every fifth answer is wrong, so the error and replay paths run as well.
        answer(a % 5 != 0);
        ASSERT_EQ(trainer->speed(), 60);
        ASSERT_EQ(trainer->tone(), 800);
    }
    for (int tone : sound.tones) {
        EXPECT_EQ(tone, 800);
    }
}

TEST_F(KochTrainerTest, SpeedAndToneStayInTheirRangesAndStepOnTheirGrid) {
    KochTrainerValues values;
    values.lowestSpeed = 60;
    values.highestSpeed = 160;
    values.lowestTone = 400;
    values.highestTone = 1200;
    open("fjsl", 4, values);
    int speedChanges = 0;
    for (int a = 1; a <= 200; ++a) {
        const int speed = trainer->speed();
        // One answer in four is wrong. Speed must stay within 60..160, and tone within 400..1200
        // on a 10 Hz grid.
        answer(a % 4 != 0);
        speedChanges += trainer->speed() != speed;
        ASSERT_GE(trainer->speed(), 60);
        ASSERT_LT(trainer->speed(), 161);
        ASSERT_GE(trainer->tone(), 400);
        ASSERT_LE(trainer->tone(), 1200);
        ASSERT_EQ(trainer->tone() % 10, 0);
    }
    // More than 10 speed changes in 200 answers show that the speed moves within a wide range.
    EXPECT_GT(speedChanges, 10);
}

TEST_F(KochTrainerTest, TheNewestCharacterIsPresentedAtWeightOne) {
    open("fjs", 3);
    int newest = 0;
    for (int a = 1; a <= 600; ++a) {
        answer(true);
        // Counts how often "s", the newest character, is the one presented.
        newest += trainer->current() == 's';
    }
    EXPECT_EQ(trainer->bag(), "fjs") << "every weight down to 1";
    // Even draws reach all three, odd ones the last two: about 5 in 12 are "s".
    EXPECT_GT(newest, 150);
}

TEST_F(KochTrainerTest, OtherKeysBlankTheAnswerAndCountNothing) {
    open(kKoch1, 3);
    // "#" is not an order character: it counts no attempt and starts nothing, so the trainer is
    // idle again.
    type('#');
    EXPECT_EQ(trainer->display().attempts, 0);
    EXPECT_FALSE(trainer->busy());
    // Return blanks the answer field to a single space.
    trainer->keyPressed('\r');
    EXPECT_EQ(trainer->display().answer, " ");
}

TEST_F(KochTrainerTest, NewSettingsDrawToneAndSpeedInTheNewRanges) {
    open(kKoch1, 3);
    KochTrainerValues values;
    values.lowestSpeed = values.highestSpeed = 110;
    values.lowestTone = values.highestTone = 800;
    values.hardnessMs = 2;
    values.overtones = true;
    // applySettings passes hardness and overtones to the sound and stops the running playback.
    // Because both ranges hold a single value, it fixes speed and tone; the trainer stays busy for
    // one rest only.
    trainer->applySettings(values);
    EXPECT_EQ(trainer->speed(), 110);
    EXPECT_EQ(trainer->tone(), 800);
    EXPECT_EQ(sound.hardnessMs, 2);
    EXPECT_TRUE(sound.overtones);
    EXPECT_FALSE(sound.running) << "the playback was ended for the new tables";
    timers.advance(KochTrainer::kRestMs);
    EXPECT_FALSE(trainer->busy());
}

TEST_F(KochTrainerTest, WithoutSoundTheKeysStillComeBack) {
    sound.refuse = true; // no output device
    open(kKoch1, 3);
    EXPECT_FALSE(trainer->busy());
    // Every playback is refused, yet space still makes the trainer busy, and one rest frees it.
    trainer->keyPressed(' ');
    trainer->keyReleased();
    EXPECT_TRUE(trainer->busy());
    timers.advance(KochTrainer::kRestMs);
    EXPECT_FALSE(trainer->busy()) << "a playback that could not start rests like one that ended";
}

} // namespace
} // namespace dittaro
