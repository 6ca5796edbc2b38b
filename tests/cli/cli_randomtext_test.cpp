// SPDX-License-Identifier: GPL-3.0-or-later
// dittaro-cli randomtext on a library of its own: the names the window would store, the
// draws of "Zufallstexte Start", export and deletion, and the exit status of bad input.

#include "common/sqlite_database.h"
#include "common/text_file.h"
#include "support/command_run.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace dittaro {
namespace {

namespace fs = std::filesystem;
using test::CommandRun;

// Splits with getline, so a trailing newline adds no empty element: "a\nb\n" gives two lines and
// an empty text gives an empty vector.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        result.push_back(line);
    }
    return result;
}

// Each test gets a fresh folder under the system temporary directory with
// data/Dittaro_Randomtext.sqlite built from the source tree's schema, and cli runs from that
// folder, so the command's default library is this one and no test sees another's tables.
class CliRandomText : public testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep parallel runs, and the tests of one run, from
        // sharing a folder.
        dir_ = fs::temp_directory_path() /
               ("dittaro_cli_randomtext_" + std::to_string(::getpid()) + "_" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears whatever an aborted earlier run with the same process id and test name left, so
        // every test starts from an empty library.
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "data");
        SqliteDatabase db(dir_ / "data/Dittaro_Randomtext.sqlite",
                          SqliteDatabase::Mode::ReadWriteCreate);
        // The library holds only the schema's tables before any command runs; the tests import all
        // their rows through the command itself.
        db.execute(readFileBytes(fs::path(DITTARO_SOURCE_DIR) / "data/schema/randomtext.sql"));
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Binary mode writes the bytes as given and overwrites a file of that name; the temporary
    // stream is destroyed at the end of the statement, so the data is flushed before the path is
    // returned and a command reads it.
    fs::path file(const std::string& name, const std::string& bytes) {
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
        return dir_ / name;
    }

    // In the folder of the library, as the program directory: the default database. A
    // command that waited for ever would end after a minute, failing its test.
    CommandRun cli(const std::string& args, const std::string& errors = "2>/dev/null") {
        // Arguments pass through the shell as written, so callers quote names with spaces or
        // quotes themselves; standard error is dropped unless a test passes "2>&1" to read the
        // message.
        return test::runCommand("cd '" + dir_.string() + "' && LC_ALL=C timeout 60 " + DITTARO_CLI +
                                " randomtext " + args + " " + errors);
    }

    fs::path dir_;
};

// Each file holds two lines and the printed name is what is stored: "-" and spaces become "_", a
// leading digit gets a "_" in front, apostrophes and parentheses stay, ".txt" is cut off, and
// --name replaces the file's name.
TEST_F(CliRandomText, ImportStoresTheNameTheWindowWould) {
    const struct {
        std::string file;
        std::string option;
        std::string stored;
    } cases[] = {
        {"Sprich-wörter 1.txt", "", "Sprich_wörter_1"},
        {"2024.txt", "", "_2024"},
        {"it's (new).txt", "", "it's_(new)"},
        {"x.txt", "--name 'my words'", "my_words"},
        {"y.txt", "--name '9er'", "_9er"},
        {"abc", "", "abc"}, // without an extension nothing is cut off
    };
    // All six imports go into one library, so the list below sees six tables.
    for (const auto& c : cases) {
        file(c.file, "Eins\nzwei\n");
        const CommandRun run = cli("import \"" + c.file + "\" " + c.option);
        EXPECT_EQ(run.status, 0) << c.file;
        EXPECT_EQ(run.out, c.stored + "\n") << c.file;
    }
    // The order is byte order, not import order: "S" (0x53) comes before "_" (0x5F), which comes
    // before lower-case letters.
    EXPECT_EQ(linesOf(cli("list").out),
              (std::vector<std::string>{"Sprich_wörter_1", "_2024", "_9er", "abc", "it's_(new)",
                                        "my_words"}));
    // Names printed by list are the names the other actions take.
    EXPECT_EQ(cli("export \"it's_(new)\" --out out.txt").status, 0);
    // The stored "Eins" comes back as "eins", and every line ends in CR LF.
    EXPECT_EQ(readFileBytes(dir_ / "out.txt"), "eins\r\nzwei\r\n");
    EXPECT_EQ(cli("delete \"it's_(new)\"").status, 0);
    // Deleting one of the six leaves five.
    EXPECT_EQ(linesOf(cli("list").out).size(), 5u);
}

TEST_F(CliRandomText, DrawsAsZufallstexteStartDoes) {
    // Six lines but "alpha" twice, so five different words, which is why a draw of 3 can hold no
    // repeat.
    file("w.txt", "alpha\nbravo\ncharlie\ndelta\necho\nalpha\n");
    ASSERT_EQ(cli("import w.txt").status, 0);
    const CommandRun run = cli("draw w --count 3 --exercises 4 --seed 9");
    EXPECT_EQ(run.status, 0);
    const std::vector<std::string> draws = linesOf(run.out);
    ASSERT_EQ(draws.size(), 4u);
    for (const std::string& line : draws) {
        std::istringstream in(line);
        std::set<std::string> words;
        for (std::string word; in >> word;) {
            words.insert(word);
        }
        EXPECT_EQ(words.size(), 3u) << line; // none twice within a draw of 3 from 5
        EXPECT_EQ(line.back(), ' ') << line;
    }
    // The same seed gives the same four lines, so draws can be reproduced.
    EXPECT_EQ(cli("draw w --count 3 --exercises 4 --seed 9").out, run.out);

    file("one.txt", "hello world\n");
    ASSERT_EQ(cli("import one.txt").status, 0);
    // A library of one line leaves nothing to choose, so no seed is needed; --repeat 2 doubles
    // each word, and every draw still ends in a space.
    EXPECT_EQ(cli("draw one --repeat 2 --exercises 2").out,
              "hello hello world world \nhello hello world world \n");
}

// Status 1 means the input held nothing to import, here only blank lines; 2 covers unknown actions
// and names, counts out of range, the name "zufallstexte", missing or non-regular files, and a
// --db or --out that cannot serve.
TEST_F(CliRandomText, ExitStatusTellsNothingFromBadInput) {
    file("w.txt", "a\nb\n");
    file("blank.txt", "\n  \n\t\n");
    ASSERT_EQ(cli("import w.txt").status, 0);
    // A pipe nobody writes to would block a reader for ever; the case expects a refusal with 2,
    // not a hang ended by the timeout.
    ASSERT_EQ(::mkfifo((dir_ / "nobody-writes.txt").c_str(), 0600), 0);
    fs::create_directories(dir_ / "folder");
    // A valid SQLite file without the library's table, to check that --db refuses it instead of
    // creating the table.
    SqliteDatabase(dir_ / "other.sqlite", SqliteDatabase::Mode::ReadWriteCreate)
        .execute("CREATE TABLE notes (line TEXT)");
    const struct {
        std::string args;
        int status;
    } cases[] = {
        {"--help", 0},
        {"import blank.txt", 1},
        {"import w.txt --name ''", 2},
        {"import w.txt --name zufallstexte", 2},
        {"import missing.txt", 2},
        {"draw nothing", 2},
        {"draw w --count 41", 2},
        {"draw w --repeat 4", 2},
        {"export nothing --out x.txt", 2},
        {"export w", 2},
        {"delete nothing", 2},
        {"delete zufallstexte", 2},
        {"list extra", 2},
        {"frobnicate", 2},
        {"", 2},
        {"--db missing.sqlite list", 2},
        {"--db other.sqlite list", 2}, // an SQLite file, but not the random-text library
        {"--db folder list", 2},
        {"import /dev/zero", 2}, // never ends: refused, not read
        {"import nobody-writes.txt", 2},
        {"import folder", 2},
        {"export w --out folder", 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cli(c.args).status, c.status) << c.args;
    }
    // The export refused for a folder wrote nothing inside it.
    EXPECT_TRUE(fs::is_empty(dir_ / "folder"));
    // Opening other.sqlite with --db did not add the library's table to it.
    EXPECT_EQ(SqliteDatabase(dir_ / "other.sqlite")
                  .queryInteger("SELECT Count(*) FROM sqlite_master WHERE name = 'zufallstexte'"),
              0);
    // Nothing refused has changed the library.
    EXPECT_EQ(cli("list").out, "w\n");
    // Only w's two lines remain, exported with CR LF.
    EXPECT_EQ(cli("export w --out w2.txt").status, 0);
    EXPECT_EQ(readFileBytes(dir_ / "w2.txt"), "a\r\nb\r\n");
}

// With standard error kept, each refusal must be exactly one line under 400 bytes that still names
// the file or table.
TEST_F(CliRandomText, RefusalsNameTheFileWithItsPathOnOneLine) {
    // Too long to print whole within 400 bytes, so the message has to cut it short.
    const std::string longName(3000, 'n');
    const struct {
        std::string args;
        std::string says;
    } cases[] = {
        {"import /dev/zero", "/dev/zero is not a regular file"},
        {"import " + (dir_ / "absent.txt").string(),
         "cannot read " + (dir_ / "absent.txt").string()},
        {"draw '" + longName + "'", "no random-text table named nnnn"},
        {"draw \"$(printf 'two\nlines')\"", "named two\\nlines"},
    };
    for (const auto& c : cases) {
        const CommandRun run = cli(c.args, "2>&1");
        EXPECT_EQ(run.status, 2) << c.args;
        EXPECT_NE(run.out.find(c.says), std::string::npos) << run.out.substr(0, 400);
        EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << run.out.substr(0, 400);
        EXPECT_LT(run.out.size(), 400u);
    }
}

} // namespace
} // namespace dittaro
