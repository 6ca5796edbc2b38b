// SPDX-License-Identifier: GPL-3.0-or-later
#include "keying/character_code.h"
#include "keying/decoder_thresholds.h"
#include "keying/timing_decoder.h"
#include "keying_rig.h"

#include <gtest/gtest.h>

namespace dittaro::test {
namespace {

// At 60 bpm the unit is 100 ms, so two units are 200 and five are 500. At 70 bpm, five units are
// 30000/70 = 428.57, and the expected 428 rather than 429 shows the result is cut off, not
// rounded.
TEST(DecoderThresholds, TruncateTheUnits) {
    EXPECT_EQ(DecoderThresholds::forSpeed(60).twoUnits, 200);
    EXPECT_EQ(DecoderThresholds::forSpeed(60).fiveUnits, 500);
    EXPECT_EQ(DecoderThresholds::forSpeed(70).twoUnits, 171);
    EXPECT_EQ(DecoderThresholds::forSpeed(70).fiveUnits, 428);
}

// Each pattern is built element by element and checked three ways: back to its pattern, and as
// upper-case and lower-case text. A pattern with no known character comes back as the bracketed
// pattern itself, and the empty pattern as empty text.
TEST(ElementCode, CodesAndTheirTexts) {
    const struct {
        const char* pattern;
        const char* upper;
        const char* lower;
    } cases[] = {
        {".-", "A", "a"},
        {"...-.", "[VE]", "[ve]"},
        {".-.-", "\xC4", "\xE4"},
        {"----", "CH", "ch"},
        {".--.-.", "@", "@"},
        {"...--..", "\xDF", "\xDF"},
        {"........", "[HH]", "[hh]"},
        {"..-.-", "[ \xB7 \xB7 - \xB7 - ]", "[ \xB7 \xB7 - \xB7 - ]"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        ElementCode code;
        for (const char* e = c.pattern; *e != '\0'; ++e) {
            // A dash adds true and a dot adds false.
            code.add(*e == '-');
        }
        EXPECT_EQ(patternOf(code), c.pattern);
        EXPECT_EQ(decodeCharacter(code, LetterCase::Upper), c.upper) << c.pattern;
        EXPECT_EQ(decodeCharacter(code, LetterCase::Lower), c.lower) << c.pattern;
    }
    // After a dot and then a dash, the raw fields read code 5 and length 4, so length is not a
    // plain count of elements.
    ElementCode a;
    a.add(false);
    a.add(true);
    EXPECT_EQ(a.code, 5);
    EXPECT_EQ(a.length, 4);
}

// At 100 bpm a unit is 60 ms. Tones up to 120 ms are dots, and longer ones are dashes. A pause
// over 120 ms ends a character, and one over 300 ms also ends a word. So in the "ue" case, 50, 50
// and 150 read as u, and the 250 ms pause only separates characters. Spaces between tokens are
// allowed, and an oversized length still decodes, here as a dash.
TEST(TimingTextDecoding, DecodesAsDecodierenDoes) {
    const struct {
        const char* timing;
        int bpm;
        const char* text;
    } cases[] = {
        {"-200+60-60+180-200", 100, "a"},
        {"-200+60-600+60-200", 100, "e e"},
        // The second token is skipped when it is a pause too.
        {"-200-500+60-60+180-200", 100, "a"},
        {"-200+60-60+60-60+60-60+180-60+60-200", 100, "[ve]"},
        {"-200+60-60+180-60+60-60+180-200", 100, "\xC4"},
        {"-200 +50 -50 +50 -50 +150 -250 +50 -200", 100, "ue"},
        {"-200+60-60+60-60+180-60+60-60+180-200", 100, "[ \xB7 \xB7 - \xB7 - ]"},
        {"", 60, ""},
        {"-200", 60, ""},
        {"-200+99999999999999999999-200", 60, "t"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lowerCaseLetters(decodeTimingText(c.timing, c.bpm)), c.text) << c.timing;
    }
    // More elements than the 16-bit code holds still show as their pattern.
    std::string twenty = "-200";
    for (int i = 0; i < 20; ++i) {
        twenty += "+60-60";
    }
    twenty += "-200";
    EXPECT_EQ(decodeTimingText(twenty, 60).size(), 2 + 20 * 2 + 1);
}

struct StraightCase {
    const char* name;
    int bpm;
    const char* script;
    const char* text;
    const char* timing;
};

class StraightKey : public testing::TestWithParam<StraightCase> {};

// The software keyer is off, so the events act as a straight key. An empty timing in a case means
// only the text is checked.
TEST_P(StraightKey, MeasuresAndDecodes) {
    const StraightCase& c = GetParam();
    KeyingSettings settings;
    settings.softwareKeyer = false;
    settings.decoderBpm = c.bpm;
    settings.mode = KeyingMode::Decoding;
    const KeyingResult result = simulateKeying(settings, events(c.script, false));
    EXPECT_EQ(result.decoded, c.text);
    if (*c.timing != '\0') {
        EXPECT_EQ(result.timingText, c.timing);
    }
}

// At 60 bpm, 200 ms down is still a dot and 201 is a dash. A 200 ms pause keeps the character,
// while 201 ends it and 501 ends the word. At 70 bpm the limit is 171 ms. In the nine-element case
// the ninth dot is dropped, so the first eight make [hh].
INSTANTIATE_TEST_SUITE_P(
    Decoder, StraightKey,
    testing::Values(
        StraightCase{"KeyDownOfTwoUnitsIsADot", 60, "100:down 300:up", "e ", "-200+200-200"},
        StraightCase{"OneMoreIsADash", 60, "100:down 301:up", "t ", "-200+201-200"},
        StraightCase{"PauseOfTwoUnitsKeepsTheCharacter", 60, "100:down 150:up 350:down 400:up",
                     "i ", "-200+50-200+50-200"},
        StraightCase{"OneMoreEndsIt", 60, "100:down 150:up 351:down 400:up", "ee ", ""},
        StraightCase{"FiveUnitsAndOneMoreEndAWord", 60, "100:down 150:up 651:down 700:up", "e e ",
                     "-200+50-501+49-200"},
        StraightCase{"TwoUnitsAt70", 70, "100:down 271:up", "e ", ""},
        StraightCase{"TwoUnitsAt70AndOneMore", 70, "100:down 272:up", "t ", ""},
        StraightCase{"UnknownPattern", 60,
                     "0:down 50:up 100:down 150:up 200:down 450:up 500:down 550:up 600:down "
                     "850:up",
                     "[ \xB7 \xB7 - \xB7 - ] ", ""},
        StraightCase{"NineElementsDecodeFromTheFirstEight", 60,
                     "0:down 50:up 100:down 150:up 200:down 250:up 300:down 350:up 400:down "
                     "450:up 500:down 550:up 600:down 650:up 700:down 750:up 800:down 1050:up",
                     "[hh] ", ""},
        // A contact that reports the state it is in (a bounce) is not a new element.
        StraightCase{"RepeatedReportsAreOneElement", 60, "100:down 110:down 300:up 310:up", "e ",
                     "-200+200-200"},
        // The counter stops at 3000.
        StraightCase{"LongPausesSaturate", 60, "0:down 50:up 5050:down 5100:up", "e e ",
                     "-200+50-3000+50-200"}),
    [](const testing::TestParamInfo<StraightCase>& info) { return info.param.name; });

// The first key press comes before the tab is entered, and the dot paddle is pressed while the
// software keyer is off, so neither makes a tone. Only the straight key, pressed at 100 and still
// held when the tab is left 80 ms later, gives the single tone from 100 to 180.
TEST(StraightKeyInputs, OnlyWhileTheTabShowsWithTheStraightKey) {
    KeyingRig rig;
    KeyingSettings settings;
    settings.softwareKeyer = false;
    rig.session.straightKey(true);
    EXPECT_TRUE(rig.output.tones.empty());
    rig.session.enterTab(settings);
    rig.session.paddle(Paddle::Dot, true);
    rig.timers.advance(100);
    EXPECT_TRUE(rig.output.tones.empty());
    rig.session.straightKey(true);
    rig.timers.advance(80);
    // Leaving the tab with the key held lets it go.
    rig.session.leaveTab();
    // The key is released only after leaving the tab, and this adds no second tone.
    rig.session.straightKey(false);
    EXPECT_EQ(rig.output.tones, (Tones{{100, 180}}));
}

} // namespace
} // namespace dittaro::test
