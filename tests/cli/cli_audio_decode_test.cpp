// SPDX-License-Identifier: GPL-3.0-or-later
// dittaro-cli decode --audio: sound rendered by dittaro-cli render, decoded back to the
// text and to a timing text that "Decodieren" reads alike; the exit status and the one-line
// messages for everything that is not Morse or not sound, and for decode --live without a
// sound input.

#include "support/command_run.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using dittaro::test::runCli;
using dittaro::test::runCommand;

class CliAudioDecode : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("dittaro_cli_audio_" + std::to_string(::getpid()) + "_" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string path(const std::string& name) const { return "'" + (dir_ / name).string() + "'"; }

    // Two seconds of 16-bit silence at 8000 per second.
    void silence(const std::string& name) const {
        std::ofstream out(dir_ / name, std::ios::binary);
        const auto word = [&out](std::uint32_t value, int bytes) {
            for (int i = 0; i < bytes; ++i) {
                out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
            }
        };
        const std::uint32_t data = 2 * 8000 * 2;
        out << "RIFF";
        word(36 + data, 4);
        out << "WAVEfmt ";
        for (const auto& [value, bytes] :
             {std::pair{16u, 4}, {1u, 2}, {1u, 2}, {8000u, 4}, {16000u, 4}, {2u, 2}, {16u, 2}}) {
            word(value, bytes);
        }
        out << "data";
        word(data, 4);
        out << std::string(data, '\0');
    }

    fs::path dir_;
};

TEST_F(CliAudioDecode, DecodesRenderedSoundToTheTextAndToItsTiming) {
    ASSERT_EQ(
        runCli("render --bpm 100 --pitch 650 --out " + path("cq.wav") + " 'cq de dl2abc 599 ?'")
            .status,
        0);
    const auto text = runCli("decode --audio " + path("cq.wav"));
    EXPECT_EQ(text.status, 0);
    EXPECT_EQ(text.out, "cq de dl2abc 599 ?\n");

    // With a given pitch and a held speed alike.
    EXPECT_EQ(runCli("decode --audio " + path("cq.wav") + " --pitch 650 --wpm 20").out, text.out);

    // The timing text as a recording leaves it: 200 ms before and after.
    const auto timing = runCli("decode --audio " + path("cq.wav") + " --timing");
    EXPECT_EQ(timing.status, 0);
    ASSERT_GT(timing.out.size(), 10u);
    EXPECT_EQ(timing.out.substr(0, 5), "-200+");
    EXPECT_EQ(timing.out.substr(timing.out.size() - 5), "-200\n");
    // "Decodieren" at the speed sent reads the same text from it.
    const auto again =
        runCli("decode --bpm 100 '" + timing.out.substr(0, timing.out.size() - 1) + "'");
    EXPECT_EQ(again.out, text.out);
}

TEST_F(CliAudioDecode, Mp3IsDecodedThroughLame) {
    if (runCommand("command -v lame >/dev/null").status != 0) {
        GTEST_SKIP() << "lame is not installed";
    }
    ASSERT_EQ(runCli("render --bpm 90 --out " + path("test.mp3") + " 'test de dl2abc'").status, 0);
    EXPECT_EQ(runCli("decode --audio " + path("test.mp3")).out, "test de dl2abc\n");
}

TEST_F(CliAudioDecode, NoMorseIsStatusOneAndUnreadableSoundStatusTwo) {
    silence("quiet.wav");
    std::ofstream(dir_ / "notes.txt") << "cq cq de dl2abc\n";
    ASSERT_EQ(runCli("render --bpm 100 --out " + path("e.wav") + " e").status, 0);
    const struct {
        std::string args;
        int status;
        std::string message; // on standard error, the whole of it
    } cases[] = {
        {"decode --audio " + path("quiet.wav"), 1, ""},
        {"decode --audio " + path("quiet.wav") + " --timing", 1, ""},
        {"decode --audio " + path("notes.txt"), 2,
         "dittaro-cli decode: " + (dir_ / "notes.txt").string() +
             " is not a WAV, MP3 or Ogg sound file\n"},
        {"decode --audio " + path("missing.wav"), 2,
         "dittaro-cli decode: cannot read " + (dir_ / "missing.wav").string() +
             ": No such file or directory\n"},
        {"decode --audio " + path("e.wav") + " --wpm 70", 2,
         "dittaro-cli decode: --wpm takes a whole number from 5 to 60\n"},
        {"decode --audio " + path("e.wav") + " --pitch 50", 2,
         "dittaro-cli decode: --pitch takes a whole number from 200 to 3000\n"},
        {"decode --audio " + path("e.wav") + " extra", 2,
         "dittaro-cli decode: --audio FILE takes no further arguments\n"},
        // The silent device has no sound input to decode live.
        {"decode --live --seconds 1", 2,
         "dittaro-cli decode: no sound input opens: the silent device runs, which has none\n"},
        {"decode --live --seconds 0", 2,
         "dittaro-cli decode: --seconds takes a whole number from 1 to 86400\n"},
        {"decode --live " + path("e.wav"), 2,
         "dittaro-cli decode: --live takes no further arguments\n"},
        {"decode --live --audio " + path("e.wav"), 2,
         "dittaro-cli decode: give either --audio FILE or --live\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const auto run =
            runCommand("LC_ALL=C DITTARO_AUDIO=null " DITTARO_CLI " " + c.args + " 2>&1");
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out, c.message);
    }
}

} // namespace
