// SPDX-License-Identifier: GPL-3.0-or-later
// dittaro-cli koch: the order as switching Koch mode on leaves it, the level and the status
// text, from the same code as the window.

#include "support/command_run.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using dittaro::test::runCli;

// koch prints the normalised order, the level and the status text. Repeats are dropped (fjsfjld
// becomes fjsld), case is kept, the level is clamped into 2 up to the order's length, and the
// single-character order 'f' is replaced by the 41-character order shown. The status text lists
// both characters at level 2, and only the newest one above that.
TEST(CliKoch, PrintsTheNormalisedOrderTheLevelAndTheStatusText) {
    const struct {
        const char* args;
        const char* out;
    } cases[] = {
        {"koch fjsldkah", "fjsldkah\n2\nKoch 2/8  fj\n"},
        {"koch --level 5 FjSl", "FjSl\n4\nKoch 4/4  l\n"},
        {"koch --level 5 abc", "abc\n3\nKoch 3/3  c\n"},
        {"koch --level=1 fjsfjld", "fjsld\n2\nKoch 2/5  fj\n"},
        {"koch --level 3 'f'", "fjsldkahgrueiwoqptzvncmxby6758493021/,=.?\n3\nKoch 3/41  s\n"},
        {"koch 'ÄÖü:'", "ÄÖü:\n2\nKoch 2/4  ÄÖ\n"},
    };
    for (const auto& c : cases) {
        const auto run = runCli(c.args);
        EXPECT_EQ(run.status, 0) << c.args;
        EXPECT_EQ(run.out, c.out) << c.args;
    }
}

// The 47 characters given lose their colon, so 46 remain, and level 99 is clamped to 46.
TEST(CliKoch, Koch2HasFortySixCharactersOnceItsColonIsDropped) {
    const auto run = runCli("koch --level 99 \"+kmuresnaptlwi.jz-foy,vg5/q92h38b?47c1d60x=:)'(\"");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "+kmuresnaptlwi.jz-foy,vg5/q92h38b?47c1d60x=)'(\n46\nKoch 46/46  (\n");
}

TEST(CliKoch, UsageErrorsExitWithTwo) {
    // No order, two orders, a non-numeric level and an unknown option all exit with 2.
    for (const char* args : {"koch", "koch a b", "koch --level x fjsl", "koch --bogus fjsl"}) {
        EXPECT_EQ(runCli(args).status, 2) << args;
    }
    EXPECT_EQ(runCli("koch --help").status, 0);
}

} // namespace
