#include "support/command_run.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using dittaro::test::runCli;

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

TEST(CliKeying, RejectsMalformedInputWithStatusTwo) {
    for (const char* args :
         {"keying --keyer 5:down", "keying --straight 5:dot+", "keying --keyer 10:dot+ 5:dot-",
          "keying --keyer x:dot+", "keying --keyer -5:dot+",
          "keying --straight 0:down 99999999999:up", "keying --straight 3600001:down",
          "keying --keyer 5dot+", "keying --keyer --straight", "keying 0:dot+",
          "keying --keyer --bpm 102 0:dot+", "keying --keyer --bpm 250",
          "keying --keyer --memory both", "decode", "decode --bpm 30 -200", "decode -200 -300"}) {
        const auto run = runCli(args);
        EXPECT_EQ(run.status, 2) << args;
        EXPECT_EQ(run.out, "") << args;
    }
}

} // namespace
