// SPDX-License-Identifier: GPL-3.0-or-later
// dittaro-cli exam: an exam text composed from the shipped category tables by the window's
// generator, its rows marked as used, and the exit status of everything else.

#include "support/command_run.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using dittaro::test::runCli;

class CliExam : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("dittaro_cli_exam_" + std::to_string(::getpid()) + "_" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "data");
        for (const char* copy : {"data/Dittaro_Data.sqlite", "copy.sqlite"}) {
            fs::copy_file(fs::path(DITTARO_BINARY_DIR) / "pristine-data/Dittaro_Data.sqlite",
                          dir_ / copy);
        }
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string in(const std::string& args) const {
        return "cd '" + dir_.string() + "' && " + DITTARO_CLI + " " + args;
    }

    fs::path dir_;
};

TEST_F(CliExam, PrintsTheSectionsAndTheExamTextTheSameForTheSameSeed) {
    const auto first =
        runCli("exam --class 120 --lang 2 --seed 3 --db '" + (dir_ / "copy.sqlite").string() + "'");
    ASSERT_EQ(first.status, 0);
    // The default database is that of the program directory in the current folder.
    const auto second =
        dittaro::test::runCommand("LC_ALL=C " + in("exam --class 120 --lang 2 --seed 3"));
    ASSERT_EQ(second.status, 0);
    EXPECT_EQ(first.out, second.out);

    const std::size_t separator = first.out.find("\n---\n");
    ASSERT_NE(separator, std::string::npos);
    const std::string sections = first.out.substr(0, separator + 1);
    std::string text = first.out.substr(separator + 5);
    // The digits first, two groups of five with a pause between them.
    EXPECT_EQ(sections.find('<'), 5u);
    EXPECT_EQ(text.find(' '), 5u);
    // The text is the sections in play order, each part followed by a blank.
    std::string joined;
    std::size_t from = 0;
    for (std::size_t end; (end = sections.find('\n', from)) != std::string::npos; from = end + 1) {
        const std::string section = sections.substr(from, end - from);
        if (!section.empty()) {
            joined += section + ' ';
        }
    }
    for (char& c : joined) {
        c = c == '<' ? ' ' : c;
    }
    EXPECT_EQ(text, joined + '\n');

    // The rows used are marked: the same seed composes another text now.
    const auto third =
        dittaro::test::runCommand("LC_ALL=C " + in("exam --class 120 --lang 2 --seed 3"));
    EXPECT_EQ(third.status, 0);
    EXPECT_NE(third.out, second.out);
}

TEST_F(CliExam, UsageErrorsExitWithTwo) {
    for (const char* args :
         {"exam", "exam --class 70", "exam --class 60 --lang 4", "exam --class 60 extra",
          "exam --class 60 --db /nonexistent/data.sqlite"}) {
        EXPECT_EQ(dittaro::test::runCommand(in(args) + " 2>/dev/null").status, 2) << args;
    }
    EXPECT_EQ(runCli("exam --help").status, 0);
}

} // namespace
