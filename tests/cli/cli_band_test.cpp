// SPDX-License-Identifier: GPL-3.0-or-later
// dittaro-cli render under band conditions, as a user or a script runs it.

#include "support/command_run.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <regex>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using dittaro::test::CommandRun;
using dittaro::test::runCommand;

// Each test gets its own folder under the temporary directory, named by process id and test name,
// so tests never see one another's files, and the folder goes at teardown.
class CliBand : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() /
                 ("cli_band_test_" + std::to_string(getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Removed before it is created, so what a run with the same process id and test name left
        // behind cannot make a check such as the absence of x.wav fail.
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // render in `folder`, standard output and error together.
    CommandRun render(const std::string& args) {
        // Run from inside `folder` so relative --out names land there; LC_ALL=C keeps the messages
        // in one language and number format; 2>&1 puts both streams in run.out, whose lines the
        // tests count.
        return runCommand("cd '" + folder.string() + "' && LC_ALL=C " + DITTARO_CLI + " render " +
                          args + " 2>&1");
    }
    // The whole file as bytes; a file that was not written reads as an empty string, so two
    // missing files would compare equal.
    std::string bytes(const std::string& name) const {
        std::ifstream in(folder / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    fs::path folder;
};

// Each case must end with status 2, print exactly one line naming the option (or "exam", where a
// band option clashes with --source exam), and leave no x.wav behind; the last five give options
// that have nothing to act on without the option they depend on.
TEST_F(CliBand, OutOfRangeValuesAreUsageErrorsNamingTheOption) {
    const struct {
        const char* args;
        const char* option;
    } cases[] = {
        {"--snr 31", "--snr"},
        {"--snr x", "--snr"},
        {"--snr nan", "--snr"},
        {"--bandwidth 300", "--bandwidth"},
        {"--qsb 0.5", "--qsb"},
        {"--qsb 2,10", "--qsb"},
        {"--qsb 0.5,0.5", "--qsb"},
        {"--qsb ,", "--qsb"},
        {"--qrm 5", "--qrm"},
        {"--qrm 1.5", "--qrm"},
        {"--qrn 121", "--qrn"},
        {"--qrn -1", "--qrn"},
        {"--jitter 0.3", "--jitter"},
        {"--weight 1.3", "--weight"},
        {"--seed -1 --snr 3", "--seed"},
        {"--snr 3 --source exam", "exam"},
        {"--band poor --source exam", "exam"},
        {"--band ideal --source exam", "exam"},
        {"--seed 5 --source exam", "exam"},
        {"--band schlecht", "--band"},
        // Options with nothing to act on.
        {"--bandwidth 250", "--bandwidth"},
        {"--bandwidth 500 --weight 1.1 --qsb 0.5,8", "--bandwidth"},
        {"--seed 5", "--seed"},
        {"--band ideal --seed 5", "--seed"},
        {"--seed 5 --weight 1.1", "--seed"},
    };
    for (const auto& c : cases) {
        const CommandRun run = render(std::string("--out x.wav ") + c.args + " 'cq'");
        EXPECT_EQ(run.status, 2) << c.args;
        // Exactly one newline: a one-line message, not a usage text.
        EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << c.args << run.out;
        EXPECT_NE(run.out.find(c.option), std::string::npos) << c.args << run.out;
        EXPECT_FALSE(fs::exists(folder / "x.wav")) << c.args;
    }
}

// Without --seed the render prints the seed it chose as its whole output; giving that seed back
// must print nothing and write a byte-identical file, and another seed a different one.
TEST_F(CliBand, AFreshSeedIsShownAndGivesTheSameFileAgain) {
    const std::string practice = " --bpm 100 --snr 5 --bandwidth 500 --qsb 0.6,4 --qrm 2 --qrn 10 "
                                 "--jitter 0.1 --weight 1.1 'cq cq de dl1abc'";
    const CommandRun fresh = render("--out fresh.wav" + practice);
    ASSERT_EQ(fresh.status, 0) << fresh.out;
    std::smatch seed;
    ASSERT_TRUE(std::regex_match(fresh.out, seed, std::regex("dittaro-cli render: seed (\\d+)\n")))
        << fresh.out;

    const CommandRun again = render("--out again.wav --seed " + seed[1].str() + practice);
    ASSERT_EQ(again.status, 0);
    EXPECT_EQ(again.out, "") << "a given seed is not shown";
    EXPECT_EQ(bytes("again.wav"), bytes("fresh.wav"));
    ASSERT_EQ(render("--out other.wav --seed 1" + practice).status, 0);
    EXPECT_NE(bytes("other.wav"), bytes("fresh.wav"));
}

// The clean reference is rendered with no band option at all; options set to their neutral values
// and the ideal preset must match it byte for byte and print no seed.
TEST_F(CliBand, WithNothingSwitchedOnTheFileIsTheCleanOne) {
    ASSERT_EQ(render("--out clean.wav 'paris'").out, "");
    for (const char* off : {"--jitter 0 --weight 1 --qrm 0 --qrn 0 --qsb 0,5", "--band ideal"}) {
        SCOPED_TRACE(off);
        const CommandRun run = render(std::string("--out off.wav ") + off + " 'paris'");
        ASSERT_EQ(run.status, 0);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(bytes("off.wav"), bytes("clean.wav"));
    }
    // Noise at a fixed seed changes the samples but not the length, so the files differ with the
    // same size.
    ASSERT_EQ(render("--out noisy.wav --snr 30 --seed 5 'paris'").status, 0);
    EXPECT_NE(bytes("noisy.wav"), bytes("clean.wav"));
    EXPECT_EQ(bytes("noisy.wav").size(), bytes("clean.wav").size());
}

// A preset is the window's: rendered with the same seed, it is the file its single values give
// (good and poor have the levels those options leave as they are), and a single option given
// with it takes the place of the preset's value.
TEST_F(CliBand, APresetIsItsValuesAndSingleOptionsOverrideThem) {
    const std::string text = " --bpm 100 'cq de dl1abc'";
    const struct {
        const char* band;
        const char* values;
    } cases[] = {
        {"--band good", "--snr 20 --bandwidth 2400 --qsb 0.2,12"},
        {"--band poor",
         "--snr 3 --bandwidth 500 --qsb 0.7,6 --qrm 1 --qrn 6 --jitter 0.1 --weight 1.1"},
        {"--band poor --snr 12 --qrm 0",
         "--snr 12 --bandwidth 500 --qsb 0.7,6 --qrn 6 --jitter 0.1 --weight 1.1"},
        {"--snr 12 --qrm 0 --band poor",
         "--snr 12 --bandwidth 500 --qsb 0.7,6 --qrn 6 --jitter 0.1 --weight 1.1"},
    };
    // Both sides use seed 4 so their random draws line up; the last two cases show that a single
    // option overrides the preset whether it comes before or after --band.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.band);
        ASSERT_EQ(render(std::string("--out preset.wav --seed 4 ") + c.band + text).status, 0);
        ASSERT_EQ(render(std::string("--out values.wav --seed 4 ") + c.values + text).status, 0);
        EXPECT_EQ(bytes("preset.wav"), bytes("values.wav"));
    }
    // Fair and contest set levels of their own: other files than their single values give.
    for (const char* band : {"fair", "contest"}) {
        SCOPED_TRACE(band);
        const CommandRun run = render(std::string("--out preset.wav --band ") + band + text);
        ASSERT_EQ(run.status, 0);
        EXPECT_NE(run.out.find("seed"), std::string::npos) << "a fresh seed is shown";
    }
    // Even at the same seed, fair is not the file its listed values give, since it sets levels of
    // its own.
    ASSERT_EQ(render("--out fair.wav --seed 4 --band fair" + text).status, 0);
    ASSERT_EQ(render("--out fairvalues.wav --seed 4 --snr 10 --bandwidth 500 --qsb 0.4,8 --qrm 1 "
                     "--qrn 2 --jitter 0.05" +
                     text)
                  .status,
              0);
    EXPECT_NE(bytes("fair.wav"), bytes("fairvalues.wav"));
}

// The preset name contest is looked for alongside the option names.
TEST_F(CliBand, HelpNamesEveryOption) {
    const CommandRun help = render("--help");
    EXPECT_EQ(help.status, 0);
    for (const char* option : {"--band", "--snr", "--bandwidth", "--qsb", "--qrm", "--qrn",
                               "--jitter", "--weight", "--seed", "contest"}) {
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    }
}

// Only the size is checked: a real MP3 of this text is well over 1000 bytes.
TEST_F(CliBand, AnMp3OnTheBandWhereLameIsInstalled) {
    if (runCommand("command -v lame >/dev/null").status != 0) {
        GTEST_SKIP() << "lame is not installed";
    }
    const CommandRun run = render("--out poor.mp3 --snr 3 --bandwidth 500 --qsb 0.7,6 --qrm 1 "
                                  "--qrn 6 --jitter 0.1 --weight 1.1 --seed 3 'cq de dl1abc'");
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_GT(fs::file_size(folder / "poor.mp3"), 1000u);
}

} // namespace
