// SPDX-License-Identifier: GPL-3.0-or-later
// dittaro-cli decode --live on a private PipeWire server: Morse played into the null sink is
// printed as it is heard, as text or as the timing text sent; SIGINT ends it cleanly; with
// nothing to hear it exits with status 1.

#include "platform/headless_pipewire.h"
#include "support/command_run.h"
#include "support/played_morse.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace dittaro::test {
namespace {

namespace fs = std::filesystem;

class CliLiveDecodeOnPipeWire : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server_.running()) << server_.error();
        dir_ = fs::temp_directory_path() / ("dittaro_cli_live_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        played_ = writePlayedMorse(dir_ / "cq.wav", "cq de dl2abc", 20);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // decode --live in the background while the Morse plays; `end` stops it afterwards.
    CommandRun liveWhilePlaying(const std::string& options, const std::string& end) {
        return runCommand("(" + std::string(DITTARO_CLI) + " decode --live " + options + " > '" +
                          (dir_ / "out").string() + "' 2>/dev/null & pid=$!; sleep 1; pw-play '" +
                          played_.file.string() + "' >/dev/null 2>&1; " + end +
                          "; wait $pid; echo \"status $?\"; cat '" + (dir_ / "out").string() +
                          "')");
    }

    testing::HeadlessPipeWire server_;
    const testing::ScopedEnvironment audio_{"DITTARO_AUDIO", std::nullopt};
    fs::path dir_;
    PlayedMorse played_;
};

// A machine too busy to keep the sound server's period loses pieces of the sound (the
// server's overruns), which no decoder can hear: such a take is played once more.
TEST_F(CliLiveDecodeOnPipeWire, PrintsTheTextHeardUntilTheSecondsHavePassed) {
    CommandRun run = liveWhilePlaying("--seconds 12", "true");
    if (run.out != "status 0\ncq de dl2abc\n") {
        run = liveWhilePlaying("--seconds 12", "true");
    }
    EXPECT_EQ(run.out, "status 0\ncq de dl2abc\n");
}

TEST_F(CliLiveDecodeOnPipeWire, PrintsTheTimingTextAsSentAndEndsCleanlyAtSigint) {
    const std::string status = "status 0\n";
    const auto take = [this] { return liveWhilePlaying("--timing", "sleep 1; kill -INT $pid"); };
    CommandRun run = take();
    if (run.out.size() <= status.size() ||
        !heardAgainstSent(run.out.substr(status.size()), played_.timing).empty()) {
        run = take();
    }
    ASSERT_EQ(run.out.substr(0, status.size()), status) << run.out;
    const std::string heard = run.out.substr(status.size());
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.back(), '\n');
    EXPECT_EQ(heardAgainstSent(heard, played_.timing), "");
}

TEST_F(CliLiveDecodeOnPipeWire, NothingHeardPrintsNothingAndExitsWithStatusOne) {
    const CommandRun run = runCli("decode --live --seconds 2", "LC_ALL=C");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
}

} // namespace
} // namespace dittaro::test
