// SPDX-License-Identifier: GPL-3.0-or-later
// The manual pages as a reader sees them (formatted by groff): dittaro-cli(1) holds the
// program's usage and every command's --help text word for word, and neither page makes
// groff complain.

#include "support/command_run.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

using dittaro::test::runCli;
using dittaro::test::runCommand;

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        line.erase(line.find_last_not_of(' ') + 1);
        result.push_back(line);
    }
    return result;
}

// The line naming the program directory a run would use, which depends on where it runs: the
// page gives the rule instead.
std::vector<std::string> withoutProgramDirectory(std::vector<std::string> help) {
    std::erase_if(help,
                  [](const std::string& line) { return line.starts_with("Program directory: "); });
    return help;
}

// Wide enough that no filled paragraph wraps, without the terminal's bold and underline.
std::string formatted(const char* page) {
    return runCommand(std::string("groff -k -man -Tutf8 -P-cbou -rLL=300n '") + page + "' 2>&1")
        .out;
}

// The text's lines, one after another and each at the same indentation, somewhere in the page.
bool containsBlock(const std::vector<std::string>& page, const std::vector<std::string>& text) {
    for (std::size_t start = 0; start + text.size() <= page.size(); ++start) {
        const std::string& first = page[start];
        if (first.size() < text[0].size() ||
            first.compare(first.size() - text[0].size(), std::string::npos, text[0]) != 0) {
            continue;
        }
        const std::string indent = first.substr(0, first.size() - text[0].size());
        if (indent.find_first_not_of(' ') != std::string::npos) {
            continue;
        }
        bool all = true;
        for (std::size_t i = 1; i < text.size() && all; ++i) {
            all = text[i].empty() ? page[start + i].empty() : page[start + i] == indent + text[i];
        }
        if (all) {
            return true;
        }
    }
    return false;
}

std::vector<std::string> commandNames(const std::string& usage) {
    std::vector<std::string> names;
    const std::string marker = "\ncommands:";
    const std::size_t at = usage.find(marker);
    if (at == std::string::npos) {
        return names;
    }
    const std::size_t start = at + marker.size();
    std::istringstream in(usage.substr(start, usage.find('\n', start) - start));
    for (std::string name; in >> name;) {
        names.push_back(name);
    }
    return names;
}

TEST(CliManualPage, HoldsTheUsageAndEveryCommandsHelpText) {
    const auto page = lines(formatted(DITTARO_CLI_MANUAL_PAGE));
    const auto usage = runCli("--help");
    ASSERT_EQ(usage.status, 0);
    EXPECT_TRUE(containsBlock(page, withoutProgramDirectory(lines(usage.out)))) << usage.out;

    const auto names = commandNames(usage.out);
    for (const char* known : {"timing", "render", "exam-password", "cw1"}) {
        EXPECT_NE(std::find(names.begin(), names.end(), known), names.end()) << known;
    }
    for (const std::string& name : names) {
        const auto help = runCli(name + " --help");
        ASSERT_EQ(help.status, 0) << name;
        ASSERT_FALSE(help.out.empty()) << name;
        EXPECT_TRUE(containsBlock(page, withoutProgramDirectory(lines(help.out)))) << name << ":\n"
                                                                                   << help.out;
        EXPECT_TRUE(containsBlock(page, {name})) << "no heading for " << name;
    }
}

TEST(CliManualPage, BothPagesFormatWithoutWarnings) {
    for (const char* page : {DITTARO_MANUAL_PAGE, DITTARO_CLI_MANUAL_PAGE}) {
        const auto run = runCommand(std::string("groff -k -man -Tutf8 -ww -z '") + page + "' 2>&1");
        EXPECT_EQ(run.status, 0) << page;
        EXPECT_EQ(run.out, "") << page;
    }
}

} // namespace
