// SPDX-License-Identifier: GPL-3.0-or-later
// dittaro-cli audio-check on a private PipeWire server: the window's choice is PipeWire, at
// the keying tab's small period, measured through the sidetone.

#include "platform/headless_pipewire.h"
#include "support/command_run.h"

#include <gtest/gtest.h>
#include <regex>

namespace {

TEST(CliAudioCheckOnPipeWire, NamesTheServerItsSinkAndTheSmallPeriod) {
    dittaro::testing::HeadlessPipeWire server;
    ASSERT_TRUE(server.running()) << server.error();
    dittaro::testing::ScopedEnvironment audio("DITTARO_AUDIO", std::nullopt);
    const auto run = dittaro::test::runCli("audio-check --keyings 10");
    ASSERT_EQ(run.status, 0) << run.out;
    // The keying tab's small period, or the step above it: a build slowed by a sanitizer can
    // miss periods of 1.3 ms while it keys, and the output then rightly moves up. Whether a
    // quiet machine stays at the small one is the sound-output benchmark's question.
    const std::regex expected("backend pipewire\n"
                              "device Headless null sink\n"
                              "rate 48000\n"
                              "period (64|128)\n"
                              "key-to-sound median [0-9.]+ p99 [0-9.]+ max [0-9.]+\n");
    EXPECT_TRUE(std::regex_match(run.out, expected)) << run.out;
}

} // namespace
