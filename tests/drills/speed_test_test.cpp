// SPDX-License-Identifier: GPL-3.0-or-later
// The call-sign speed test: its speed rule, the score of each call and of a run from a table of
// answers, F6, and a run from the first call to its end on a manual clock.

#include "drills/drill_sequence.h"
#include "drills/speed_rule.h"
#include "drills/speed_test.h"
#include "drills/speed_test_score.h"
#include "fake_drill_sound.h"
#include "platform/timers/manual_timer_service.h"

#include <gtest/gtest.h>

namespace dittaro {
namespace {

TEST(SpeedRule, RisesByItsStepFallsByTheLargerOneAndKeepsItsBounds) {
    struct Case {
        int speed;
        bool right;
        int next;
    };
    // The four values act as: up 5 %, down 10 %, lowest 40, highest 900 BpM. For example, 100 goes
    // to 105 when right or 90 when wrong, and 45 right adds 2.25, rounded to 2. 890 right would
    // pass 900 and stops there, 41 wrong would drop below 40 and stops at 40, and 10 right is
    // lifted to 40.
    const SpeedRule rule{5, 10, 40, 900};
    const Case cases[] = {
        {100, true, 105},  {100, false, 90}, {150, true, 158},  // 7.5 to the even neighbour 8
        {150, false, 135}, {41, false, 40},  {40, false, 40},   // never below the lowest
        {45, true, 47},    {10, true, 40},                      // a step of at least 1
        {890, true, 900},  {900, true, 900}, {900, false, 810}, // never above the highest
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rule.next(c.speed, c.right), c.next)
            << c.speed << (c.right ? " right" : " wrong");
    }
    const SpeedRule tiny{1, 1, 40, 900};
    EXPECT_EQ(tiny.next(40, true), 41) << "1 % of 40 rounds to 0, the step is 1";
    // 1 % of 60 is 0.6, which rounds to a step of 1.
    EXPECT_EQ(tiny.next(60, false), 59);
}

TEST(SpeedTestScore, ComesFromLengthSpeedAndErrors) {
    struct Case {
        const char* call;
        const char* answer;
        int speed;
        bool repeated;
        int errors;
        int points;
    };
    // The rows fit points = (length − 2 × errors) × speed / 10, rounded down, never below 0, and
    // halved after F6. dl1abc at 150 gives 6 × 150 / 10 = 90, and one error gives 4 × 150 / 10 =
    // 60. At 155 it is 62, which F6 halves to 31. hb9xyz at 123 gives 73.8, so 73.
    const Case cases[] = {
        {"dl1abc", "dl1abc", 150, false, 0, 90},
        {"dl1abc", "DL1ABC", 150, false, 0, 90}, // either case
        {"dl1abc", "dl1abd", 150, false, 1, 60},
        {"dl1abc", "dl1ab", 150, false, 1, 60},   // one missing
        {"dl1abc", "dl1abcd", 150, false, 1, 60}, // one extra
        {"dl1abc", "dl1abc", 150, true, 0, 45},   // F6 halves
        {"dl1abc", "dl1abd", 155, true, 1, 31},   // 62 / 2
        {"k1ab", "", 200, false, 4, 0},           // nothing typed: not below 0
        {"k1ab", "w2xyz", 200, false, 5, 0},
        {"hb9xyz", "hb9xyz", 123, false, 0, 73}, // 73.8 rounded down
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.call) + " / " + c.answer);
        // callErrors counts each changed, missing or extra character and ignores case: k1ab
        // against w2xyz is four changes and one extra, so 5.
        const int errors = callErrors(c.call, c.answer);
        EXPECT_EQ(errors, c.errors);
        EXPECT_EQ(
            callPoints(static_cast<int>(std::string(c.call).size()), c.speed, errors, c.repeated),
            c.points);
    }
}

class SpeedTestRun : public ::testing::Test {
protected:
    // The executor runs posted tasks at once, so timer and playback callbacks complete inside the
    // call that triggers them.
    void SetUp() override {
        test = std::make_unique<SpeedTest>(settings, sound, timers,
                                           [](std::function<void()> f) { f(); });
        test->onFinished = [this] { ++finished; };
    }
    // The call in play sounds to its end.
    void playOut() {
        // The fake must report that it has stopped before the test is told playback ended.
        ASSERT_TRUE(sound.running);
        sound.running = false;
        test->playbackEnded();
    }
    void waitForCall(int delayMs) {
        // Waits the given delay and requires the call to be sounding.
        timers.advance(delayMs);
        ASSERT_EQ(test->state(), SpeedTest::State::Playing);
    }

    SpeedTestSettings settings;
    test::FakeDrillSound sound;
    ManualTimerService timers;
    std::unique_ptr<SpeedTest> test;
    int finished = 0;
};

TEST_F(SpeedTestRun, ARunOfAnswersScoresFollowsTheSpeedAndEndsWithItsList) {
    struct Answer {
        const char* call;
        const char* typed;
        bool f6;
        int speedBefore;
        int points;
    };
    // Start 100 BpM, up 5 %, down 10 %.
    const Answer answers[] = {
        {"dl1abc", "dl1abc", false, 100, 60}, // right: 105
        {"g4xyz", "g4xyz", false, 105, 52},   // right: 110 (5.25 -> 5)
        {"k1ab", "k1aa", false, 110, 22},     // wrong: 99
        {"oe3zz", "oe3zz", true, 99, 24},     // F6: half of 49; right: 104
        {"ja1xyz", "", false, 104, 0},        // nothing: 94
        {"vk2aa", "VK2AA", false, 94, 47},    // right: 99
    };
    std::vector<std::string> calls;
    for (const Answer& a : answers) {
        calls.push_back(a.call);
    }
    // start leaves the run Waiting until the start delay passes.
    test->start(calls);
    EXPECT_EQ(test->state(), SpeedTest::State::Waiting);
    int total = 0;
    for (std::size_t i = 0; i < std::size(answers); ++i) {
        const Answer& a = answers[i];
        SCOPED_TRACE(a.call);
        // The first call comes after the start delay, and each later one after the next-call
        // delay.
        waitForCall(i == 0 ? SpeedTest::kStartDelayMs : SpeedTest::kNextCallDelayMs);
        EXPECT_EQ(test->speed(), a.speedBefore);
        EXPECT_EQ(test->callNumber(), static_cast<int>(i) + 1);
        // Each call is played as the drillSequence of the call at the speed held before its
        // answer.
        EXPECT_EQ(sound.played.back(), drillSequence(a.call, a.speedBefore).samples);
        EXPECT_FALSE(test->repeat()) << "not while the call sounds";
        playOut();
        if (a.f6) {
            EXPECT_TRUE(test->repeat());
            // One play per call so far, plus the repeat, gives i + 2 plays.
            EXPECT_EQ(sound.played.size(), i + 2) << "played once more";
            playOut();
            EXPECT_FALSE(test->repeat()) << "once per call";
        }
        test->answer(a.typed);
        total += a.points;
        EXPECT_EQ(test->results().back().points, a.points);
        EXPECT_EQ(test->score(), total);
    }
    EXPECT_EQ(test->state(), SpeedTest::State::Finished);
    EXPECT_EQ(finished, 1);
    // The peak is the highest speed answered right: 110 was reached, but its call was wrong.
    EXPECT_EQ(test->peakSpeed(), 105) << "110 was answered wrong";
    ASSERT_EQ(test->results().size(), std::size(answers));
    const CallResult& third = test->results()[2];
    EXPECT_EQ(third.call, "k1ab");
    EXPECT_EQ(third.answer, "k1aa");
    EXPECT_FALSE(third.right);
    EXPECT_EQ(third.speed, 110);
    EXPECT_TRUE(test->results()[3].repeated);
    // The upper-case answer is stored in lower case and still counts as right.
    EXPECT_EQ(test->results()[5].answer, "vk2aa");
    EXPECT_TRUE(test->results()[5].right);
}

// An answer before the call plays is dropped. One while it plays stops the sound and is scored. A
// second one before the next call is dropped.
TEST_F(SpeedTestRun, EnterWhileTheCallSoundsStopsItAndEnterBetweenCallsCountsNothing) {
    test->start({"dl1abc", "g4xyz"});
    test->answer("dl1abc");
    EXPECT_TRUE(test->results().empty()) << "before the call has sounded";
    waitForCall(SpeedTest::kStartDelayMs);
    test->answer("dl1abc");
    EXPECT_FALSE(sound.running) << "the call stops";
    EXPECT_EQ(test->results().size(), 1u);
    test->answer("dl1abc"); // a second Enter before the next call
    EXPECT_EQ(test->results().size(), 1u);
    waitForCall(SpeedTest::kNextCallDelayMs);
    EXPECT_EQ(test->callNumber(), 2);
}

// After abort the run is Ready, no pending timer plays another call, and onFinished never fires. A
// new start then begins at score 0, with no results and at the start speed.
TEST_F(SpeedTestRun, AnAbortedRunCountsNothingAndANewOneStartsAfresh) {
    test->start({"dl1abc", "g4xyz"});
    waitForCall(SpeedTest::kStartDelayMs);
    playOut();
    test->answer("dl1abc");
    test->abort();
    EXPECT_EQ(test->state(), SpeedTest::State::Ready);
    timers.advance(5000);
    EXPECT_TRUE(sound.played.size() == 1) << "no call after the abort";
    EXPECT_EQ(finished, 0);

    test->start({"k1ab"});
    EXPECT_EQ(test->score(), 0);
    EXPECT_TRUE(test->results().empty());
    EXPECT_EQ(test->speed(), settings.startSpeed);
    waitForCall(SpeedTest::kStartDelayMs);
    playOut();
    test->answer("k1ab");
    EXPECT_EQ(finished, 1);
}

TEST_F(SpeedTestRun, WithoutASoundDeviceTheRunGoesOnSilently) {
    // With play refused, the call goes straight to Answering after the start delay, and the run
    // still ends on its last answer.
    sound.refuse = true;
    test->start({"dl1abc"});
    timers.advance(SpeedTest::kStartDelayMs);
    EXPECT_EQ(test->state(), SpeedTest::State::Answering);
    test->answer("dl1abc");
    EXPECT_EQ(test->state(), SpeedTest::State::Finished);
}

} // namespace
} // namespace dittaro
