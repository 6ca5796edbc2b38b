// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/command_run.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

using dittaro::test::runCli;

// Events are "ms:event". The first output line is the timing text: on (+) and off (-) durations in
// ms, framed by -200. At 100 bpm a dot is 60 ms and a dash 180, and at 160 bpm a dot is 38 ms.
// --decode adds the decoded text followed by a blank. decode reads timing text, where a -600 gap
// splits words ("e e"), and eight dots give [hh]. "--" stops a leading '-' from being read as an
// option.
TEST(CliKeying, PrintsTheRecordingAndTheDecodedText) {
    const struct {
        const char* args;
        const char* out;
    } cases[] = {
        {"keying --keyer --bpm 100 0:dot+ 0:dash+ 480:dot- 480:dash-",
         "-200+60-60+180-60+60-60+180-60+60-200\n"},
        {"keying --keyer --memory kein --decode 0:dash+ 50:dot+ 80:dot- 100:dash-",
         "-200+180-200\nt \n"},
        {"keying --keyer --bpm 160 0:dot+ 10:dot-", "-200+38-200\n"},
        {"keying --straight --decode 100:down 160:up 220:down 430:up", "-200+60-60+210-200\na \n"},
        {"keying --straight --decoder-bpm 100 --decode 0:down 50:up 100:down 150:up 200:down "
         "350:up 400:down 450:up",
         "-200+50-50+50-50+150-50+50-200\nf \n"},
        // With both memories the release of both during the dash would add a dot (.-.-. +).
        {"keying --keyer --memory kein --decode 0:dot+ 0:dash+ 500:dot- 500:dash-",
         "-200+60-60+180-60+60-60+180-200\n\xC3\xA4 \n"},
        {"keying --keyer", "\n"},
        {"decode --bpm 100 -200+60-60+180-200", "a\n"},
        {"decode --bpm 100 -200+60-600+60-200", "e e\n"},
        {"decode --bpm 100 -200+60-60+180-60+60-60+180-200", "\xC3\x84\n"},
        {"decode -- -200+60-60+60-60+60-60+60-60+60-60+60-60+60-60+60-200", "[hh]\n"},
    };
    for (const auto& c : cases) {
        const auto run = runCli(c.args);
        EXPECT_EQ(run.status, 0) << c.args;
        EXPECT_EQ(run.out, c.out) << c.args;
    }
}

// Every one of these must exit with 2 and print nothing. The cases include events of the other key
// type, time going backwards, negative, non-numeric or too-large times, both or neither key mode,
// --bpm 102 or 250, an unknown memory and a decode without timing text.
TEST(CliKeying, RejectsMalformedInputWithStatusTwo) {
    for (const char* args :
         {"keying --keyer 5:down", "keying --straight 5:dot+", "keying --keyer 10:dot+ 5:dot-",
          "keying --keyer x:dot+", "keying --keyer -5:dot+",
          "keying --straight 0:down 99999999999:up", "keying --straight 3600001:down",
          "keying --keyer 5dot+", "keying --keyer --straight", "keying 0:dot+",
          "keying --keyer --bpm 102 0:dot+", "keying --keyer --bpm 250",
          "keying --keyer --memory both", "decode", "decode --bpm 30 -200", "decode -200 -300",
          // Options that do not apply, and a text that is no timing text.
          "keying --keyer --decoder-bpm 300 0:dot+", "keying --straight --bpm 100 0:down",
          "keying --straight --memory kein 0:down", "decode xyz", "decode ''",
          "decode -- '-200 +x'"}) {
        const auto run = runCli(args);
        EXPECT_EQ(run.status, 2) << args;
        EXPECT_EQ(run.out, "") << args;
    }
}

// The steps run in order and share files: c.cw1 is read only after both writes of it were refused,
// so the read also exits with 2.
TEST(CliCw1, WritesReadsAndDecodesTimingFiles) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("cli_cw1_" + std::to_string(getpid()));
    fs::create_directories(folder);
    const std::string a = (folder / "a.cw1").string();
    const std::string b = (folder / "b.cw1").string();
    const std::string junk = (folder / "junk.cw1").string();
    const std::string tiny = (folder / "tiny.cw1").string();
    // The explicit length 8 writes the embedded NUL byte too.
    std::ofstream(junk, std::ios::binary) << std::string("\x01\x02\xAD\x00\xFF+-+", 8);
    std::ofstream(tiny, std::ios::binary) << "abc";
    const struct {
        std::string args;
        int status;
        std::string out;
    } steps[] = {
        {"cw1 write " + a + " --decodable -- -200+60-60+180-200", 0, ""},
        {"cw1 read " + a, 0, "decodable\n-200+60-60+180-200\n"},
        {"decode --bpm 100 --cw1 " + a, 0, "a\n"},
        {"cw1 write " + b + " -- -200+60-200", 0, ""},
        {"cw1 read " + b, 0, "not decodable\n-200+60-200\n"},
        {"decode --cw1 " + b, 1, ""},
        {"decode --cw1 " + junk, 0, "\n"},
        {"cw1 read " + tiny, 1, "not decodable\n"},
        {"cw1 read " + (folder / "none.cw1").string(), 2, ""},
        {"cw1 write " + (folder / "no" / "c.cw1").string() + " -- -200", 2, ""},
        {"cw1 write " + (folder / "c.cw1").string() + " 'not timing'", 2, ""},
        {"cw1 read " + (folder / "c.cw1").string(), 2, ""},
        {"decode --cw1 " + a + " -- -200", 2, ""},
        {"cw1 read", 2, ""},
        {"cw1 copy " + a, 2, ""},
    };
    for (const auto& step : steps) {
        const auto run = runCli(step.args);
        EXPECT_EQ(run.status, step.status) << step.args;
        EXPECT_EQ(run.out, step.out) << step.args;
    }
    fs::remove_all(folder);
}

} // namespace
