// SPDX-License-Identifier: GPL-3.0-or-later
#include "keying/keyer_table.h"
#include "keying_rig.h"

#include <gtest/gtest.h>

namespace dittaro::test {
namespace {

TEST(KeyerTable, RoundsHalvesToEven) {
    const struct {
        int bpm, dot, dash, wordGap, dotPeriod, dashPeriod, wordWait;
    } cases[] = {
        {160, 38, 112, 262, 75, 150, 244},  {80, 75, 225, 525, 150, 300, 488},
        {100, 60, 180, 420, 120, 240, 390}, {40, 150, 450, 1050, 300, 600, 975},
        {200, 30, 90, 210, 60, 120, 195},
    };
    for (const auto& c : cases) {
        const KeyerTiming& t = keyerTiming(keyerIdFromBpm(c.bpm));
        EXPECT_EQ(t.dot, c.dot) << c.bpm;
        EXPECT_EQ(t.dash, c.dash) << c.bpm;
        EXPECT_EQ(t.elementGap, c.dot) << c.bpm;
        EXPECT_EQ(t.letterGap, c.dash) << c.bpm;
        EXPECT_EQ(t.wordGap, c.wordGap) << c.bpm;
        EXPECT_EQ(t.dotPeriod, c.dotPeriod) << c.bpm;
        EXPECT_EQ(t.dashPeriod, c.dashPeriod) << c.bpm;
        EXPECT_EQ(t.wordWait, c.wordWait) << c.bpm;
    }
    const KeyerTiming& t = keyerTiming(keyerIdFromBpm(160));
    EXPECT_EQ(t.dotWithGapToken, "+38-38");
    EXPECT_EQ(t.dashWithGapToken, "+112-38");
    EXPECT_EQ(t.letterGapToken, "-112");
    EXPECT_EQ(t.wordGapToken, "-262");
    // Every ID has its entry, the ends included.
    EXPECT_EQ(keyerTiming(0).dot, 300);
    EXPECT_EQ(keyerTiming(36).dash, 90);
}

struct KeyerCase {
    const char* name;
    int bpm;
    MemoryMode memory;
    const char* script;
    Tones tones;
};

class KeyerGestures : public testing::TestWithParam<KeyerCase> {};

TEST_P(KeyerGestures, SoundTheTableLengths) {
    const KeyerCase& c = GetParam();
    KeyingRig rig;
    KeyingSettings settings;
    settings.keyerSpeedId = keyerIdFromBpm(c.bpm);
    settings.memoryMode = c.memory;
    rig.session.enterTab(settings);
    rig.play(events(c.script, true), 2000);
    EXPECT_EQ(rig.output.tones, c.tones);
    EXPECT_TRUE(rig.session.keyerIdle());
}

INSTANTIATE_TEST_SUITE_P(
    Keyer, KeyerGestures,
    testing::Values(
        // Both paddles from idle, the dot first: strict alternation, one gap between.
        KeyerCase{"SqueezeFromIdle",
                  100,
                  MemoryMode::None,
                  "0:dot+ 0:dash+ 700:dot- 700:dash-",
                  {{0, 60}, {120, 300}, {360, 420}, {480, 660}}},
        // With both memories, letting go of both during a dash remembers both: one more dot.
        KeyerCase{"SqueezeReleasedWithBothMemories",
                  100,
                  MemoryMode::Both,
                  "0:dot+ 0:dash+ 700:dot- 700:dash-",
                  {{0, 60}, {120, 300}, {360, 420}, {480, 660}, {720, 780}}},
        KeyerCase{"DashHeldReleasedDuringADash",
                  100,
                  MemoryMode::None,
                  "0:dash+ 500:dash-",
                  {{0, 180}, {240, 420}, {480, 660}}},
        KeyerCase{"DotTappedDuringDashBothMemories",
                  100,
                  MemoryMode::Both,
                  "0:dash+ 50:dot+ 80:dot- 100:dash-",
                  {{0, 180}, {240, 300}}},
        KeyerCase{"DotTappedDuringDashNoMemory",
                  100,
                  MemoryMode::None,
                  "0:dash+ 50:dot+ 80:dot- 100:dash-",
                  {{0, 180}}},
        // "Punkt" never remembers the dash: the dot follows only while the dash is held.
        KeyerCase{"DotMemoryDashReleasedEarly",
                  100,
                  MemoryMode::Dot,
                  "0:dash+ 50:dot+ 80:dot- 100:dash-",
                  {{0, 180}}},
        KeyerCase{"DotMemoryDashStillHeld",
                  100,
                  MemoryMode::Dot,
                  "0:dash+ 50:dot+ 80:dot- 300:dash-",
                  {{0, 180}, {240, 300}}},
        KeyerCase{"DashMemoryAfterDot",
                  100,
                  MemoryMode::Dash,
                  "0:dot+ 20:dash+ 40:dash- 200:dot-",
                  {{0, 60}, {120, 300}}},
        // A memory lasts one element: a dot tapped during the first dash of three does not
        // come back after the second.
        KeyerCase{"MemoryCarriesOneElement",
                  100,
                  MemoryMode::Both,
                  "0:dash+ 50:dot+ 60:dot- 400:dash-",
                  {{0, 180}, {240, 300}, {360, 540}}},
        KeyerCase{"DotAt160", 160, MemoryMode::None, "0:dot+ 10:dot-", {{0, 38}}},
        KeyerCase{"DashAt160", 160, MemoryMode::None, "0:dash+ 10:dash-", {{0, 112}}},
        KeyerCase{"DotsAt160KeepThePeriod",
                  160,
                  MemoryMode::None,
                  "0:dot+ 200:dot-",
                  {{0, 38}, {75, 113}, {150, 188}}}),
    [](const testing::TestParamInfo<KeyerCase>& info) { return info.param.name; });

TEST(KeyerRecording, LetterOrWordGapAfterTheLetterA) {
    const struct {
        const char* script;
        const char* timing;
    } cases[] = {
        // A falls idle at 360; the word wait is 390 ms.
        {"0:dot+ 60:dash+ 61:dot- 200:dash- 749:dot+ 750:dot-", "-200+60-60+180-180+60-200"},
        {"0:dot+ 60:dash+ 61:dot- 200:dash- 751:dot+ 752:dot-", "-200+60-60+180-420+60-200"},
        {"0:dot+ 60:dash+ 61:dot- 200:dash-", "-200+60-60+180-200"},
    };
    for (const auto& c : cases) {
        KeyingSettings settings;
        settings.keyerSpeedId = keyerIdFromBpm(100);
        settings.memoryMode = MemoryMode::Dot;
        EXPECT_EQ(simulateKeying(settings, events(c.script, true)).timingText, c.timing)
            << c.script;
    }
}

TEST(KeyerDecoding, DecodesWhenIdleAndAddsTheWordSpace) {
    const struct {
        const char* script;
        const char* text;
    } cases[] = {
        {"0:dot+ 60:dash+ 61:dot- 200:dash- 800:dash+ 810:dash-", "a t "},
        {"0:dot+ 60:dash+ 61:dot- 200:dash- 700:dash+ 710:dash-", "at "},
        // Nine dots in one character: the first eight count.
        {"0:dot+ 1000:dot-", "[hh] "},
        // .-.- is the umlaut, shown in its lower-case Windows-1252 form.
        {"0:dot+ 0:dash+ 500:dot- 500:dash-", "\xE4 "},
    };
    for (const auto& c : cases) {
        KeyingSettings settings;
        settings.keyerSpeedId = keyerIdFromBpm(100);
        settings.memoryMode = MemoryMode::Dot;
        settings.mode = KeyingMode::Decoding;
        EXPECT_EQ(simulateKeying(settings, events(c.script, true)).decoded, c.text) << c.script;
    }
}

TEST(KeyerInputs, EventsOutsideTheTabOrDuringAReplayAreDropped) {
    KeyingRig rig;
    KeyingSettings settings;
    settings.keyerSpeedId = keyerIdFromBpm(100);
    rig.session.paddle(Paddle::Dot, true);
    rig.timers.advance(200);
    EXPECT_TRUE(rig.output.tones.empty());

    rig.session.enterTab(settings);
    rig.session.setInputEnabled(false);
    rig.session.paddle(Paddle::Dot, true);
    rig.timers.advance(200);
    EXPECT_TRUE(rig.output.tones.empty());

    // A paddle held while the tab is left cannot be let go any more: it counts as released.
    rig.session.setInputEnabled(true);
    rig.session.paddle(Paddle::Dash, true);
    rig.timers.advance(100);
    rig.session.leaveTab();
    rig.timers.advance(2000);
    EXPECT_EQ(rig.output.tones, (Tones{{400, 580}}));
    EXPECT_TRUE(rig.session.keyerIdle());
}

TEST(KeyerInputs, RtsFollowsEveryTone) {
    KeyingRig rig;
    KeyingSettings settings;
    settings.keyerSpeedId = keyerIdFromBpm(100);
    rig.session.enterTab(settings);
    rig.play(events("0:dot+ 200:dot-", true), 500);
    EXPECT_EQ(rig.output.transmitter, (std::vector<bool>{true, false, true, false}));
}

// The sidetone learns an element's end when it starts, so a timer thread that runs late
// cannot stretch the tone; the transmitter line still waits for the timer.
TEST(KeyerInputs, TheToneEndComesWithItsStart) {
    KeyingRig rig;
    KeyingSettings settings;
    settings.keyerSpeedId = keyerIdFromBpm(100);
    rig.session.enterTab(settings);
    rig.session.paddle(Paddle::Dash, true);
    EXPECT_EQ(rig.output.tones, (Tones{{0, 180}}));
    EXPECT_EQ(rig.output.transmitter, (std::vector<bool>{true}));
    rig.session.paddle(Paddle::Dash, false);
    rig.timers.advance(180);
    EXPECT_EQ(rig.output.transmitter, (std::vector<bool>{true, false}));
}

// The timer thread stays awake for the element ends, whose lateness is heard, and for nothing
// else: once the keyer has fallen idle it may sleep as long as it likes.
TEST(KeyerInputs, OnlyTheElementsKeepTheTimerThreadAwake) {
    KeyingRig rig;
    KeyingSettings settings;
    settings.keyerSpeedId = keyerIdFromBpm(100);
    rig.session.enterTab(settings);
    rig.timers.advance(5000);
    EXPECT_FALSE(rig.timers.exactPending());
    rig.session.paddle(Paddle::Dot, true);
    EXPECT_TRUE(rig.timers.exactPending());
    rig.timers.advance(100); // within the dot (its element lasts 120 ms)
    rig.session.paddle(Paddle::Dot, false);
    EXPECT_TRUE(rig.timers.exactPending());
    rig.timers.advance(140); // past its end
    EXPECT_FALSE(rig.timers.exactPending());
}

} // namespace
} // namespace dittaro::test
