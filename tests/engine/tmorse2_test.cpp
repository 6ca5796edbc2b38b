// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/element_sequence.h"
#include "engine/tmorse2.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <numeric>
#include <string>

namespace dittaro {
namespace {

// Joins the values with single spaces and no leading blank, which gives the exact strings the
// tests compare.
std::string samplesText(const std::vector<int>& samples) {
    std::string out;
    for (int s : samples) {
        out += (out.empty() ? "" : " ") + std::to_string(s);
    }
    return out;
}

// Sums the absolute millisecond values of a timing list by joining it to text and letting
// timingTextTotalMs add it up. totalMs() is checked against this.
long long sumOfMagnitudes(const std::vector<std::string>& timingList) {
    return timingTextTotalMs(joinTimingList(timingList));
}

TEST(TMorse2Table, StandardEntryAt60Bpm) {
    TMorse2 morse;
    // Entry 12 is the 60 BpM row. At the default 8000 Hz, 100 ms is 800 samples, and silences are
    // stored negative.
    const TMorseSpeed2& e = morse.standardTable()[12];
    EXPECT_EQ(e.dot.ms, 100);
    EXPECT_EQ(e.dash.ms, 300);
    EXPECT_EQ(e.elementGap.ms, 100);
    EXPECT_EQ(e.characterGap.ms, 300);
    EXPECT_EQ(e.wordGap[0].ms, 700);
    // The word gaps are multiples of the 700 ms gap: entry 4 is five of them, 3500.
    EXPECT_EQ(e.wordGap[4].ms, 3500);
    // 300 ms is 2400 samples and 700 ms is 5600, with the gaps negative.
    EXPECT_EQ(samplesText({e.dot.samples, e.dash.samples, e.elementGap.samples,
                           e.characterGap.samples, e.wordGap[0].samples}),
              "800 2400 -800 -2400 -5600");
    EXPECT_EQ(e.dot.token, "+100");
    EXPECT_EQ(e.characterGap.token, "-300");
}

TEST(TMorse2Table, RatiosShiftDotAndDash) {
    const struct {
        double ratio;
        int dot, dash;
    } cases[] = {{3, 100, 300}, {3.5, 89, 311}, {4, 80, 320}, {3.2, 100, 300}, {4.2, 80, 320}};
    TMorse2 morse;
    for (const auto& c : cases) {
        morse.setRatio(c.ratio);
        const TMorseSpeed2& e = morse.standardTable()[12];
        EXPECT_EQ(e.dot.ms, c.dot) << c.ratio;
        EXPECT_EQ(e.dash.ms, c.dash) << c.ratio;
        EXPECT_EQ(e.elementGap.ms, 100) << c.ratio;
    }
}

TEST(TMorse2Table, FarnsworthStretchesOnlyTheGaps) {
    TMorse2 morse;
    morse.setFarnsworthSpeed(100);
    // Elements keep the 100 BpM unit of 60 ms. The gaps use a stretched unit of 165 ms: a
    // character gap of 3 × 165 = 495 and a word gap of 7 × 165 = 1155.
    const TMorseSpeed2& e = morse.farnsworthTable()[12];
    EXPECT_EQ(e.dot.ms, 60);
    EXPECT_EQ(e.dash.ms, 180);
    EXPECT_EQ(e.elementGap.ms, 60);
    EXPECT_EQ(e.characterGap.ms, 495);
    EXPECT_EQ(e.wordGap[0].ms, 1155);
    EXPECT_EQ(e.wordGap[1].ms, 2310);
    // At the character speed itself and above it, Farnsworth is the standard timing.
    EXPECT_EQ(morse.farnsworthTable()[20].characterGap.ms, 180);
    EXPECT_EQ(morse.farnsworthTable()[30].dot.ms, morse.standardTable()[30].dot.ms);
}

TEST(TMorse2Table, SampleRateScalesTheSampleCounts) {
    TMorse2 morse(44100);
    const TMorseSpeed2& e = morse.standardTable()[12];
    // At 44100 Hz, 100 ms is 4410 samples and 700 ms is 30870.
    EXPECT_EQ(e.dot.samples, 4410);
    EXPECT_EQ(e.wordGap[0].samples, -30870);
    // A sample rate of 100 falls back to 8000.
    EXPECT_EQ(TMorse2(100).sampleRate(), 8000);
}

TEST(TMorse2Settings, ClampAndRound) {
    TMorse2 morse;
    EXPECT_EQ(morse.speed(), 40);
    EXPECT_EQ(morse.characterSpeed(), 80);
    EXPECT_EQ(morse.farnsworthSpeed(), 60);
    const struct {
        int bpm, expected;
    } speeds[] = {{10, 40}, {42, 40}, {43, 45}, {60, 60}, {899, 900}, {5000, 900}};
    for (const auto& c : speeds) {
        morse.setSpeed(c.bpm);
        EXPECT_EQ(morse.speed(), c.expected) << c.bpm;
    }
    morse.setCharacterSpeed(1234);
    // Character speed is only snapped here: 1234 becomes 1230 with no clamp to 900.
    EXPECT_EQ(morse.characterSpeed(), 1230);
    morse.setFarnsworthSpeed(10);
    // Farnsworth speed is clamped to 60..900.
    EXPECT_EQ(morse.farnsworthSpeed(), 60);
    morse.setFarnsworthSpeed(1000);
    EXPECT_EQ(morse.farnsworthSpeed(), 900);
}

class TMorse2Conversions : public testing::Test {
protected:
    // Every conversion test starts at 60 BpM.
    TMorse2Conversions() { morse.setSpeed(60); }
    TMorse2 morse;
};

TEST_F(TMorse2Conversions, GroupsWithTheNormalGap) {
    morse.groups() = {"ab", "e"};
    ASSERT_TRUE(morse.convertGroups(0));
    EXPECT_EQ(joinTimingList(morse.timingList()),
              "-1500 +100 -100 +300 -300 +300 -100 +100 -100 +100 -100 +100 -700 +100 -700");
    // 1500 ms at 8000 Hz is 12000 samples.
    EXPECT_EQ(morse.sampleList().front(), -12000);
    EXPECT_EQ(morse.sampleList().size(), morse.timingList().size());
    EXPECT_EQ(morse.totalMs(), sumOfMagnitudes(morse.timingList()));
}

TEST_F(TMorse2Conversions, GroupGapNeverShorterThanAWordGap) {
    // At 40 BpM the unit is 150 ms, so the word gap is 7 × 150 = 1050 ms.
    morse.setSpeed(40); // word gap 1050 ms
    morse.groups() = {"e"};
    const struct {
        int choice;
        const char* gap;
    } cases[] = {{0, "-1050"}, {1, "-1050"},   {2, "-1050"}, {3, "-1500"},
                 {4, "-2000"}, {12, "-10000"}, {13, "-1050"}};
    for (const auto& c : cases) {
        ASSERT_TRUE(morse.convertGroups(c.choice));
        EXPECT_EQ(morse.timingList().back(), c.gap) << c.choice;
    }
    // The last choice, 13, gives 1050 ms, which is 8400 samples.
    EXPECT_EQ(morse.sampleList().back(), -8400);
}

TEST_F(TMorse2Conversions, GroupsSkipCharactersWithoutCode) {
    morse.groups() = {"e<"};
    ASSERT_TRUE(morse.convertGroups(0));
    // '<' has no code, so nothing at all is sent for it, not even a gap.
    EXPECT_EQ(joinTimingList(morse.timingList()), "-1500 +100 -700");
}

TEST_F(TMorse2Conversions, GroupsUseTheFarnsworthTableWhenOn) {
    morse.setFarnsworthSpeed(100);
    morse.setFarnsworth(true);
    morse.groups() = {"ee"};
    ASSERT_TRUE(morse.convertGroups(0));
    // Both dots use the 60 ms element. The gap between them is the stretched 495 ms, and the group
    // ends with 1155.
    EXPECT_EQ(joinTimingList(morse.timingList()), "-1500 +60 -495 +60 -1155");
}

TEST_F(TMorse2Conversions, EmptyGroupListChangesNothing) {
    morse.groups() = {"e"};
    ASSERT_TRUE(morse.convertGroups(0));
    const auto before = morse.timingList();
    morse.groups().clear();
    // All three conversions report failure on an empty group list and leave the last timing list
    // as it was.
    EXPECT_FALSE(morse.convertGroups(0));
    EXPECT_FALSE(morse.convertRandomTexts(0));
    EXPECT_FALSE(morse.convertExamText());
    EXPECT_EQ(morse.timingList(), before);
}

TEST_F(TMorse2Conversions, RandomTextLineEndPauses) {
    // Lines of 9 and 10 characters, then the last (long) line.
    morse.groups() = {"eeeee eee", "eeeee eeee", "eeeee eeeeeeee"};
    const struct {
        int choice;
        const char* blank;
        const char* shortEnd;
        const char* longEnd;
        const char* lastEnd;
    } cases[] = {
        {0, "-700", "-1000", "-3000", "-1000"},   // no chosen word gap
        {10, "-700", "-1000", "-3000", "-1000"},  // 0.5 s is shorter than a word gap
        {11, "-1000", "-1000", "-3000", "-1000"}, // 1 s
        {1, "-2000", "-2000", "-3000", "-2000"},  // 2 s
        {4, "-5000", "-5000", "-5000", "-5000"},  // 5 s
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(morse.convertRandomTexts(c.choice));
        const auto& list = morse.timingList();
        // Line ends: find the pauses that follow the last element of each line.
        std::vector<std::string> pauses;
        for (std::size_t i = 1; i < list.size(); ++i) {
            // -100 and -300 are the element and character gaps at 60 BpM. Everything else negative
            // after the opening silence is a blank or a line end, which gives two per line and six
            // in all.
            if (list[i][0] == '-' && list[i] != "-100" && list[i] != "-300") {
                pauses.push_back(list[i]);
            }
        }
        ASSERT_EQ(pauses.size(), 6u) << c.choice;
        EXPECT_EQ(pauses[0], c.blank) << c.choice;
        EXPECT_EQ(pauses[1], c.shortEnd) << c.choice;
        EXPECT_EQ(pauses[3], c.longEnd) << c.choice;
        EXPECT_EQ(pauses[5], c.lastEnd) << c.choice;
        EXPECT_EQ(morse.totalMs(), sumOfMagnitudes(list)) << c.choice;
        EXPECT_EQ(morse.sampleList().size(), list.size());
    }
}

TEST_F(TMorse2Conversions, RandomTextLinesAreTrimmed) {
    morse.groups() = {"  ee  "};
    ASSERT_TRUE(morse.convertRandomTexts(0));
    // The blanks at both ends are dropped, so the list holds just two dots and the 1000 ms line
    // end.
    EXPECT_EQ(joinTimingList(morse.timingList()), "-1500 +100 -300 +100 -1000");
}

TEST_F(TMorse2Conversions, ExamTextPauseAndTotal) {
    morse.setFarnsworth(true); // the exam always uses the standard table
    morse.setFarnsworthSpeed(200);
    morse.groups() = {"e<t e", "t"};
    ASSERT_TRUE(morse.convertExamText());
    // Dots stay at 100 ms although Farnsworth is on. The '<' between e and t shows as a 1000 ms
    // pause in place of the 300 ms character gap, and each line ends with 2000 ms.
    EXPECT_EQ(joinTimingList(morse.timingList()),
              "-1500 +100 -1000 +300 -700 +100 -2000 +300 -2000");
    // Neither the leading 1500 ms nor the pause after the last line count.
    EXPECT_EQ(morse.totalMs(), 100 + 1000 + 300 + 700 + 100 + 2000 + 300);
}

TEST_F(TMorse2Conversions, KeyboardStringBuildsSamplesOnly) {
    morse.groups() = {"x"};
    ASSERT_TRUE(morse.convertGroups(0));
    const auto timing = morse.timingList();
    // convertString returns the total in milliseconds and fills only the sample list. Two blanks
    // give one 700 ms word gap, and the trailing 300 ms is counted.
    EXPECT_EQ(morse.convertString("ee  e"), 100 + 300 + 100 + 700 + 100 + 300);
    EXPECT_EQ(samplesText(morse.sampleList()), "800 -2400 800 -5600 800 -2400");
    // The timing list from convertGroups is untouched.
    EXPECT_EQ(morse.timingList(), timing);
    EXPECT_EQ(morse.convertString("e "), 100 + 700);
    EXPECT_EQ(samplesText(morse.sampleList()), "800 -5600");
    // An empty string returns 0 and keeps the previous sample list.
    EXPECT_EQ(morse.convertString(""), 0);
    EXPECT_EQ(samplesText(morse.sampleList()), "800 -5600");
}

TEST(TMorse2CharacterSequence, SingleCharacterAndSequences) {
    TMorse2 morse;
    morse.setCharacterSpeed(100); // 20 WpM, unit 60 ms
    morse.setSpeed(40);           // the speed does not matter here
    // At a 60 ms unit, a dot is 480 samples and a dash 1440. 'k' is a dash, a dot and a dash,
    // framed by -560 and -1600.
    EXPECT_EQ(samplesText(morse.buildCharacterSequence("k")), "-560 1440 -480 480 -480 1440 -1600");
    // Word gap x 1 after every character but the last, x 2 for a blank.
    EXPECT_EQ(samplesText(morse.buildCharacterSequence("e t")), "-560 480 -3360 -6720 1440 -1600");
    // A character without code leaves only the framing silences.
    EXPECT_EQ(samplesText(morse.buildCharacterSequence("<")), "-560 -1600");
}

TEST(TMorse2CharacterSequence, OutOfTableCharacterSpeedIsHeldInside) {
    TMorse2 morse;
    // These speeds lie below and above the table, yet each gives silence, one tone and silence.
    for (int bpm : {0, 3, 2000}) {
        morse.setCharacterSpeed(bpm);
        const auto samples = morse.buildCharacterSequence("e");
        ASSERT_EQ(samples.size(), 3u) << bpm;
        EXPECT_GT(samples[1], 0) << bpm;
    }
}

TEST(TMorse2PlainCode, IsThePlainTable) {
    // plainCodeOf must agree with plainCode for a byte above 127 and for '_'.
    EXPECT_EQ(TMorse2::plainCodeOf(0xC4), plainCode(0xC4));
    EXPECT_EQ(TMorse2::plainCodeOf('_'), plainCode('_'));
}

} // namespace
} // namespace dittaro
