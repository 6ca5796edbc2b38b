// SPDX-License-Identifier: GPL-3.0-or-later
#include "exam/exam_marking.h"
#include "exam/exam_marking_sheet.h"
#include "exam/result_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace dittaro {
namespace {

using Words = std::vector<std::string>;

// A leading or trailing blank yields an empty word at that end, and empty input is one empty word.
// CR LF counts as one separator. The character count leaves out blanks and line breaks: a, b, c
// and d give 4.
TEST(ExamMarkingWords, SplitAtBlankRunsAndLineBreaksKeepingEmptyEnds) {
    EXPECT_EQ(markingWords("abc  def\r\nghi"), (Words{"abc", "def", "ghi"}));
    EXPECT_EQ(markingWords(" abc def "), (Words{"", "abc", "def", ""}));
    EXPECT_EQ(markingWords(""), (Words{""}));
    EXPECT_EQ(markingWords("a\nb"), (Words{"a", "b"}));
    EXPECT_EQ(markingCharacterCount(" ab c\r\nd "), 4);
}

// A swapped pair counts as two and each extra or missing letter as one, as "abcde" against "abc"
// shows. "Abc" against "abd" gives 2 because case is ignored only when the whole words match apart
// from case.
TEST(ExamMarkingWords, DistanceIgnoresCaseOnlyForWholeWords) {
    struct Case {
        const char* a;
        const char* b;
        int distance;
    };
    const Case cases[] = {
        {"paris", "paris", 0}, {"paris", "PaRiS", 0}, {"paris", "parsi", 2},
        {"abc", "abcde", 2},   {"", "abc", 3},        {"Abc", "abd", 2}, // case counts here
        {"\xE4x", "\xC4x", 0},                                           // ä and Ä
    };
    for (const Case& c : cases) {
        EXPECT_EQ(wordDistance(c.a, c.b), c.distance) << c.a << " / " << c.b;
    }
}

TEST(ExamMarking, OneWrongLetterInThreeGroups) {
    // Three groups of five give 15 characters, and one wrong letter is 1/15 = 6.67 %, shown with
    // one decimal and the given separator. The wrong word starts at offset 6, after "abcde ", and
    // the rewritten exam text gains a trailing blank.
    const ExamMarking m = markExam("abcde fghij klmno", "abcde fghix klmno");
    ASSERT_FALSE(m.wordCountDiffers);
    EXPECT_EQ(m.characters, 15);
    EXPECT_EQ(m.wordErrors(), 1);
    EXPECT_EQ(m.characterErrors, 1);
    EXPECT_EQ(m.shownErrors(), 1);
    EXPECT_EQ(m.percentage(","), "6,7 %");
    EXPECT_EQ(m.percentage("."), "6.7 %");
    ASSERT_EQ(m.wrongWords.size(), 1u);
    EXPECT_EQ(m.wrongWords[0].offset, 6u);
    EXPECT_EQ(m.wrongWords[0].length, 5u);
    EXPECT_EQ(m.examText, "abcde fghij klmno ");
}

TEST(ExamMarking, LongerTypedWordPadsTheExamWordAndKeepsTheTextsAligned) {
    // The exam word "cd" is padded to the five letters of "cdxyz", so "ef" sits at offset 9 in
    // both rewritten texts. The three errors are x, y and z.
    const ExamMarking m = markExam("ab cd ef", "ab cdxyz ef");
    EXPECT_EQ(m.examWords, (Words{"ab", "cd   ", "ef"}));
    EXPECT_EQ(m.typedWords, (Words{"ab", "cdxyz", "ef"}));
    EXPECT_EQ(m.examText, "ab cd    ef ");
    EXPECT_EQ(m.typedText, "ab cdxyz ef ");
    ASSERT_EQ(m.wrongWords.size(), 1u);
    EXPECT_EQ(m.wrongWords[0].offset, 3u);
    EXPECT_EQ(m.wrongWords[0].length, 5u);
    EXPECT_EQ(m.typedText.substr(3, 5), "cdxyz");
    EXPECT_EQ(m.examText.substr(9, 2), "ef");
    EXPECT_EQ(m.typedText.substr(9, 2), "ef");
    EXPECT_EQ(m.characterErrors, 3);

    // A shorter typed word is padded in turn; the blanks are no errors.
    const ExamMarking shorter = markExam("abcde", "ab");
    EXPECT_EQ(shorter.typedWords, (Words{"ab   "}));
    // The three errors are the c, d and e of the exam word, which have no typed letter.
    EXPECT_EQ(shorter.characterErrors, 3);
}

TEST(ExamMarking, DifferingWordCountsMarkNothing) {
    // Two words against three: nothing is marked and the texts are not rewritten.
    const ExamMarking m = markExam("abc def", "abc def ghi");
    EXPECT_TRUE(m.wordCountDiffers);
    EXPECT_TRUE(m.wrongWords.empty());
    EXPECT_TRUE(m.examText.empty());
    EXPECT_EQ(m.characterErrors, 0);
}

TEST(ExamMarking, MarkingTheRewrittenTextsAgainGivesTheSameCounts) {
    const ExamMarking first = markExam("abcde fghij kl", "abcde fgh klmnop");
    // Runs of padding blanks split like a single blank, so the padded texts give the same three
    // words and the same figures.
    const ExamMarking second = markExam(first.examText, first.typedText);
    ASSERT_FALSE(second.wordCountDiffers);
    EXPECT_EQ(second.characters, first.characters);
    EXPECT_EQ(second.characterErrors, first.characterErrors);
    EXPECT_EQ(second.wordErrors(), first.wordErrors());
    // The blank after the last word is no word of its own: marking again rewrites the texts
    // as they are, and a word typed after it makes the counts differ.
    EXPECT_EQ(second.examWords.size(), 3u);
    EXPECT_EQ(second.examText, first.examText);
    EXPECT_EQ(second.typedText, first.typedText);
    // Text appended right after the trailing blank becomes a fourth word.
    EXPECT_TRUE(markExam(first.examText, first.typedText + "xyz").wordCountDiffers);
}

TEST(ExamMarking, WithoutCharactersThereAreNoErrorsAndNoDivision) {
    const ExamMarking empty = markExam("", "");
    EXPECT_EQ(empty.characters, 0);
    EXPECT_EQ(empty.shownErrors(), 0);
    EXPECT_EQ(empty.percentage(","), "0,0 %");
    // "" and "abc" are one word each, so the counts match. With zero exam characters, the error
    // count is 0 and the percentage is fixed at 0,0 % rather than divided.
    const ExamMarking typed = markExam("", "abc");
    EXPECT_EQ(typed.characters, 0);
    EXPECT_EQ(typed.shownErrors(), 0);
    EXPECT_EQ(typed.percentage(","), "0,0 %");
}

TEST(ExamMarking, NoErrorsForEqualTexts) {
    const ExamMarking m = markExam("cq cq de dl1abc", "cq cq de dl1abc");
    EXPECT_EQ(m.wordErrors(), 0);
    EXPECT_EQ(m.percentage(","), "0,0 %");
}

// 1 January 2026, 10:00:00 and the days around it.
constexpr double kNewYear = 46023.0;

// Builds the nine result lines in file order: start time, first name, speed, exam text, end time,
// surname, typed text, save time, call sign. The texts' mixed case and outer blanks check that the
// sheet lowercases and trims them.
std::vector<std::string> resultWith(const std::string& start, const std::string& end,
                                    const std::string& save) {
    return {start, "Anna", "80", " CQ Test ", end, "Muster", "cq tESt ", save, "DL1ABC"};
}

// The caller supplies the month names from which startDate is built.
const MonthAbbreviations kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

TEST(ExamMarkingSheet, ShowsTheCandidateTimesAndTexts) {
    // 10/24 of a day is 10:00:00, 5/1440 is five minutes, and 7/1440 + 30/86400 is 7 min 30 s. The
    // save time is written with '.' and the others with ',', and both must parse. timeToSaving
    // runs from the end time, so it is 2 min 30 s.
    const auto sheet = markingSheet(
        resultWith(formatTimeStamp(kNewYear + 10.0 / 24, ','),
                   formatTimeStamp(kNewYear + 10.0 / 24 + 5.0 / 1440, ','),
                   formatTimeStamp(kNewYear + 10.0 / 24 + 7.0 / 1440 + 30.0 / 86400, '.')),
        kMonths);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->candidate, "Anna Muster");
    EXPECT_EQ(sheet->callSign, "DL1ABC");
    EXPECT_EQ(sheet->speed, "80");
    EXPECT_EQ(sheet->startTime, "01.01.2026 10:00:00");
    EXPECT_EQ(sheet->endTime, "01.01.2026 10:05:00");
    EXPECT_EQ(sheet->saveTime, "01.01.2026 10:07:30");
    EXPECT_EQ(sheet->startDate, "1. Jan 2026");
    EXPECT_EQ(sheet->startClock, "10:00:00");
    EXPECT_EQ(sheet->endClock, "10:05:00");
    EXPECT_EQ(sheet->saveClock, "10:07:30");
    EXPECT_EQ(sheet->playingTime, "00:05:00");
    EXPECT_EQ(sheet->timeToSaving, "00:02:30");
    EXPECT_EQ(sheet->examText, "cq test");
    EXPECT_EQ(sheet->typedText, "cq test");
}

TEST(ExamMarkingSheet, DurationsOfADayOrMoreWrap) {
    // Start to end is 1.25 days, 30 hours, shown modulo 24 hours. The save time lies 6 hours
    // before the end.
    const auto sheet = markingSheet(resultWith("46023,5", "46024,75", "46024.5"), kMonths);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->playingTime, "06:00:00");  // 30 hours
    EXPECT_EQ(sheet->timeToSaving, "06:00:00"); // saved before the end: its magnitude
    EXPECT_EQ(sheet->startDate, "1. Jan 2026");
}

TEST(ExamMarkingSheet, TimeStampsThatAreNoNumbersStandAsTheyAre) {
    // Each of these stands unchanged: a word, a value too large for a date and, in the loop, nan,
    // inf, a negative number and an empty line. Every field derived from such a time stays empty.
    const auto sheet = markingSheet(resultWith("gestern", "46023.5", "1e300"), kMonths);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->startTime, "gestern");
    EXPECT_EQ(sheet->startDate, "");
    EXPECT_EQ(sheet->startClock, "");
    EXPECT_EQ(sheet->endTime, "01.01.2026 12:00:00");
    EXPECT_EQ(sheet->saveTime, "1e300");
    EXPECT_EQ(sheet->playingTime, "");
    EXPECT_EQ(sheet->timeToSaving, "");
    for (const char* odd : {"nan", "inf", "-5", ""}) {
        EXPECT_EQ(markingSheet(resultWith(odd, odd, odd), kMonths)->startTime, odd);
    }
}

TEST(ExamMarkingSheet, FewerThanNineLinesAreNoResult) {
    // Eight lines are already too few, and an empty list gives no sheet either.
    std::vector<std::string> lines = resultWith("1", "2", "3");
    lines.pop_back();
    EXPECT_FALSE(markingSheet(lines, kMonths));
    EXPECT_FALSE(markingSheet({}, kMonths));
}

TEST(ExamMarkingSheet, ClockRoundsToTheMillisecondAndCarriesIntoTheNextDay) {
    // 1e-10 of a day is about 0.009 ms, which rounds to the millisecond at midnight. The clock
    // therefore carries to day 1, month 1, hour 0 instead of showing 23:59:59.999 of the previous
    // day.
    const auto late = civilDateTime(kNewYear - 0.0000000001);
    ASSERT_TRUE(late);
    EXPECT_EQ(late->day, 1);
    EXPECT_EQ(late->month, 1);
    EXPECT_EQ(late->hour, 0);
    const auto leap = civilDateTime(45351.25); // 29 February 2024, 06:00
    ASSERT_TRUE(leap);
    EXPECT_EQ(leap->day, 29);
    EXPECT_EQ(leap->month, 2);
    EXPECT_EQ(leap->hour, 6);
}

TEST(ExamMarkingSheet, BaseNameEndsBeforeTheFirstDot) {
    // The directory is dropped and the name is cut at its first dot, not its last, so a name with
    // two suffixes loses both.
    EXPECT_EQ(resultBaseName("Pruefung_dl1abc.2026.txt"), "Pruefung_dl1abc");
    EXPECT_EQ(resultBaseName("/home/x/texte/result.txt"), "result");
    EXPECT_EQ(resultBaseName("noextension"), "noextension");
}

} // namespace
} // namespace dittaro
