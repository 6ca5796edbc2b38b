// SPDX-License-Identifier: GPL-3.0-or-later
// The entries of the Koch trainer and of keying recordings: a session gathered from the
// trainer's counted answers, and the fist measured from a recording's timing text.

#include "common/random.h"
#include "koch/koch_trainer.h"
#include "platform/timers/manual_timer_service.h"
#include "progress/keying_entry.h"
#include "progress/koch_session_log.h"
#include "simulated_practice.h"

#include <gtest/gtest.h>
#include <numeric>
#include <string>
#include <vector>

namespace dittaro {
namespace {

using namespace std::chrono_literals;

// Each playback plays out when the test says so.
class SilentKochSound : public KochSound {
public:
    void prepare(int, bool) override {}
    bool play(std::vector<int>, int) override {
        if (running) {
            return false;
        }
        running = true;
        return true;
    }
    bool playing() const override { return running; }
    void stop() override { running = false; }

    bool running = false;
};

TEST(KochSessionEntry, HoldsWhatTheTrainerCounted) {
    ManualTimerService timers;
    SilentKochSound sound;
    KochTrainer trainer("fjsl", 3, KochTrainerValues{}, sound, timers,
                        [](std::function<void()> f) { f(); });
    trainer.open();
    seedRandom(5);
    const TimePoint opened = localTimePoint(2024, 5, 1, 19, 0);
    KochSessionLog log({opened, trainer.level(), 70, 110, 3.5, std::nullopt});
    trainer.onAnswerCounted = [&log](char presented, char typed, bool correct) {
        log.answered(presented, typed, correct);
    };
    timers.advance(KochTrainer::kStartDelayMs);

    const auto type = [&](char key) {
        trainer.keyPressed(key);
        trainer.keyReleased();
        if (sound.running) {
            sound.running = false;
            trainer.playbackEnded();
        }
        timers.advance(KochTrainer::kRestMs);
    };
    // Right, wrong twice (the repeat is not counted), right, and a capital that counts as right.
    const auto other = [&](char c) { return c == 'f' ? 'j' : 'f'; };
    type(trainer.current());
    const char missed = trainer.current();
    type(other(missed));
    type(other(missed));
    type(trainer.current());
    type(static_cast<char>(trainer.current() - 'a' + 'A'));

    const auto entry = log.finish(opened + 12min, trainer.level());
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->type, PracticeType::KochTrainer);
    EXPECT_EQ(entry->characters, trainer.display().attempts);
    EXPECT_EQ(entry->characters, 3); // the correction after a miss is no attempt
    EXPECT_EQ(entry->errors, trainer.display().errors);
    EXPECT_EQ(entry->errors, 1);
    EXPECT_EQ(entry->durationMs, 12 * 60000);
    EXPECT_EQ(entry->characterSpeed, 90);
    EXPECT_EQ(entry->ratio, 3.5);
    EXPECT_EQ(entry->levelStart, 3);
    EXPECT_EQ(entry->levelEnd, 3);
    const int sent = std::accumulate(entry->characterCounts.begin(), entry->characterCounts.end(),
                                     0, [](int sum, const auto& c) { return sum + c.sent; });
    EXPECT_EQ(sent, 3);
    // The trainer shows the confusion as typed, expected; the history keeps it as sent -> copied.
    ASSERT_EQ(entry->confusions.size(), 1u);
    EXPECT_EQ(entry->confusions[0], (Confusion{missed, other(missed), 1}));
    EXPECT_EQ(trainer.display().confusions, (std::string{other(missed), missed, ' '}));
}

// The band the trainer may play under is recorded when any counted answer was heard on it.
TEST(KochSessionEntry, RecordsTheBandWhenAnAnswerWasHeardOnIt) {
    const struct {
        const char* name;
        std::optional<std::string> band;
        std::vector<bool> onBand;
        std::optional<std::string> recorded;
    } cases[] = {
        {"conditions off", std::nullopt, {true, true}, std::nullopt},
        {"never applied", "poor;snr=3", {false, false}, std::nullopt},
        {"applied for a part", "poor;snr=3", {false, true}, "poor;snr=3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KochSessionLog log({localTimePoint(2024, 5, 1), 3, 70, 110, 3.0, c.band});
        for (const bool onBand : c.onBand) {
            log.answered('k', 'k', true, onBand);
        }
        const auto entry = log.finish(localTimePoint(2024, 5, 1, 13), 3);
        ASSERT_TRUE(entry.has_value());
        EXPECT_EQ(entry->bandConditions, c.recorded);
    }
}

TEST(KochSessionEntry, NothingWhenNoAnswerWasCounted) {
    const KochSessionLog log({localTimePoint(2024, 5, 1), 3, 70, 110, 3.0, std::nullopt});
    EXPECT_FALSE(log.finish(localTimePoint(2024, 5, 1, 13), 3).has_value());
}

TEST(FistMeasures, AgainstTheOperatorsOwnDot) {
    const struct {
        const char* timing;
        int bpm;
        FistMeasures expected;
    } cases[] = {
        {test::kPerfectFist, 60, {100.0, 3.0, 100.0, 100.0, 100.0}},
        // Dots of 60 and 80 ms, dashes of 200, 220 and 210: a unit of 70 ms. Gaps of 56, 252
        // and 735 ms, and a rest of two seconds that is no word gap.
        {"-1000+60-56+200-252+80-735+220-2000+210-200", 100, {70.0, 3.0, 80.0, 120.0, 150.0}},
        // Dashes only: a third of the dash is the unit.
        {"-200+600-200+600-200",
         60,
         {std::nullopt, std::nullopt, 100.0, std::nullopt, std::nullopt}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.timing);
        const auto fist = measureFist(c.timing, c.bpm);
        ASSERT_TRUE(fist.has_value());
        const auto near = [](const std::optional<double>& actual,
                             const std::optional<double>& expected) {
            EXPECT_EQ(actual.has_value(), expected.has_value());
            if (actual && expected) {
                EXPECT_NEAR(*actual, *expected, 1e-9);
            }
        };
        near(fist->dotMs, c.expected.dotMs);
        near(fist->dashDotRatio, c.expected.dashDotRatio);
        near(fist->elementGapPercent, c.expected.elementGapPercent);
        near(fist->letterGapPercent, c.expected.letterGapPercent);
        near(fist->wordGapPercent, c.expected.wordGapPercent);
    }
    EXPECT_FALSE(measureFist("-200-200", 60).has_value());
    EXPECT_FALSE(measureFist("", 60).has_value());
}

TEST(KeyingEntry, CountsTheRecordingAndMeasuresOnlyTheStraightKey) {
    const TimePoint stopped = localTimePoint(2024, 5, 1, 20, 0);
    const auto straight = keyingEntry({stopped, true, 60, test::kPerfectFist});
    ASSERT_TRUE(straight.has_value());
    EXPECT_EQ(straight->type, PracticeType::StraightKey);
    EXPECT_EQ(straight->durationMs, test::kPerfectFistMs);
    EXPECT_EQ(straight->started, stopped - std::chrono::milliseconds(test::kPerfectFistMs));
    EXPECT_EQ(straight->characters, 3); // a e n
    EXPECT_FALSE(straight->errors.has_value());
    ASSERT_TRUE(straight->keying.has_value());
    EXPECT_EQ(straight->keying->elements, 5);
    ASSERT_TRUE(straight->keying->fist.has_value());
    EXPECT_EQ(straight->keying->fist->dotMs, 100.0);

    const auto keyer = keyingEntry({stopped, false, 100, "-200+60-60+180-200"});
    ASSERT_TRUE(keyer.has_value());
    EXPECT_EQ(keyer->type, PracticeType::Keyer);
    EXPECT_EQ(keyer->characterSpeed, 100);
    EXPECT_EQ(keyer->keying->elements, 2);
    EXPECT_FALSE(keyer->keying->fist.has_value());

    EXPECT_FALSE(keyingEntry({stopped, true, 60, "-200-200"}).has_value());
}

} // namespace
} // namespace dittaro
