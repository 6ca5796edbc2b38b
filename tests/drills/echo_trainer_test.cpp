// SPDX-License-Identifier: GPL-3.0-or-later
// The echo trainer: its verdict on a decoded answer, and whole answers keyed with the straight
// key through the keying session on one manual clock (right, wrong, extra characters, a pause
// inside the word), with the figures of the session.

#include "drills/echo_comparison.h"
#include "drills/echo_trainer.h"
#include "engine/morse_code.h"
#include "fake_drill_sound.h"
#include "keying/keying_output.h"
#include "keying/keying_session.h"
#include "keying/keying_simulation.h"
#include "platform/timers/manual_timer_service.h"

#include <deque>
#include <gtest/gtest.h>

namespace dittaro {
namespace {

std::string shownKeyed(const EchoComparison& c) {
    std::string text;
    for (const EchoColumn& column : c.columns) {
        text += column.keyed.empty() ? "_" : column.keyed;
    }
    return text;
}

TEST(EchoComparison, RightOnlyAsTheWordItself) {
    struct Case {
        const char* word;
        const char* keyed;
        bool right;
        bool pause;
        int errors;
        const char* columns; // the keyed side, "_" for a character missing
    };
    const Case cases[] = {
        {"dl1abc", "dl1abc ", true, false, 0, "dl1abc"},
        {"dl1abc", "DL1ABC", true, false, 0, "DL1ABC"},
        {"dl1abc", "dl1abd ", false, false, 1, "dl1abd"},
        {"dl1abc", "dl1ab ", false, false, 1, "dl1ab_"},
        {"qrl?", "qrl? e ", false, false, 1, "qrl?e"},    // an extra character after a gap
        {"dl1abc", "dl 1abc ", false, true, 0, "dl1abc"}, // a word gap inside the word
        {"ok", "[sk]", false, false, 2, "_[sk]"},         // a prosign is no letter of the word
        {"ok", "o[ \xB7 - \xB7 \xB7 - ]", false, false, 1, "o[ \xB7 - \xB7 \xB7 - ]"},
        {"ok", "   ", false, false, 2, "__"},
        {"k\xE4se", "k\xC4se", true, false, 0, "k\xC4se"}, // an umlaut of either case
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.word) + " / " + c.keyed);
        const EchoComparison result = compareEcho(c.word, c.keyed);
        EXPECT_EQ(result.right, c.right);
        EXPECT_EQ(result.pauseInWord, c.pause);
        EXPECT_EQ(result.errors, c.errors);
        EXPECT_EQ(shownKeyed(result), c.columns);
    }
    const EchoComparison nothing = compareEcho("ok", "");
    EXPECT_TRUE(nothing.nothing);
    EXPECT_FALSE(nothing.right);
    const EchoComparison swapped = compareEcho("dl1abc", "dl1abd");
    ASSERT_EQ(swapped.columns.size(), 6u);
    EXPECT_EQ(swapped.columns[5].step, CopyStep::Substitution);
    EXPECT_EQ(swapped.columns[5].asked, 'c');
    EXPECT_EQ(swapped.columns[5].keyed, "d");
}

// The keying session of the keying tab with a straight key at a decoder speed of 60 BpM (a
// unit of 100 ms), its key and text going straight to an echo trainer on the same clock.
class EchoRig : public ::testing::Test, public KeyingOutput {
protected:
    static constexpr int kUnitMs = 100;

    void SetUp() override {
        KeyingSettings keying;
        keying.softwareKeyer = false;
        keying.decoderBpm = 60;
        keying.mode = KeyingMode::Decoding;
        session.enterTab(keying);
    }
    void TearDown() override {
        session.leaveTab();
        trainer.reset();
    }

    void open(std::deque<std::string> words, EchoSettings settings = {}) {
        words_ = std::move(words);
        trainer = std::make_unique<EchoTrainer>(
            settings, 60, sound, timers, [](std::function<void()> f) { f(); },
            [this] {
                std::string w = words_.front();
                words_.pop_front();
                return w;
            });
        trainer->start();
        timers.advance(EchoTrainer::kStartDelayMs);
    }
    void playOut() {
        ASSERT_TRUE(sound.running);
        sound.running = false;
        trainer->playbackEnded();
        ASSERT_EQ(trainer->state(), EchoTrainer::State::Listening);
    }
    // Keys the text with a perfect fist; a blank is a pause of `pauseUnits`.
    void key(std::string_view text, int pauseUnits = 7) {
        long long at = timers.nowMs() + 200;
        std::vector<KeyEvent> events;
        for (std::size_t c = 0; c < text.size(); ++c) {
            if (text[c] == ' ') {
                at += (pauseUnits - 3) * kUnitMs;
                continue;
            }
            const MorseElements& e = plainElements(static_cast<unsigned char>(text[c]));
            for (int i = 0; i < e.count; ++i) {
                events.push_back({at, KeyEvent::Kind::KeyDown});
                at += (e.isDash[static_cast<std::size_t>(i)] ? 3 : 1) * kUnitMs;
                events.push_back({at, KeyEvent::Kind::KeyUp});
                at += kUnitMs;
            }
            at += 2 * kUnitMs;
        }
        for (const KeyEvent& event : events) {
            timers.advance(static_cast<int>(event.timeMs - timers.nowMs()));
            deliver(session, event);
        }
    }
    // The key rests until the answer pause has passed.
    void rest() { timers.advance(EchoSettings{}.answerPauseMs + 50); }

    void toneOn(long long atNs) override { trainer->keyed(true, atNs); }
    void toneOff(long long atNs) override { trainer->keyed(false, atNs); }
    void keyTransmitter(bool) override {}
    void decoded(std::string_view text) override { trainer->keyedText(text); }

    ManualTimerService timers;
    test::FakeDrillSound sound;
    KeyingSession session{timers, *this};
    std::unique_ptr<EchoTrainer> trainer;
    std::deque<std::string> words_;
};

TEST_F(EchoRig, KeyedAnswersAreJudgedAsTheDecoderReadsThem) {
    struct Case {
        const char* word;
        const char* keyed;
        int pauseUnits;
        bool right;
        bool pause;
        const char* decoded;
    };
    const Case cases[] = {
        {"dl1abc", "dl1abc", 7, true, false, "dl1abc"},
        {"dl1abc", "dl1abd", 7, false, false, "dl1abd"},
        {"ab", "abe", 7, false, false, "abe"},
        {"dl1abc", "dl 1abc", 7, false, true, "dl 1abc"},
        // A letter gap a little long (4 units) is still no word gap.
        {"dl1abc", "dl 1abc", 4, true, false, "dl1abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.word) + " keyed " + c.keyed);
        open({c.word});
        playOut();
        key(c.keyed, c.pauseUnits);
        EXPECT_EQ(trainer->state(), EchoTrainer::State::Keying) << "not ended while keying";
        rest();
        ASSERT_EQ(trainer->state(), EchoTrainer::State::Judged);
        ASSERT_TRUE(trainer->verdict());
        EXPECT_EQ(trainer->verdict()->keyed, c.decoded);
        EXPECT_EQ(trainer->verdict()->right, c.right);
        EXPECT_EQ(trainer->verdict()->pauseInWord, c.pause);
        trainer.reset();
        sound.running = false;
    }
}

// The sound input's decoder takes characters back once it knows the speed better.
TEST_F(EchoRig, TextTakenBackByTheDecoderLeavesTheAnswer) {
    open({"dl1abc", "dl1abc"});
    playOut();
    const long long at = timers.nowMs() * 1'000'000LL;
    trainer->keyed(true, at);
    trainer->keyedText("dl1aee");
    trainer->keyedWithdrawn(2);
    trainer->keyedText("bc");
    EXPECT_EQ(trainer->keyedSoFar(), "dl1abc");
    trainer->keyed(false, at + 100'000'000);
    rest();
    ASSERT_TRUE(trainer->verdict());
    EXPECT_TRUE(trainer->verdict()->right);

    // More taken back than this answer has: the earlier answer stays judged as it was.
    timers.advance(EchoTrainer::kNextWordDelayMs + 10);
    playOut();
    trainer->keyedText("e");
    trainer->keyedWithdrawn(5);
    EXPECT_EQ(trainer->keyedSoFar(), "");
    EXPECT_EQ(trainer->session().answers().front().comparison.keyed, "dl1abc");
}

TEST_F(EchoRig, AWrongWordPlaysAgainAndTheSessionsFiguresComeFromTheKey) {
    EchoSettings settings;
    settings.words = 2;
    settings.faster = true;
    open({"ab", "et"}, settings);
    playOut();
    EXPECT_TRUE(trainer->replay()) << "F6";
    playOut();
    key("an");
    rest();
    EXPECT_FALSE(trainer->verdict()->right);
    EXPECT_EQ(trainer->attempt(), 2);
    timers.advance(EchoTrainer::kRetryDelayMs);
    EXPECT_EQ(trainer->state(), EchoTrainer::State::Playing) << "the word again";
    EXPECT_EQ(sound.played.size(), 3u) << "first play, the F6 replay, and again";
    playOut();
    key("ab");
    rest();
    EXPECT_TRUE(trainer->verdict()->right);
    EXPECT_EQ(trainer->speed(), 84) << "a right word: 5 % faster";
    timers.advance(EchoTrainer::kNextWordDelayMs);
    EXPECT_EQ(trainer->word(), "et");
    EXPECT_EQ(trainer->wordNumber(), 2);
    playOut();
    key("et");
    // Enter ends the answer once the last character is decoded, without the answer pause.
    trainer->enter();
    timers.advance(4 * kUnitMs + 100);
    EXPECT_EQ(trainer->state(), EchoTrainer::State::Finished);

    const EchoSummary s = trainer->session().summary(60);
    EXPECT_EQ(s.words, 2);
    EXPECT_EQ(s.wordsRight, 1) << "\"ab\" took two answers";
    EXPECT_EQ(s.answers, 3);
    EXPECT_EQ(s.rightAnswers, 2);
    ASSERT_TRUE(s.accuracyPercent);
    EXPECT_NEAR(*s.accuracyPercent, 66.7, 0.1);
    ASSERT_TRUE(s.sentSpeed);
    EXPECT_NEAR(*s.sentSpeed, 60, 0.5) << "keyed with units of 100 ms";
    ASSERT_TRUE(s.fist);
    EXPECT_NEAR(*s.fist->dotMs, 100, 1);
    EXPECT_NEAR(*s.fist->dashDotRatio, 3, 0.05);
    EXPECT_NEAR(*s.fist->elementGapPercent, 100, 2);
    EXPECT_NEAR(*s.fist->letterGapPercent, 100, 2);
    EXPECT_FALSE(s.fist->wordGapPercent) << "the answers are apart by a rest, not a word gap";
}

TEST_F(EchoRig, NothingKeyedAndEnterIsAWrongAnswerAndThreeWrongOnesGiveTheWordUp) {
    EchoSettings settings;
    settings.words = 5;
    open({"ab", "et"}, settings);
    for (int attempt = 1; attempt <= EchoTrainer::kAttempts; ++attempt) {
        SCOPED_TRACE(attempt);
        playOut();
        trainer->enter();
        ASSERT_EQ(trainer->state(), EchoTrainer::State::Judged);
        EXPECT_TRUE(trainer->verdict()->nothing);
        timers.advance(EchoTrainer::kRetryDelayMs);
    }
    EXPECT_EQ(trainer->word(), "et") << "given up after the third";
    EXPECT_EQ(trainer->session().summary(60).words, 1);
    EXPECT_EQ(trainer->session().summary(60).wordsRight, 0);
}

TEST_F(EchoRig, TheKeyIsOpenOnlyWhileAnAnswerIsAwaited) {
    open({"ab"});
    EXPECT_FALSE(trainer->keyOpen()) << "the word plays";
    playOut();
    EXPECT_TRUE(trainer->keyOpen());
    EXPECT_EQ(trainer->keyedSoFar(), "");
    EXPECT_TRUE(trainer->replay()) << "F6 before keying";
    EXPECT_FALSE(trainer->keyOpen());
    playOut();
    key("a");
    EXPECT_FALSE(trainer->replay()) << "not while an answer is keyed";
}

} // namespace
} // namespace dittaro
