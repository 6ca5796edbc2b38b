// SPDX-License-Identifier: GPL-3.0-or-later
// Instant recognition: reaction times from the end of the character as heard, the verdicts,
// the error-weighted draw that brings wrong and slow characters back, the figures per
// character and the session's history entry.

#include "common/random.h"
#include "drills/recognition.h"
#include "fake_drill_sound.h"
#include "platform/timers/manual_timer_service.h"

#include <gtest/gtest.h>

namespace dittaro {
namespace {

// Key presses and the heard start are given in steady-clock nanoseconds, so milliseconds are
// scaled by this.
constexpr long long kMs = 1'000'000;

// Each test builds a Recognition over the fake sound and a manual timer service. The executor
// passed in runs every posted task at once, so callbacks complete inside the call that caused
// them.
class RecognitionRun : public ::testing::Test {
protected:
    // The session length is forced to 10 whatever settings come in. The random source is seeded
    // before start so the draw repeats from run to run. Advancing past the start delay leaves the
    // first character sounding, which hear() asserts.
    void open(std::string characters, RecognitionSettings settings = {}) {
        settings.characters = 10;
        drill = std::make_unique<Recognition>(settings, std::move(characters), sound, timers,
                                              [](std::function<void()> f) { f(); });
        drill->onFinished = [this] { ++finished; };
        seedRandom(5);
        drill->start();
        timers.advance(Recognition::kStartDelayMs);
    }
    // The character sounds: its first sample heard at `heardAt`, played out.
    void hear(long long heardAt = 50'000 * kMs) {
        ASSERT_EQ(drill->state(), Recognition::State::Playing);
        // The heard start is set, and the fake marked as stopped, before the drill is told the
        // playback ended, so the drill sees a finished playback heard from heardAt.
        sound.heardStart = heardAt;
        sound.running = false;
        drill->playbackEnded();
    }
    // Returns a character of the set other than the one sounding; the sets used here have at least
    // two.
    char other() const {
        return drill->current() == drill->characters()[0] ? drill->characters()[1]
                                                          : drill->characters()[0];
    }
    // Waiting out the gap brings on the next character.
    void nextCharacter() { timers.advance(drill->settings().gapMs); }

    test::FakeDrillSound sound;
    ManualTimerService timers;
    std::unique_ptr<Recognition> drill;
    // Counts onFinished calls, to show that a session ends once.
    int finished = 0;
};

TEST_F(RecognitionRun, ReactionRunsFromTheEndOfTheLastElementAsHeardToTheKey) {
    struct Case {
        const char* what;
        long long keyAfterEndMs; // from the heard end of the last element
        bool wrongKey;
        bool right;
        std::optional<int> reactionMs;
        bool slow;
        int weightAfter; // the character's weight, from 5
    };
    // A key 1000 ms after the heard end is still quick, while 1001 ms is slow, so the limit is
    // inclusive. A quick right answer lowers the weight from 5 to 4; a slow or wrong one leaves
    // it. A key 120 ms before the heard end yields 0, not a negative time.
    const Case cases[] = {
        {"quick and right", 350, false, true, 350, false, 4},
        {"right at the threshold", 1000, false, true, 1000, false, 4},
        {"right but slow", 1001, false, true, 1001, true, 5},
        {"wrong", 300, true, false, 300, false, 5},
        {"before the end", -120, false, true, 0, false, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Opening anew for each row resets the weights, the answers and the seeded draw.
        open("kmrsu");
        hear();
        const char character = drill->current();
        const char typed = c.wrongKey ? other() : character;
        // The key time counts from the heard end that the fake derives. With heardStart at 50 000
        // ms and a last tone ending 800 sample units in, the end is heard 100 ms later, so the 350
        // ms row presses at 50 100 + 350 ms.
        drill->keyPressed(typed, sound.heardEndNs() + c.keyAfterEndMs * kMs);
        ASSERT_EQ(drill->answers().size(), 1u);
        const RecognitionAnswer& a = drill->answers().back();
        EXPECT_EQ(a.character, character);
        EXPECT_EQ(a.right, c.right);
        EXPECT_EQ(a.reactionMs, c.reactionMs);
        EXPECT_EQ(a.slow, c.slow);
        EXPECT_EQ(drill->draw().weight(character), c.weightAfter);
        // On a wrong key, the typed character's weight stays at 5 as well. On a right key the
        // typed character is the asked one, so both reads agree.
        EXPECT_EQ(drill->draw().weight(typed), c.wrongKey ? 5 : c.weightAfter)
            << "a character typed for another comes back too";
        EXPECT_EQ(drill->state(), Recognition::State::Waiting);
    }
}

TEST_F(RecognitionRun, ACapitalCountsAsItsLetterAndAKeyBeforeTheSoundIsNotMeasured) {
    open("kmrsu");
    const char character = drill->current();
    sound.heardStart = 0; // the output has not taken the first samples yet
    // Shifting by 'A' - 'a' gives the capital; every character in "kmrsu" is a lower-case letter.
    // No hear() has run, so the key comes while the character still plays.
    drill->keyPressed(static_cast<char>(character - 'a' + 'A'), 1 * kMs);
    ASSERT_EQ(drill->answers().size(), 1u);
    EXPECT_TRUE(drill->answers()[0].right);
    // Without a heard start the answer is right but carries no reaction time.
    EXPECT_FALSE(drill->answers()[0].reactionMs);
}

TEST_F(RecognitionRun, NoAnswerAndF6CountAsSlowWithoutATime) {
    open("kmrsu");
    hear();
    const char first = drill->current();
    // Letting the no-answer time run out records an answer without a key: typed is '\0', the
    // answer is wrong and slow, and the weight stays 5.
    timers.advance(Recognition::kNoAnswerMs);
    ASSERT_EQ(drill->answers().size(), 1u);
    EXPECT_FALSE(drill->answers()[0].right);
    EXPECT_EQ(drill->answers()[0].typed, '\0');
    EXPECT_TRUE(drill->answers()[0].slow);
    EXPECT_EQ(drill->draw().weight(first), 5);

    nextCharacter();
    hear();
    const char second = drill->current();
    // A replay is granted once the character has sounded, and it plays the character again.
    EXPECT_TRUE(drill->replay());
    EXPECT_EQ(drill->state(), Recognition::State::Playing);
    hear();
    drill->keyPressed(second, sound.heardEndNs() + 200 * kMs);
    EXPECT_TRUE(drill->answers()[1].right);
    // After a replay the answer is right yet unmeasured and slow, so the character keeps its
    // weight.
    EXPECT_FALSE(drill->answers()[1].reactionMs);
    EXPECT_TRUE(drill->answers()[1].slow);
    EXPECT_EQ(drill->draw().weight(second), 5) << "played twice: it comes back";
}

TEST_F(RecognitionRun, ASessionEndsAfterItsCharactersWithAnEntryOfItsReactionTimes) {
    open("kmrsu");
    std::vector<char> presented;
    for (int i = 0; i < 10; ++i) {
        hear();
        presented.push_back(drill->current());
        // Every third answer wrong; the others 100 ms slower each time.
        const bool wrong = i % 3 == 2;
        // Rounds i = 2, 5 and 8 are wrong, giving the three errors checked below. Keys fall from
        // 200 ms to 1100 ms after the heard end.
        drill->keyPressed(wrong ? other() : drill->current(),
                          sound.heardEndNs() + (200 + 100 * i) * kMs);
        // The tenth answer ends the session, so no gap is waited after it.
        if (i < 9) {
            nextCharacter();
        }
    }
    EXPECT_EQ(drill->state(), Recognition::State::Finished);
    EXPECT_EQ(finished, 1);

    // Any fixed start will do; two minutes later gives the 120000 ms duration.
    const auto started = TimePoint{} + std::chrono::hours(24 * 365 * 50);
    const auto entry = drill->entry(started, started + std::chrono::minutes(2));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->type, PracticeType::Recognition);
    EXPECT_EQ(entry->characters, 10);
    EXPECT_EQ(entry->errors, 3);
    EXPECT_EQ(entry->durationMs, 120000);
    EXPECT_EQ(entry->characterSpeed, 150);
    // The per-character sent counts add up to the ten characters presented.
    int sent = 0;
    for (const CharacterCount& count : entry->characterCounts) {
        sent += count.sent;
    }
    EXPECT_EQ(sent, 10);
    // Each character's median over its right answers.
    const auto reactions = reactionsByCharacter(drill->answers(), drill->characters());
    // Each reaction time in the entry must match the figure reactionsByCharacter computes for the
    // same character, with its answers equal to the measured count.
    for (const ReactionTime& time : entry->reactionTimes) {
        const auto found = std::find_if(reactions.begin(), reactions.end(), [&](const auto& r) {
            return r.character == time.character;
        });
        ASSERT_NE(found, reactions.end());
        EXPECT_EQ(found->medianMs, time.medianMs);
        EXPECT_EQ(found->measured, time.answers);
    }
}

TEST(RecognitionFigures, SlowestFirstAndCharactersNeverRightBeforeThem) {
    const auto answer = [](char c, bool right, std::optional<int> ms) {
        RecognitionAnswer a;
        a.character = c;
        // Wrong answers get '?' as the typed character, which differs from the asked one.
        a.typed = right ? c : '?';
        a.right = right;
        a.reactionMs = ms;
        return a;
    };
    // Characters never answered right come first, more errors before fewer: r with two, then s
    // with one. The rest follow slowest median first: m at 900, k at 400 (the middle of 300, 400
    // and 500), then u at 250. m's wrong 200 ms answer adds an error but stays out of its median.
    // 'a' is in the set but never asked, so it gets no row.
    const std::vector<RecognitionAnswer> answers{
        answer('k', true, 300),  answer('k', true, 500),  answer('k', true, 400),
        answer('m', true, 900),  answer('m', false, 200), answer('r', false, 100),
        answer('r', false, 100), answer('s', false, 100), answer('u', true, 200),
        answer('u', true, 300), // median of two: 250
    };
    const auto reactions = reactionsByCharacter(answers, "kmrsua");
    ASSERT_EQ(reactions.size(), 5u) << "\"a\" never came";
    EXPECT_EQ(reactions[0].character, 'r') << "never right, two errors";
    EXPECT_EQ(reactions[1].character, 's');
    EXPECT_EQ(reactions[2].character, 'm');
    EXPECT_EQ(reactions[2].medianMs, 900);
    EXPECT_EQ(reactions[2].errors, 1);
    EXPECT_EQ(reactions[3].character, 'k');
    EXPECT_EQ(reactions[3].medianMs, 400);
    EXPECT_EQ(reactions[4].character, 'u');
    EXPECT_EQ(reactions[4].medianMs, 250);
    EXPECT_EQ(reactions[4].measured, 2);
}

} // namespace
} // namespace dittaro
