// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/cp1252.h"
#include "exam/exam_marking.h"
#include "exam/exam_report.h"
#include "exam/pdf/pdf_units.h"
#include "pdf/parsed_pdf.h"
#include "support/command_run.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace dittaro {
namespace {

namespace fs = std::filesystem;
using test::runCommand;
using ::testing::HasSubstr;
using ::testing::Not;
using Lines = std::vector<std::vector<std::string>>;

// Logo file under the build tree's dist/data folder; report() puts it on every report, and the
// full-report test looks for an image object in the written file.
const fs::path kLogo = fs::path(DITTARO_BINARY_DIR) / "dist/data/VKX-Logo 15mm mit Schatten";

// Wraps a path in single quotes so the shell behind runCommand keeps it as one argument even when
// it holds blanks.
std::string quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

// reportLines fills lines greedily and moves a word that does not fit to a new line. A word longer
// than any line is never cut; it gets a line of its own.
TEST(ExamReportLines, WordsWrapAtEightyFourCharacters) {
    const std::string w84(84, 'a');
    const std::string w85(85, 'b');
    // w84 fills the first line's 84 characters exactly, so "x" has to start the second line.
    EXPECT_EQ(reportLines({w84, "x"}), (Lines{{w84}, {"x"}}));
    // An 85-character word is too long for the first line but is kept whole.
    EXPECT_EQ(reportLines({w85}), (Lines{{w85}}));
    EXPECT_EQ(reportLines({"x", w85, "y"}), (Lines{{"x"}, {w85}, {"y"}}));
    EXPECT_EQ(reportLines({"x", w84, w84}), (Lines{{"x"}, {w84}, {w84}}));
    // The first line holds 84 characters, the following ones 85.
    const std::string w41(41, 'c');
    // Two 41-character words with their blank take 41 + 1 + 41 = 83 characters. A third would need
    // 125, so five words fall into lines of 2, 2 and 1.
    EXPECT_EQ(reportLines({w41, w41, w41, w41, w41}), (Lines{{w41, w41}, {w41, w41}, {w41}}));
    const std::string w42(42, 'd');
    // w42 + blank + w41 = 84 just fills the first line. On the second line, w42 + blank + w42 = 85
    // still fits, and this case is what shows the later lines are one character wider.
    EXPECT_EQ(reportLines({w42, w41, w42, w42}), (Lines{{w42, w41}, {w42, w42}}));
    // An empty word still makes one line, while no words make no lines.
    EXPECT_EQ(reportLines({""}), (Lines{{""}}));
    EXPECT_EQ(reportLines({}), Lines{});
}

TEST(ExamReportComment, LongCommentsBreakBetweenWordsAndInsideOverlongOnes) {
    using Texts = std::vector<std::string>;
    EXPECT_EQ(commentLines("Kommentar: ", "gut"), Texts{"gut"});
    // With the 11-character caption, 11 + 40 + 1 + 40 = 92 is over 90, so the second word moves to
    // a new line. Without a caption, 40 + 1 + 40 = 81 fits, and adding " " + w50 would reach 132.
    const std::string w40(40, 'a');
    const std::string w50(50, 'b');
    // 90 characters a line, the caption's included.
    EXPECT_EQ(commentLines("Kommentar: ", w40 + " " + w40), (Texts{w40, w40}));
    EXPECT_EQ(commentLines("", w40 + " " + w40 + " " + w50), (Texts{w40 + " " + w40, w50}));
    // A 2000-character word with no blank is cut into pieces. The first piece gets 90 − 11 = 79
    // characters and later pieces get 90; 79 + 21 × 90 = 1969 leaves 31 for a 23rd line.
    const std::vector<std::string> split = commentLines("Kommentar: ", std::string(2000, 'k'));
    ASSERT_EQ(split.size(), 23u);
    EXPECT_EQ(split[0].size(), 79u);
    EXPECT_EQ(split[1].size(), 90u);
    // Summing the piece sizes shows that cutting neither drops nor adds a character.
    std::size_t total = 0;
    for (const std::string& line : split) {
        EXPECT_LE(line.size(), 90u);
        total += line.size();
    }
    EXPECT_EQ(total, 2000u);
}

// Each test gets a fresh folder made by mkdtemp. report() builds a report with every field filled
// from an exam text and a typed text.
class ExamReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp rewrites the trailing XXXXXX inside the buffer, so the pattern string must be
        // writable and afterwards holds the created folder's name. A null result ends the test
        // here.
        std::string pattern = (fs::temp_directory_path() / "dittaro-report-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override {
        // Owner rights are added to, not set on, the folder before it is removed.
        fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(folder_);
    }

    // markExam compares the two texts. Its word lists fill the comparison block, and its counts
    // fill three of the fields; the other values are fixed strings the tests search for in the
    // output.
    ExamReport report(const std::string& exam, const std::string& typed) {
        ExamReport r;
        r.baseName = "Pruefung_dl1abc";
        r.creator = "ZKT Dittaro - 4.0.09";
        r.logo = kLogo;
        const ExamMarking marking = markExam(exam, typed);
        r.examWords = markingWords(exam);
        r.typedWords = markingWords(typed);
        r.comparedExamWords = marking.examWords;
        r.comparedTypedWords = marking.typedWords;
        // Aggregate initialisation follows the field order: candidate first and comment last. The
        // character count, error count and percentage come from the marking, the percentage with a
        // comma as separator.
        r.fields = {"Anna M\xFCller",
                    "DL1ABC",
                    "1. Jan 2026",
                    "80 BpM",
                    "10:00:00",
                    "10:05:00",
                    "10:07:30",
                    "00:05:00",
                    "00:02:30",
                    std::to_string(marking.characters),
                    std::to_string(marking.shownErrors()),
                    marking.percentage(","),
                    ""};
        return r;
    }

    // Parses the written PDF and returns stream 2 inflated; the layout tests search it for the
    // page's text and drawing operators.
    static std::string content(const fs::path& file) {
        const test::ParsedPdf parsed = test::parsePdf(file.string());
        return test::inflated(parsed.streamData(2));
    }

    // The Td operator of a line of the given size whose top is y mm below the top margin of
    // the report's page.
    static std::string at(double y, int size) {
        // PDF y counts up from the bottom of the 841.89-point page, so a line's baseline is the
        // page height minus the font size, the 10 mm margin and y mm. For example, at(59, 10)
        // gives about 841.89 − 10 − 28.35 − 167.24 = 636.3, and x is always the 18 mm margin.
        const double top = mmToPoints(10);
        return pdfNumber(mmToPoints(18)) + " " + pdfNumber(841.89 - size - top - mmToPoints(y)) +
               " Td";
    }

    fs::path folder_;
};

TEST_F(ExamReportTest, FullReportPassesQpdfAndReadsBack) {
    // The comment holds parentheses and a backslash, which a PDF literal string must escape, plus
    // CP1252 umlauts. It is long enough to need many wrapped lines.
    const std::string comment = "Gut (sehr) \\ gepr\xFC"
                                "ft \xC4\xD6\xDC " +
                                std::string(1950, 'k');
    ExamReport r = report("abcde fghij klmno", "abcde fghix klmno");
    r.fields.candidate = "Anna (M\xFCller) \\ \xE4\xF6\xFC";
    r.fields.comment = comment;
    // writeExamReport returns the path it wrote, here the one asked for.
    const fs::path written = writeExamReport(r, folder_ / "report.pdf");
    EXPECT_EQ(written, folder_ / "report.pdf");

    // stderr is merged into the output, so a warning fails the next check even when qpdf exits
    // with 0.
    const auto check = runCommand("qpdf --check " + quoted(written) + " 2>&1");
    EXPECT_EQ(check.status, 0) << check.out;
    EXPECT_THAT(check.out, Not(HasSubstr("WARNING")));

    // "-" sends the text to stdout as UTF-8, so the CP1252 bytes in the fields must come back as
    // the umlauts written in the expectations.
    const auto text = runCommand("pdftotext -enc UTF-8 " + quoted(written) + " - 2>&1");
    EXPECT_EQ(text.status, 0) << text.out;
    // The two texts differ in one five-letter group; the header shows the marking's 15 characters
    // and its one error.
    for (const char* expected :
         {"VKX-Morseprüfung", "Prüfling: Anna (Müller) \\ äöü", "Rufzeichen: DL1ABC",
          "Datum: 1. Jan 2026", "Geschwindigkeit: 80 BpM", "10:05:00", "Dauer: 00:02:30",
          "Anzahl Wörter/Gruppen: 15", "Anzahl Fehler (Wörter/Gruppen): 1 (6,7 %)",
          "Gesendeter Prüfungstext", "Mitschrift des Prüflings", "abcde fghix klmno",
          "Kommentar: Gut (sehr) \\ geprüft ÄÖÜ kkkk"}) {
        EXPECT_THAT(text.out, HasSubstr(expected));
    }
    // The comment goes on over further lines, 90 characters each.
    EXPECT_THAT(text.out, HasSubstr(std::string(90, 'k')));
    // The document information must carry the base name with .txt, the candidate with the call
    // sign, and the creator string set in report().
    const auto info = runCommand("pdfinfo -enc UTF-8 " + quoted(written) + " 2>&1");
    EXPECT_THAT(info.out, HasSubstr("Auswertung der Ergebnisdatei Pruefung_dl1abc.txt"));
    EXPECT_THAT(info.out, HasSubstr("Anna (Müller) \\ äöü, DL1ABC"));
    EXPECT_THAT(info.out, HasSubstr("ZKT Dittaro - 4.0.09"));
    EXPECT_THAT(info.out, HasSubstr("Valdora Telegraphy Club - VKX"));
    // The logo is placed.
    EXPECT_THAT(test::readBytes(written.string()), HasSubstr("/Subtype /Image"));
}

TEST_F(ExamReportTest, BlocksFollowTheirLineCountsAndWrongPairsStandOutInBoldColour) {
    // Two lines of exam text, one of typed text: 17 words of five letters fill 84 + 11.
    std::string exam;
    std::string typed;
    // Fills two lines of the exam block.
    for (int i = 0; i < 17; ++i) {
        exam += "abcde ";
        // Only word 15 differs. A first line holds 14 five-letter words (14 × 5 + 13 = 83), so
        // word 15 is the second word of the second comparison pair.
        typed += i == 15 ? "abcdx " : "abcde ";
    }
    ExamReport r = report(exam, typed);
    // Set after marking: the typed block shrinks to one line while the comparison still uses the
    // marked lists, so the two blocks' heights differ.
    r.typedWords = {"kurz"};
    r.fields.comment = "ok";
    const std::string c = content(writeExamReport(r, folder_ / "layout.pdf"));

    // Line step in millimetres for size-10 text, from which the expected positions below are
    // built.
    const double h = 4.23;
    // The exam block starts 59 mm below the top margin, and its second line is one step lower.
    EXPECT_THAT(c, HasSubstr(at(59, 10) + "\r\n(abcde) Tj"));
    EXPECT_THAT(c, HasSubstr(at(59 + h, 10) + "\r\n(abcde) Tj"));
    // Heading 2 one millimetre below the rule under two lines.
    EXPECT_THAT(c, HasSubstr(at(61 + 2 * h, 10) + "\r\n(Mitschrift des Pr\xFC"
                                                  "flings) Tj"));
    const double y2 = 66 + 2 * h;
    EXPECT_THAT(c, HasSubstr(at(y2, 10) + "\r\n(kurz) Tj"));
    // The comparison heading sits h + 2 mm below the single typed line.
    EXPECT_THAT(c, HasSubstr(at(y2 + h + 2, 10) + "\r\n(Vergleich"));
    const double y3 = y2 + h + 7;
    // Pair 1 (the second) one millimetre further down: exam line, then typed line.
    const std::string secondExam = at(y3 + 1 + 2 * h, 10);
    // Pair 0 takes two lines from y3, so pair 1's lines are two and three steps lower.
    const std::string secondTyped = at(y3 + 1 + 3 * h, 10);
    // The differing word is drawn in font F16: blue on the exam line, red on the typed line. The
    // stream then switches back to F15 and black, so only that word stands out.
    EXPECT_THAT(c, HasSubstr(secondExam + "\r\n(abcde) Tj\r\n/F16 10 Tf\r\n0.0 0.0 1.0 rg\r\n"
                                          "( abcde) Tj\r\n/F15 10 Tf\r\n0.0 0.0 0.0 rg\r\n"));
    EXPECT_THAT(c, HasSubstr(secondTyped + "\r\n(abcde) Tj\r\n/F16 10 Tf\r\n1.0 0.0 0.0 rg\r\n"
                                           "( abcdx) Tj"));
    // The comment below the third rule, after two pairs.
    EXPECT_THAT(c, HasSubstr(at(y3 + 2 + 4 * h + 1, 10) + "\r\n(Kommentar: ) Tj"));
    // The rules: the title's underline and the header rule 1 mm wide, the others 0.1 mm.
    EXPECT_THAT(c, HasSubstr("2.83 w\r\n51.02 793.70 m\r\n170.08 793.70 l"));
    // The header rule runs at 234 mm from the bottom, across the page from 18 mm to 200 mm.
    EXPECT_THAT(c, HasSubstr("2.83 w\r\n51.02 663.30 m\r\n566.93 663.30 l"));
}

// Words as a viewer places them, from pdftotext's bounding boxes (points from the left edge).
struct PlacedWord {
    std::string text;
    double left = 0;
    double right = 0;
    // Only yMax is kept; words on one printed line share it within a few points, and the column
    // test groups by it.
    double bottom = 0;
};

// Scans pdftotext's -bbox output for each <word> element. sscanf reads xMin, yMin, xMax and yMax
// in that order, and the text is what lies between the tag's '>' and the next '<'. An element
// whose attributes do not match is skipped.
std::vector<PlacedWord> placedWords(const fs::path& file) {
    const auto boxes = runCommand("pdftotext -bbox -enc UTF-8 " + quoted(file) + " - 2>&1");
    std::vector<PlacedWord> words;
    const std::string& out = boxes.out;
    // Searching from at + 1 moves past the element just read.
    for (std::size_t at = out.find("<word "); at != std::string::npos;
         at = out.find("<word ", at + 1)) {
        double left = 0;
        double top = 0;
        double right = 0;
        double bottom = 0;
        if (std::sscanf(out.c_str() + at,
                        "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\">", &left, &top,
                        &right, &bottom) != 4) {
            continue;
        }
        const std::size_t begin = out.find('>', at) + 1;
        words.push_back({out.substr(begin, out.find('<', begin) - begin), left, right, bottom});
    }
    return words;
}

// Long names and call signs stay in their columns: the candidate ends before the call sign's
// label, the call sign before the logo.
TEST_F(ExamReportTest, LongNamesKeepToTheirColumns) {
    struct Case {
        const char* candidate;
        const char* callSign;
        bool candidateWhole;
    };
    // W and M are wide letters, so the second candidate cannot fit whole; for it only the column
    // limits are checked.
    const Case cases[] = {
        {"Wolfgang-Maximilian-Xa Oberhuber-Schwarzenwald", "DL1ABC", true},
        {"WWWWWWWWWWWWWWWWWWWWWW MMMMMMMMMMMMMMMMMMMMMMM", "WWWWWWWWWWWWWWWWWWWWWW", false},
        {"Anna M\xFCller", "DL1ABC/P", true},
    };
    // Left edge of the logo: the 18 mm margin plus 141 mm.
    const double logoLeft = mmToPoints(18 + 141);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.candidate);
        ExamReport r = report("abc", "abc");
        r.fields.candidate = c.candidate;
        r.fields.callSign = c.callSign;
        const fs::path file = folder_ / "names.pdf";
        // Each case overwrites the same file.
        writeExamReport(r, file);
        const std::vector<PlacedWord> words = placedWords(file);
        const auto label = std::find_if(words.begin(), words.end(), [](const PlacedWord& w) {
            return w.text == "Rufzeichen:";
        });
        ASSERT_NE(label, words.end());
        std::string candidate;
        for (const PlacedWord& w : words) {
            // The header's first line: the candidate left of the call sign's label, the call
            // sign right of it.
            if (std::abs(w.bottom - label->bottom) > 4 || w.text == "Pr\xC3\xBC"
                                                                    "fling:") {
                continue;
            }
            if (w.left < label->left) {
                EXPECT_LE(w.right, label->left) << w.text;
                // Joining the words with single blanks rebuilds the name, which must then equal
                // the input converted from CP1252 to UTF-8.
                candidate += (candidate.empty() ? "" : " ") + w.text;
            } else if (w.left > label->left) {
                // Words right of the label hold the call sign and must end before the logo. The
                // label itself has an equal left edge and falls into neither branch.
                EXPECT_LE(w.right, logoLeft) << w.text;
            }
        }
        if (c.candidateWhole) {
            EXPECT_EQ(candidate, cp1252ToUtf8(c.candidate));
        }
    }
}

TEST_F(ExamReportTest, EnglishTitleHasTheShorterUnderline) {
    ExamReport r = report("abc", "abc");
    // Language 2 gives the English title; its underline ends at 158.74 points (56 mm), not 170.08
    // (60 mm).
    r.language = 2;
    EXPECT_THAT(content(writeExamReport(r, folder_ / "en.pdf")),
                HasSubstr("2.83 w\r\n51.02 793.70 m\r\n158.74 793.70 l"));
}

TEST_F(ExamReportTest, FolderThatCannotBeWrittenIsReportedWithTheFileName) {
    // A regular file stands where a folder is expected, so writing below it fails whatever the
    // user's rights.
    std::ofstream(folder_ / "plain") << "a file, not a folder";
    std::vector<fs::path> targets = {folder_ / "plain/report.pdf"};
    if (::geteuid() != 0) { // root writes into any folder
        fs::create_directory(folder_ / "locked");
        // Read and execute only, so no file can be created inside.
        fs::permissions(folder_ / "locked", fs::perms::owner_read | fs::perms::owner_exec);
        targets.push_back(folder_ / "locked/report.pdf");
    }
    for (const fs::path& target : targets) {
        try {
            // This must throw; reaching the next line means the report was written.
            writeExamReport(report("abc", "abc"), target);
            ADD_FAILURE() << "written: " << target;
        } catch (const std::runtime_error& error) {
            // The error message must name the target file.
            EXPECT_THAT(error.what(), HasSubstr(target.string()));
        }
    }
}

} // namespace
} // namespace dittaro
