// SPDX-License-Identifier: GPL-3.0-or-later
// dittaro-cli result: encoding nine lines to a result file and decoding it again, from the
// same code as the window, and the exit status of everything else.

#include "support/command_run.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using dittaro::test::runCli;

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

    std::string path(const std::string& name) const { return "'" + (dir_ / name).string() + "'"; }

    fs::path dir_;
};

TEST_F(CliResult, DecodesWhatItEncodedWithTheTextsNormalised) {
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

TEST_F(CliResult, UsageErrorsAndUnreadableFilesExitWithTwo) {
    const std::string nine = " 1 2 3 4 5 6 7 8 9";
    for (const std::string& args :
         {std::string("result"), std::string("result bogus"), "result encode" + nine,
          "result encode --out " + path("r.txt") + " 1 2 3 4 5 6 7 8",
          "result encode --out " + path("r.txt") + nine + " 10",
          "result encode --out " + path("r.txt") + " 1 \"$(printf 'a\\nb')\" 3 4 5 6 7 8 9",
          "result encode --out " + path("missing/r.txt") + nine, std::string("result decode"),
          "result decode " + path("absent.txt"), "result decode " + path("")}) {
        EXPECT_EQ(runCli(args).status, 2) << args;
    }
    EXPECT_FALSE(fs::exists(dir_ / "r.txt"));
    EXPECT_EQ(runCli("result --help").status, 0);
}

} // namespace
