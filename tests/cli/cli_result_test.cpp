// SPDX-License-Identifier: GPL-3.0-or-later
// dittaro-cli result: encoding nine lines to a result file and decoding it again, from the
// same code as the window, and the exit status of everything else.

#include "exam/result_file.h"
#include "support/command_run.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using dittaro::test::runCli;

// Each test gets an empty folder of its own under the system temporary directory.
class CliResult : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("dittaro_cli_result_" + std::to_string(::getpid()) + "_" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Single quotes keep paths with spaces as one shell word; path("") gives the folder itself,
    // with a trailing slash.
    std::string path(const std::string& name) const { return "'" + (dir_ / name).string() + "'"; }

    // A file as an installation would write it, with lines the command line would refuse.
    void resultFile(const std::string& name, const dittaro::ResultLines& lines) const {
        // Writes the lines with the library's encoder, so decode's own checks are tested on files
        // the command-line encode would refuse.
        std::ofstream(dir_ / name, std::ios::binary) << dittaro::encodeResult(lines);
    }
    // Nine lines in the order of the kResult indexes; the tests change one field at a time to make
    // a file that must fail.
    static dittaro::ResultLines validLines() {
        return {"46368.25", "Anna",    "80",       "cq test", "46368.5",
                "Muster",   "cq test", "46368.75", "DL1ABC"};
    }
    // Standard error kept; ended after a minute should it ever wait.
    dittaro::test::CommandRun cliWithErrors(const std::string& args) const {
        // timeout turns a command that would wait for ever into a failure after 60 seconds.
        return dittaro::test::runCommand(std::string("LC_ALL=C timeout 60 ") + DITTARO_CLI + " " +
                                         args + " 2>&1");
    }

    fs::path dir_;
};

TEST_F(CliResult, DecodesWhatItEncodedWithTheTextsNormalised) {
    // Encode trims and collapses spaces in the texts and turns CR, LF and tab into single spaces,
    // as in "  vvv\r\n\täöü   é " becoming "vvv äöü é". Case is kept, the comma in the first time
    // stays as typed, and the empty surname decodes as an empty line.
    const auto encoded = runCli("result encode --out " + path("r.txt") +
                                " 46368,25000000000000 Jörg 80 '  VVV ÄÖÜ é  ' 46368.5 '' "
                                "\"$(printf '  vvv\\r\\n\\täöü   é ')\" "
                                "46368.75 DL1ABC");
    ASSERT_EQ(encoded.status, 0);
    const auto decoded = runCli("result decode " + path("r.txt"));
    EXPECT_EQ(decoded.status, 0);
    EXPECT_EQ(decoded.out, "46368,25000000000000\nJörg\n80\nVVV ÄÖÜ é\n46368.5\n\nvvv äöü "
                           "é\n46368.75\nDL1ABC\n");
}

// An empty file, a one-line log and junk bytes all give status 1 with nothing on standard output.
TEST_F(CliResult, AFileThatIsNoResultPrintsNothingAndExitsWithOne) {
    std::ofstream(dir_ / "empty.txt");
    std::ofstream(dir_ / "log.txt") << "2026-12-12 note: nothing here\n";
    std::ofstream(dir_ / "junk.txt") << "QUJD*!?=\r\n";
    for (const char* name : {"empty.txt", "log.txt", "junk.txt"}) {
        const auto run = runCli("result decode " + path(name));
        EXPECT_EQ(run.status, 1) << name;
        EXPECT_EQ(run.out, "") << name;
    }
}

// The file has no checksum: what it has is checked, and anything else is named as no result.
TEST_F(CliResult, OnlyAResultFileDecodes) {
    // Each file differs from validLines in one field only: extra lines in the call sign, a word as
    // end time, a word as speed, and speed 5. The plain CMakeLists.txt is added as a file with no
    // result structure. Every one gives 1 and the same one-line message with the full path.
    dittaro::ResultLines moreLines = validLines();
    moreLines[dittaro::kResultCallSign] = "DL1ABC\r\nand forty\r\nlines more";
    dittaro::ResultLines notATime = validLines();
    notATime[dittaro::kResultEndTime] = "gestern";
    dittaro::ResultLines notASpeed = validLines();
    notASpeed[dittaro::kResultSpeed] = "fast";
    dittaro::ResultLines tooSlow = validLines();
    tooSlow[dittaro::kResultSpeed] = "5";
    resultFile("more.txt", moreLines);
    resultFile("time.txt", notATime);
    resultFile("speed.txt", notASpeed);
    resultFile("slow.txt", tooSlow);
    fs::copy_file(fs::path(DITTARO_SOURCE_DIR) / "CMakeLists.txt", dir_ / "CMakeLists.txt");
    for (const char* name : {"more.txt", "time.txt", "speed.txt", "slow.txt", "CMakeLists.txt"}) {
        const auto run = cliWithErrors("result decode " + path(name));
        EXPECT_EQ(run.status, 1) << name;
        EXPECT_EQ(run.out,
                  "dittaro-cli result: " + (dir_ / name).string() + " is not a result file\n");
    }
    resultFile("good.txt", validLines());
    EXPECT_EQ(runCli("result decode " + path("good.txt")).status, 0);
}

TEST_F(CliResult, ControlCharactersNeverReachTheTerminal) {
    dittaro::ResultLines lines = validLines();
    lines[dittaro::kResultFirstName] = "\x1B[2J\x1B]0;owned\x07"
                                       "Anna";
    lines[dittaro::kResultTypedText] = "cq\x81test"; // a C1 control in Windows-1252
    resultFile("escape.txt", lines);
    const auto decoded = runCli("result decode " + path("escape.txt"));
    EXPECT_EQ(decoded.status, 0);
    EXPECT_EQ(decoded.out.find('\x1B'), std::string::npos);
    EXPECT_NE(decoded.out.find("\\x1B[2J\\x1B]0;owned\\x07Anna\n"), std::string::npos)
        << decoded.out;
    EXPECT_NE(decoded.out.find("cq\\u0081test\n"), std::string::npos) << decoded.out;
    EXPECT_EQ(runCli("result encode --out " + path("e.txt") +
                     " 1 \"$(printf 'a\\033[2Jb')\" 80 4 5 6 7 8 9")
                  .status,
              2);
    EXPECT_FALSE(fs::exists(dir_ / "e.txt"));
}

// Written through the safe writer: a link stays a link, a pipe is written in place.
TEST_F(CliResult, EncodeWritesThroughALinkAndIntoAPipe) {
    // Nine valid values as one string starting with a space, to append after the path.
    const std::string nine = " 46368.25 Anna 80 cq 46368.5 Muster cq 46368.75 DL1ABC";
    fs::create_directories(dir_ / "real");
    // The link points into real/; encode writes real/r.txt through it and leaves link.txt a
    // symbolic link.
    fs::create_symlink("real/r.txt", dir_ / "link.txt");
    ASSERT_EQ(runCli("result encode --out " + path("link.txt") + nine).status, 0);
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir_ / "link.txt")));
    EXPECT_EQ(runCli("result decode " + path("real/r.txt")).status, 0);

    const fs::path pipe = dir_ / "pipe.txt";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // The reader opens the FIFO on its own thread first: an open for reading blocks until the
    // command opens it for writing, and the other way round, so neither side waits for ever.
    auto reader = std::async(std::launch::async, [&pipe] {
        std::ifstream in(pipe, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    });
    EXPECT_EQ(cliWithErrors("result encode --out " + path("pipe.txt") + nine).status, 0);
    const std::string content = reader.get();
    // What came through the pipe decodes to all the result lines.
    EXPECT_EQ(dittaro::decodeResult(content).size(), dittaro::kResultLineCount) << content;
    // The pipe is still a FIFO, not replaced by a regular file.
    EXPECT_EQ(fs::status(pipe).type(), fs::file_type::fifo);
    // Nothing waits for a pipe without a writer, and a folder is no result file.
    EXPECT_EQ(cliWithErrors("result decode " + path("pipe.txt")).status, 2);
    EXPECT_EQ(cliWithErrors("result decode " + path("real")).status, 2);
}

// Usage errors give 2 and write no r.txt: no action, an unknown action, no --out, eight or ten
// values, and a newline in a value. So do a missing parent folder (with plain or valid values),
// decode without a file, an absent file, and path(""), which names the folder.
TEST_F(CliResult, UsageErrorsAndUnreadableFilesExitWithTwo) {
    const std::string nine = " 1 2 3 4 5 6 7 8 9";
    for (const std::string& args :
         {std::string("result"), std::string("result bogus"), "result encode" + nine,
          "result encode --out " + path("r.txt") + " 1 2 3 4 5 6 7 8",
          "result encode --out " + path("r.txt") + nine + " 10",
          "result encode --out " + path("r.txt") + " 1 \"$(printf 'a\\nb')\" 3 4 5 6 7 8 9",
          "result encode --out " + path("missing/r.txt") + nine,
          "result encode --out " + path("missing/r.txt") +
              " 46368.25 Anna 80 cq 46368.5 Muster cq 46368.75 DL1ABC",
          std::string("result decode"), "result decode " + path("absent.txt"),
          "result decode " + path("")}) {
        EXPECT_EQ(runCli(args).status, 2) << args;
    }
    EXPECT_FALSE(fs::exists(dir_ / "r.txt"));
    EXPECT_EQ(runCli("result --help").status, 0);
}

} // namespace
