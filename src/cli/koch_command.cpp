// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cli_options.h"
#include "cli/commands.h"
#include "common/cp1252.h"
#include "koch/koch_mode.h"

#include <climits>
#include <iostream>

namespace dittaro::cli {
namespace {

constexpr const char* kHelp =
    R"(usage: dittaro-cli koch [--level N] ORDER
Normalises a Koch order as switching "Koch-Methode" on does and prints three lines: the
normalised order, the level, and the Koch state that status field 8 shows.
  --level N          the Koch level, kept within 2 .. the order's length (default 2)
)";

} // namespace

int runKoch(const std::vector<std::string>& args, std::ostream& out) {
    const Options options(args, {"--level"}, {});
    if (options.helpRequested()) {
        out << kHelp;
        return 0;
    }
    // Any int is accepted for the level, so that switchKochMode alone decides how it is brought
    // within range. The order is converted to Windows-1252 before normalising.
    KochState state{utf8ToCp1252(options.single("ORDER")),
                    options.integer("--level", 2, INT_MIN, INT_MAX), false};
    switchKochMode(state, true);
    // The level printed is the one left after switching on, which may differ from --level.
    out << cp1252ToUtf8(state.order) << '\n'
        << state.level << '\n'
        << cp1252ToUtf8(kochStatusField(state)) << '\n';
    return 0;
}

} // namespace dittaro::cli
