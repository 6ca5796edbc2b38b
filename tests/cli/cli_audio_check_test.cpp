// SPDX-License-Identifier: GPL-3.0-or-later
// dittaro-cli audio-check: what it prints for the silent device, and its failures.

#include "support/command_run.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using dittaro::test::runCli;
using dittaro::test::runCommand;

TEST(CliAudioCheck, PrintsTheDeviceAndTheKeyToSoundFigures) {
    const auto run = runCli("audio-check --keyings 5", "LC_ALL=C DITTARO_AUDIO=null");
    ASSERT_EQ(run.status, 0);
    const std::regex expected("backend null\n"
                              "device silent\n"
                              "rate 8000\n"
                              "period 8\n"
                              "key-to-sound median ([0-9.]+) p99 ([0-9.]+) max ([0-9.]+)\n");
    std::smatch figures;
    ASSERT_TRUE(std::regex_match(run.out, figures, expected)) << run.out;
    const double median = std::stod(figures[1]);
    EXPECT_GT(median, 0);
    EXPECT_LE(median, std::stod(figures[2]));
    EXPECT_LE(std::stod(figures[2]), std::stod(figures[3]));
}

TEST(CliAudioCheck, RefusesWrongArgumentsAndSaysWhyNoDeviceOpens) {
    for (const char* args : {"--backend alsa", "--keyings 0", "--keyings x", "extra"}) {
        SCOPED_TRACE(args);
        EXPECT_EQ(runCli(std::string("audio-check ") + args).status, 2);
    }
    // No server in an empty runtime folder: the named backend does not open.
    const fs::path empty =
        fs::temp_directory_path() / ("dittaro_cli_nopipewire_" + std::to_string(getpid()));
    fs::create_directories(empty);
    const auto run = runCommand("XDG_RUNTIME_DIR='" + empty.string() + "' " + DITTARO_CLI +
                                " audio-check --backend pipewire 2>&1 >/dev/null");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("no sound device opens: the PipeWire sound server does not answer"),
              std::string::npos)
        << run.out;
    fs::remove_all(empty);
}

} // namespace
