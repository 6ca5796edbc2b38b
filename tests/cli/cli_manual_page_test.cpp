// SPDX-License-Identifier: GPL-3.0-or-later
// The manual pages as a reader sees them (formatted by groff): dittaro-cli(1) holds the
// program's usage and every command's --help text word for word, both fit an 80-column
// terminal, and neither page makes groff complain.

#include "support/command_run.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

using dittaro::test::runCli;
using dittaro::test::runCommand;

// Without the terminal's bold and underline, at the given line length.
std::string formatted(const char* page, int lineLength) {
    return runCommand(std::string("groff -k -man -Tutf8 -P-cbou -rLL=") +
                      std::to_string(lineLength) + "n '" + page + "' 2>&1")
        .out;
}

std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string word; in >> word;) {
        result.push_back(word);
    }
    return result;
}

// The help text without its line naming the program directory a run would use, which depends
// on where it runs: the page gives the rule instead.
std::string withoutProgramDirectory(const std::string& help) {
    std::istringstream in(help);
    std::string kept;
    for (std::string line; std::getline(in, line);) {
        if (!line.starts_with("Program directory: ")) {
            kept += line + '\n';
        }
    }
    return kept;
}

// The text's words, one after another, somewhere in the page: the page may break its lines
// elsewhere to fit a terminal.
bool containsWords(const std::vector<std::string>& page, const std::vector<std::string>& text) {
    return !text.empty() &&
           std::search(page.begin(), page.end(), text.begin(), text.end()) != page.end();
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
    const auto page = words(formatted(DITTARO_CLI_MANUAL_PAGE, 300));
    const auto usage = runCli("--help");
    ASSERT_EQ(usage.status, 0);
    EXPECT_TRUE(containsWords(page, words(withoutProgramDirectory(usage.out)))) << usage.out;

    const auto names = commandNames(usage.out);
    for (const char* known : {"timing", "render", "exam-password", "cw1"}) {
        EXPECT_NE(std::find(names.begin(), names.end(), known), names.end()) << known;
    }
    std::vector<std::string> helps;
    for (const std::string& name : names) {
        helps.push_back(name + " --help");
    }
    // The forms of a command with a help of their own, which the command's help points to.
    helps.push_back("decode --audio --help");
    helps.push_back("decode --live --help");
    for (const std::string& arguments : helps) {
        const auto help = runCli(arguments);
        ASSERT_EQ(help.status, 0) << arguments;
        ASSERT_FALSE(help.out.empty()) << arguments;
        EXPECT_TRUE(containsWords(page, words(help.out))) << arguments << ":\n" << help.out;
    }
}

// Read with man on an 80-column terminal: no line of the page runs past the edge.
TEST(CliManualPage, FitsAnEightyColumnTerminal) {
    for (const char* page : {DITTARO_MANUAL_PAGE, DITTARO_CLI_MANUAL_PAGE}) {
        const std::string text = formatted(page, 78);
        std::istringstream in(text);
        int number = 0;
        for (std::string line; std::getline(in, line);) {
            ++number;
            // Columns, not bytes: UTF-8 continuation bytes take none.
            const auto columns = std::count_if(line.begin(), line.end(), [](char c) {
                return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
            });
            EXPECT_LE(columns, 80) << page << " line " << number << ": " << line;
        }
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
