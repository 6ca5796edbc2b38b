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

// Keyings in groups after rests, as a learner pauses: the first keying after each rest gets a
// line of its own, and a run of more than a few seconds tells how far it is.
TEST(CliAudioCheck, KeysAfterRestsAndTellsItsProgress) {
    const auto run = runCommand(std::string("LC_ALL=C DITTARO_AUDIO=null ") + DITTARO_CLI +
                                " audio-check --keyings 10 --rest 1500 2>&1");
    ASSERT_EQ(run.status, 0) << run.out;
    const std::regex figures("key-to-sound median [0-9.]+ p99 [0-9.]+ max [0-9.]+\n"
                             "after rest median ([0-9.]+) p99 ([0-9.]+) max ([0-9.]+)\n");
    std::smatch afterRest;
    ASSERT_TRUE(std::regex_search(run.out, afterRest, figures)) << run.out;
    EXPECT_GT(std::stod(afterRest[1]), 0);
    EXPECT_LE(std::stod(afterRest[1]), std::stod(afterRest[3]));
    EXPECT_TRUE(std::regex_search(run.out, std::regex("dittaro-cli audio-check: [0-9]+ of 10 "
                                                      "keyings, about [0-9]+ s left\n")))
        << run.out;
}

TEST(CliAudioCheck, RefusesWrongArgumentsAndSaysWhyNoDeviceOpens) {
    for (const char* args :
         {"--backend alsa", "--keyings 0", "--keyings x", "extra", "--keyings 1001", "--rest 0",
          "--rest 60001", "--rest x", "--keyings 1000 --rest 10000"}) {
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

// Looking for a fallback output, PortAudio probes JACK, whose database complains on the
// standard error where /dev/shm cannot be written (a container, a chroot). The user hears of
// the output chosen, not of that.
TEST(CliAudioCheck, ProbingForAFallbackOutputLeavesTheStandardErrorClean) {
    if (runCommand("unshare -m true 2>/dev/null").status != 0) {
        GTEST_SKIP() << "no mount namespace here";
    }
    const fs::path empty =
        fs::temp_directory_path() / ("dittaro_cli_noserver_" + std::to_string(getpid()));
    fs::create_directories(empty);
    const auto run =
        runCommand("unshare -m sh -c 'mount -t tmpfs -o ro tmpfs /dev/shm && XDG_RUNTIME_DIR=\"" +
                   empty.string() + "\" " + DITTARO_CLI +
                   " audio-check --keyings 1 --backend portaudio 2>&1 >/dev/null'");
    fs::remove_all(empty);
    EXPECT_EQ(run.out.find("jack"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("__db"), std::string::npos) << run.out;
}

} // namespace
