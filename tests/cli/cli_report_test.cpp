// SPDX-License-Identifier: GPL-3.0-or-later
// dittaro-cli report and exam-password: the examiner's marking and report, and the import
// window's own password, from the same code as the windows.

#include "common/sqlite_database.h"
#include "common/text_file.h"
#include "exam/exam_import_password.h"
#include "exam/exam_import_session.h"
#include "exam/result_file.h"
#include "support/command_run.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using dittaro::test::runCommand;
using ::testing::HasSubstr;
using ::testing::Not;

// Copies the pristine Dittaro_Data.sqlite and the logo image from the build into data/ of a fresh
// folder, so commands run from dir_ find a program directory with both.
class CliReport : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("dittaro_cli_report_" + std::to_string(::getpid()) + "_" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "data");
        fs::copy_file(fs::path(DITTARO_PRISTINE_DATA_DIR) / "Dittaro_Data.sqlite",
                      dir_ / "data/Dittaro_Data.sqlite");
        fs::copy_file(fs::path(DITTARO_BINARY_DIR) / "dist/data/VKX-Logo 15mm mit Schatten.png",
                      dir_ / "data/VKX-Logo 15mm mit Schatten.png");
    }
    void TearDown() override { fs::remove_all(dir_); }

    // dittaro-cli in the program directory, standard error kept.
    dittaro::test::CommandRun cli(const std::string& args, const std::string& input = "") {
        // input is a shell prefix such as "printf '...' | " put in front of the command to feed
        // its standard input.
        return runCommand("cd '" + dir_.string() + "' && " + input + "LC_ALL=C " + DITTARO_CLI +
                          " " + args + " 2>&1");
    }

    // Encodes a result file through the command line with fixed times, Anna, speed 80, the surname
    // "Müller (Prüfling)", and the given exam and typed texts. The first time uses a comma as
    // decimal separator, which encode accepts. An ASSERT here returns only from this helper, so a
    // failed encode does not stop the calling test on its own.
    void result(const std::string& name, const std::string& exam, const std::string& typed) {
        ASSERT_EQ(cli("result encode --out " + name + " 46023,41666666666667 Anna 80 '" + exam +
                      "' 46023,42013888888889 'Müller (Prüfling)' '" + typed +
                      "' 46023.421875 DL1ABC")
                      .status,
                  0);
    }

    fs::path dir_;
};

TEST_F(CliReport, MarksPrintsTheFiguresAndWritesTheReport) {
    result("r.2026.txt", "abcde fghij klmno", "abcde fghix klmno");
    const auto run = cli("report r.2026.txt --out r.pdf --lang 2 --comment 'fine (really) \\'");
    EXPECT_EQ(run.status, 0) << run.out;
    // One wrong character ("j" typed as "x") out of 15 letters in three five-letter words: 1 / 15
    // = 6.67, printed 6.7 %. Each wrong word follows as exam word, tab, typed word, and the last
    // line is the PDF's path.
    EXPECT_EQ(run.out, "1 / 15 = 6.7 %\nfghij\tfghix\nr.pdf\n");
    // qpdf must find the file's structure sound, with exit status 0 and no warning.
    const auto check = runCommand("qpdf --check '" + (dir_ / "r.pdf").string() + "' 2>&1");
    EXPECT_EQ(check.status, 0) << check.out;
    EXPECT_THAT(check.out, Not(HasSubstr("WARNING")));
    const auto text = runCommand("pdftotext -enc UTF-8 '" + (dir_ / "r.pdf").string() + "' -");
    // The comment's parentheses and trailing backslash reach the PDF unchanged through the shell
    // quoting.
    for (const char* expected : {"VKX Morse Exam", "Candidate: Anna Müller (Prüfling)",
                                 "Speed: 80 cpm", "Date: 1. Jan 2026", "Duration: 00:05:00",
                                 "Character errors: 1 (6.7 %)", "Comment: fine (really) \\"}) {
        EXPECT_THAT(text.out, HasSubstr(expected));
    }
    const auto info = runCommand("pdfinfo -enc UTF-8 '" + (dir_ / "r.pdf").string() + "'");
    EXPECT_THAT(info.out, HasSubstr("Marking of result file r.txt"));
}

// "cq de dl1abc" has 2 + 2 + 6 = 10 letters, so no errors gives 0 / 10. Typing four words against
// three refuses marking with status 1 and writes no PDF.
TEST_F(CliReport, NoErrorsAndTheNumbersOfWordsDiffering) {
    result("same.txt", "cq de dl1abc", "cq de dl1abc");
    const auto same = cli("report same.txt --out same.pdf");
    EXPECT_EQ(same.status, 0);
    EXPECT_EQ(same.out, "0 / 10 = 0.0 %\nno errors\nsame.pdf\n");
    result("more.txt", "cq de dl1abc", "cq de dl1 abc");
    const auto more = cli("report more.txt --out more.pdf");
    EXPECT_EQ(more.status, 1);
    EXPECT_EQ(more.out, "word count differs\n");
    EXPECT_FALSE(fs::exists(dir_ / "more.pdf"));
}

// A file that is not a result gives 1; a missing input, no --out, --lang 4, or an --out in a
// folder that does not exist give 2, and that last message names the path.
TEST_F(CliReport, BadInputEndsWithAMessage) {
    std::ofstream(dir_ / "junk.txt") << "QUJD*!?=\r\n";
    const auto junk = cli("report junk.txt --out j.pdf");
    EXPECT_EQ(junk.status, 1);
    EXPECT_THAT(junk.out, HasSubstr("not a result file"));
    EXPECT_EQ(cli("report missing.txt --out m.pdf").status, 2);
    EXPECT_EQ(cli("report junk.txt").status, 2);
    EXPECT_EQ(cli("report junk.txt --out j.pdf --lang 4").status, 2);
    result("r.txt", "abc", "abc");
    const auto unwritable = cli("report r.txt --out nofolder/r.pdf");
    EXPECT_EQ(unwritable.status, 2);
    EXPECT_THAT(unwritable.out, HasSubstr("nofolder/r.pdf"));
}

// The report never takes the place of the result file it is made from, nor of a folder.
TEST_F(CliReport, TheOutputIsNeitherTheInputNorAFolder) {
    // The output named as the input under two spellings, as a link to it, or as an empty or a full
    // folder is refused with 2. The one-line message names it, the input's bytes stay the same,
    // and the empty folder is still there and empty.
    result("r.txt", "abc", "abd");
    const std::string before = dittaro::readFileBytes(dir_ / "r.txt");
    fs::create_symlink("r.txt", dir_ / "link.pdf");
    fs::create_directories(dir_ / "empty");
    fs::create_directories(dir_ / "full/inside");
    for (const char* out : {"r.txt", "./r.txt", "link.pdf", "empty", "full"}) {
        const auto run = cli(std::string("report r.txt --out ") + out);
        EXPECT_EQ(run.status, 2) << out;
        EXPECT_THAT(run.out, HasSubstr(out));
        EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << run.out;
    }
    EXPECT_EQ(dittaro::readFileBytes(dir_ / "r.txt"), before);
    EXPECT_TRUE(fs::is_directory(dir_ / "empty"));
    EXPECT_TRUE(fs::is_empty(dir_ / "empty"));
}

// "a bc" has 3 letters; the typed "abcdefgh" alone differs by more, but the count stops at 3, so
// the rate is 100.0 %. The exam word "a" is padded to the eight columns of "abcdefgh" in the
// listing.
TEST_F(CliReport, TheErrorRateNeverExceedsAHundredPercent) {
    result("r.txt", "a bc", "abcdefgh bc");
    const auto run = cli("report r.txt --out r.pdf");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.out, "3 / 3 = 100.0 %\na       \tabcdefgh\nr.pdf\n");
}

TEST_F(CliReport, ControlCharactersStayOutOfTerminalAndReport) {
    // Built with encodeResult directly, because encode refuses control characters. The first name
    // carries an ESC sequence and the surname holds the byte 0x01.
    dittaro::ResultLines lines = {"46023.41666666666667", "\x1B]0;owned\x07",     "80",
                                  "abc\x1B[31m def",      "46023.42013888888889", "M\x01ller",
                                  "abc\x1B[32m dex",      "46023.421875",         "DL1ABC"};
    std::ofstream(dir_ / "r.txt", std::ios::binary) << dittaro::encodeResult(lines);
    const auto run = cli("report r.txt --out r.pdf");
    EXPECT_EQ(run.status, 0) << run.out;
    // No ESC reaches standard output: the words appear with "\x1B" written out as four characters.
    EXPECT_EQ(run.out.find('\x1B'), std::string::npos);
    EXPECT_THAT(run.out, HasSubstr("abc\\x1B[31m\tabc\\x1B[32m\n"));
    const auto text = runCommand("pdftotext -enc UTF-8 '" + (dir_ / "r.pdf").string() + "' -");
    // The PDF holds neither ESC nor 0x01; the 0x01 in "M\x01ller" comes out as a space.
    EXPECT_EQ(text.out.find('\x1B'), std::string::npos);
    EXPECT_EQ(text.out.find('\x01'), std::string::npos);
    EXPECT_THAT(text.out, HasSubstr("M ller"));
}

// Marking is linear in each word's length times its 64-character blocks: a result whose texts
// are one long word each is marked in a moment instead of a minute.
TEST_F(CliReport, OneLongWordIsMarked) {
    // 100000 letters; indexes 0, 7, ..., 99995 are 14286 places where typed matches. The other
    // 85714 stay wrong, giving 85.7 %.
    std::string exam(100000, 'a');
    std::string typed(100000, 'b');
    for (std::size_t i = 0; i < exam.size(); i += 7) {
        typed[i] = 'a';
    }
    dittaro::ResultLines lines = {
        "46023.41666666666667", "Anna",  "80", exam, "46023.42013888888889", "Muster", typed,
        "46023.421875",         "DL1ABC"};
    std::ofstream(dir_ / "long.txt", std::ios::binary) << dittaro::encodeResult(lines);
    const auto run = cli("report long.txt --out long.pdf");
    EXPECT_EQ(run.status, 0) << run.out.substr(0, 300);
    EXPECT_EQ(run.out.substr(0, run.out.find('\n')), "85714 / 100000 = 85.7 %");
}

// The password arrives on standard input from printf; an empty line removes it instead of setting
// it.
TEST_F(CliReport, ExamPasswordIsSetCheckedAndRemoved) {
    const fs::path db = dir_ / "data/Dittaro_Data.sqlite";
    const auto set = cli("exam-password", "printf 'Prüfer 7\\n' | ");
    EXPECT_EQ(set.status, 0) << set.out;
    EXPECT_EQ(set.out, "password set\n");
    // The typed "ü" is checked as the single byte 0xFC. The literal is split so the escape ends
    // there: "\xFCfer" would read "fe" as more hex digits.
    EXPECT_TRUE(dittaro::ExamImportSession(db, std::string(dittaro::kExamImportDigest))
                    .unlock("Pr\xFC"
                            "fer 7"));
    // The same text without the "ü" must fail, so unlock does not accept just any password.
    EXPECT_FALSE(
        dittaro::ExamImportSession(db, std::string(dittaro::kExamImportDigest)).unlock("Prfer 7"));

    // Too long for the window's field: refused, the stored one stays.
    const auto tooLong = cli("exam-password", "printf '123456789012345678901\\n' | ");
    EXPECT_EQ(tooLong.status, 2);
    EXPECT_THAT(tooLong.out, HasSubstr("20 characters"));
    EXPECT_TRUE(dittaro::ExamImportSession(db, std::string(dittaro::kExamImportDigest))
                    .unlock("Pr\xFC"
                            "fer 7"));

    // --db given as a path relative to dir_ names the same database as the default.
    const auto removed = cli("exam-password --db data/Dittaro_Data.sqlite", "printf '\\n' | ");
    EXPECT_EQ(removed.status, 0);
    EXPECT_EQ(removed.out, "password removed\n");
    EXPECT_FALSE(dittaro::ExamImportSession(db, std::string(dittaro::kExamImportDigest))
                     .unlock("Pr\xFC"
                             "fer 7"));

    // A database that does not exist and an extra argument both end with 2.
    EXPECT_EQ(cli("exam-password --db nowhere.sqlite", "printf 'x\\n' | ").status, 2);
    EXPECT_EQ(cli("exam-password extra", "printf 'x\\n' | ").status, 2);
}

} // namespace
