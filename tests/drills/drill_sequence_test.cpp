// SPDX-License-Identifier: GPL-3.0-or-later
// A drill's text at any speed: the element lengths of the sample list, and the tone the drill
// plays measured in what it hands the output, element for element.

#include "drills/drill_sequence.h"
#include "drills/drill_tone.h"
#include "engine/fake_audio_output.h"
#include "engine/morse_code.h"
#include "support/tone_spans.h"

#include <cmath>
#include <gtest/gtest.h>

namespace dittaro {
namespace {

TEST(DrillSequence, ElementsAreTheNearestMillisecondsOfTheSpeedsUnit) {
    struct Case {
        int bpm;
        DrillElementMs ms;
    };
    const Case cases[] = {
        {40, {150, 450, 150, 450, 1050}}, {60, {100, 300, 100, 300, 700}},
        {123, {49, 146, 49, 146, 341}}, // 48.78, 146.34, 341.46
        {150, {40, 120, 40, 120, 280}},   {333, {18, 54, 18, 54, 126}},
        {900, {7, 20, 7, 20, 47}}, // 6.67, 20, 46.67
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bpm);
        const DrillElementMs ms = drillElementMs(c.bpm);
        EXPECT_EQ(ms.dot, c.ms.dot);
        EXPECT_EQ(ms.dash, c.ms.dash);
        EXPECT_EQ(ms.elementGap, c.ms.elementGap);
        EXPECT_EQ(ms.characterGap, c.ms.characterGap);
        EXPECT_EQ(ms.wordGap, c.ms.wordGap);
    }
}

TEST(DrillSequence, ACallIsLeadElementsGapsAndTail) {
    // "a e" at 60 BpM: dot, gap, dash, word gap, dot; 8 samples a millisecond.
    const DrillSequence a = drillSequence("a e", 60);
    EXPECT_EQ(a.samples, (std::vector<int>{-560, 800, -800, 2400, -5600, 800, -1600}));
    EXPECT_EQ(a.lastToneEnd, 560 + 800 + 800 + 2400 + 5600 + 800);
    // Upper and lower case alike; a character without a code is left out, blanks around
    // the text are not sent.
    EXPECT_EQ(drillSequence(" DL1ABC ", 100).samples, drillSequence("dl1abc", 100).samples);
    EXPECT_EQ(drillSequence("d\x01l", 100).samples, drillSequence("dl", 100).samples);
    const DrillSequence empty = drillSequence("", 100);
    EXPECT_EQ(empty.samples, (std::vector<int>{-(70 + 200) * 8}));
    EXPECT_EQ(empty.lastToneEnd, 0);
}

TEST(DrillSequence, TextUnitsCountAsASenderKeys) {
    EXPECT_EQ(textUnits("paris"), 43) << "the standard word without its word gap";
    EXPECT_EQ(textUnits("paris paris"), 93);
    EXPECT_EQ(textUnits("e"), 1);
    EXPECT_EQ(textUnits("et"), 7);
    EXPECT_EQ(textUnits(""), 0);
}

// The drill's tone pulled as a device pulls it: every element of a call measures as the speed
// it was played at, to within a millisecond.
TEST(DrillTone, ACallMeasuresAsItsSpeedElementForElement) {
    constexpr int kVolume = 10;
    constexpr int kHardnessMs = 5;
    // The envelope rises from an element's start and falls from its end: its half-amplitude
    // points lie a third of the ramp into the rise and two thirds into the fall.
    constexpr double kRampShift = kHardnessMs * 8 / 3.0;
    const std::string call = "dl1abc";
    for (const int bpm : {60, 100, 123, 157, 250, 600}) {
        SCOPED_TRACE(bpm);
        testing::FakeAudioOutput audio;
        DrillTone tone(audio, {800, kVolume, kHardnessMs, false}, [] {});
        ASSERT_TRUE(tone.play(drillSequence(call, bpm).samples));
        const auto spans = test::toneSpans(audio.pull(audio.last(), 1 << 20), kVolume * 1000);

        std::vector<double> tones;
        std::vector<double> gaps;
        for (const char c : call) {
            const MorseElements& e = plainElements(static_cast<unsigned char>(c));
            for (int i = 0; i < e.count; ++i) {
                if (i > 0) {
                    gaps.push_back(6000.0 / bpm);
                }
                tones.push_back((e.isDash[static_cast<std::size_t>(i)] ? 18000.0 : 6000.0) / bpm);
            }
            gaps.push_back(18000.0 / bpm);
        }
        ASSERT_EQ(spans.size(), tones.size());
        for (std::size_t i = 0; i < spans.size(); ++i) {
            const double measured = (spans[i].second - spans[i].first - kRampShift) / 8.0;
            EXPECT_NEAR(measured, tones[i], 1.0) << "element " << i;
            if (i + 1 < spans.size()) {
                const double gap = (spans[i + 1].first - spans[i].second + kRampShift) / 8.0;
                EXPECT_NEAR(gap, gaps[i], 1.0) << "gap after element " << i;
            }
        }
    }
}

} // namespace
} // namespace dittaro
