// SPDX-License-Identifier: GPL-3.0-or-later
// "mark --history" records markings in a practice history, "history" reads it back: entries,
// characters, CSV, periods, and the exit codes for an empty period, bad input, a damaged file
// and another database.

#include "common/sqlite_database.h"
#include "support/command_run.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using dittaro::test::runCli;
using dittaro::test::runCommand;

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        result.push_back(line);
    }
    return result;
}

// Reads the whole file in binary mode, so bytes compare exactly; a file that cannot be opened
// reads as an empty string.
std::string contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each test gets its own folder, named from the process id and the test name, so tests and
// parallel runs never share a history file. Any leftover folder is removed before a test starts.
class CliHistory : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() /
                  ("dittaro_cli_history_" + std::to_string(::getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    // The path is wrapped in single quotes because runCli passes its arguments through a shell.
    std::string db(const char* name = "h.sqlite") const {
        return "'" + (folder_ / name).string() + "'";
    }

    fs::path folder_;
};

// Four marks are made: groups at 100 bpm with 10 characters and 1 error, Koch with 7 characters (5
// for kkkkk plus 2 for km), a word-count mismatch that exits 1 and is not recorded, and a
// randomtexts mark with 2 characters. The history then lists 3 entries, with "-" where no speed
// was given.
TEST_F(CliHistory, MarkRecordsWhatHistoryLists) {
    const auto first = runCli("mark --groups --history " + db() +
                              " --bpm 100 'kmrsu kmrsu' "
                              "'kmrsu mmrsu'");
    EXPECT_EQ(first.status, 0);
    EXPECT_EQ(first.out, "1 / 10 = 10.0 %\nkmrsu\tmmrsu\n");
    EXPECT_EQ(runCli("mark --koch --history " + db() + " 'kkkkk km' 'kkk km'").status, 0);
    // Not marked, not recorded.
    EXPECT_EQ(runCli("mark --history " + db() + " 'ab cd' 'abcd'").status, 1);
    EXPECT_EQ(runCli("mark --history " + db() + " --source randomtexts 'ab' 'ab'").status, 0);

    const auto listed = runCli("history --db " + db());
    ASSERT_EQ(listed.status, 0);
    const auto entries = lines(listed.out);
    ASSERT_EQ(entries.size(), 3u);
    const std::vector<std::string> expected{
        "\tlistening\tgroups\t100\t10\t1\t10.0 %",
        "\tlistening\tkoch\t-\t7\t0\t0.0 %",
        "\tlistening\trandomtexts\t-\t2\t0\t0.0 %",
    };
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // "YYYY-MM-DD HH:MM:SS", then the figures.
        ASSERT_GT(entries[i].size(), 19u);
        EXPECT_EQ(entries[i].substr(19), expected[i]);
    }

    const auto characters = runCli("history --characters --db " + db());
    EXPECT_EQ(characters.status, 0);
    // Each character line shows sent, missed, error percent and the most frequent confusion. k was
    // sent 2 times in the groups and 6 times in the Koch mark, 8 in all, and was once received as
    // m: 1/8 = 12.5 %, shown as k>m. Lines are ordered by sent count, and the ties here come in
    // alphabetical order.
    EXPECT_EQ(characters.out, "k\t8\t1\t12.5 %\tk>m\n"
                              "m\t3\t0\t0.0 %\t-\n"
                              "r\t2\t0\t0.0 %\t-\n"
                              "s\t2\t0\t0.0 %\t-\n"
                              "u\t2\t0\t0.0 %\t-\n"
                              "a\t1\t0\t0.0 %\t-\n"
                              "b\t1\t0\t0.0 %\t-\n");

    // The CSV form has one header and 7 rows, with the percent written without " %".
    const auto csv = lines(runCli("history --csv --characters --db " + db()).out);
    ASSERT_EQ(csv.size(), 8u);
    EXPECT_EQ(csv[0], "character,sent,missed,error_percent,confusion");
    EXPECT_EQ(csv[1], "k,8,1,12.5,k>m");
    // One header plus the 3 entries, with fields separated by commas.
    const auto entriesCsv = lines(runCli("history --csv --db " + db()).out);
    ASSERT_EQ(entriesCsv.size(), 4u);
    EXPECT_EQ(entriesCsv[0], "date_time,kind,source,speed,characters,errors,error_percent");
    EXPECT_EQ(entriesCsv[1].substr(19), ",listening,groups,100,10,1,10.0");
}

// --since filters entries by date. An empty period exits with 1 for both the entry list and the
// character list.
TEST_F(CliHistory, PeriodsAndExitCodes) {
    ASSERT_EQ(runCli("mark --history " + db() + " 'ab' 'ab'").status, 0);
    EXPECT_EQ(runCli("history --db " + db() + " --since 2000-01-01").status, 0);
    EXPECT_EQ(runCli("history --db " + db() + " --since 2999-01-01").status, 1);
    EXPECT_EQ(runCli("history --db " + db() + " --characters --since 2999-01-01").status, 1);
    // All of these exit with 2: a missing history file, an impossible date such as 2024-02-30, a
    // word instead of a date, a stray argument, an unknown --source, --bpm 0, a folder that does
    // not exist, and an empty path.
    const struct {
        std::string args;
        int status;
    } cases[] = {
        {"history --help", 0},
        {"history --db " + db("missing.sqlite"), 2},
        {"history --db " + db() + " --since 2024-02-30", 2},
        {"history --db " + db() + " --since yesterday", 2},
        {"history --db " + db() + " extra", 2},
        {"mark --history " + db() + " --source exam 'ab' 'ab'", 2},
        {"mark --history " + db() + " --bpm 0 'ab' 'ab'", 2},
        {"mark --history " + db("no/folder.sqlite") + " 'ab' 'ab'", 2},
        {"history --db ''", 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(runCli(c.args).status, c.status) << c.args;
    }
    // None of the rejected marks was recorded, so the history still holds only its single entry.
    EXPECT_EQ(lines(runCli("history --db " + db()).out).size(), 1u);
}

// A file that begins like SQLite but holds no database does not stop the marking; the mark still
// exits with 0. stderr gets exactly one line, containing "was damaged" and the path of the
// set-aside copy, which keeps the damaged bytes unchanged. A new history then holds this marking
// as its only entry.
TEST_F(CliHistory, ADamagedHistoryIsSetAsideWithOneLine) {
    const fs::path file = folder_ / "h.sqlite";
    // The length 16 keeps the trailing NUL in the header; a plain literal would end at that NUL.
    const std::string damaged =
        std::string("SQLite format 3\0", 16) + "and then nothing a database holds";
    std::ofstream(file, std::ios::binary) << damaged;
    const fs::path errors = folder_ / "errors.txt";
    // runCommand is used instead of runCli so that stderr can be redirected to a file. LC_ALL=C
    // keeps the message text fixed for the search below.
    const auto run = runCommand(std::string("LC_ALL=C ") + DITTARO_CLI + " mark --history " + db() +
                                " 'ab' 'ab' 2>'" + errors.string() + "'");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "0 / 2 = 0.0 %\nno errors\n");
    const auto message = lines(contents(errors));
    ASSERT_EQ(message.size(), 1u);
    EXPECT_NE(message[0].find("was damaged"), std::string::npos) << message[0];
    std::vector<fs::path> kept;
    // The set-aside copy is found by "-damaged-" in its name, and exactly one such file must
    // exist.
    for (const auto& entry : fs::directory_iterator(folder_)) {
        if (entry.path().filename().string().find("-damaged-") != std::string::npos) {
            kept.push_back(entry.path());
        }
    }
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_NE(message[0].find(kept[0].string()), std::string::npos) << message[0];
    EXPECT_EQ(contents(kept[0]), damaged);
    EXPECT_EQ(lines(runCli("history --db " + db()).out).size(), 1u);
}

// A database with an unrelated table is refused with status 2 by both mark and history, and its
// bytes stay exactly as they were.
TEST_F(CliHistory, AnotherDatabaseIsRefusedAndLeftAlone) {
    const fs::path other = folder_ / "other.sqlite";
    // The database object is a temporary, destroyed at the end of this statement, before the file
    // is read.
    dittaro::SqliteDatabase(other, dittaro::SqliteDatabase::Mode::ReadWriteCreate)
        .execute("CREATE TABLE zufallstexte (name TEXT)");
    const std::string before = contents(other);
    EXPECT_EQ(runCli("mark --history " + db("other.sqlite") + " 'ab' 'ab'").status, 2);
    EXPECT_EQ(runCli("history --db " + db("other.sqlite")).status, 2);
    EXPECT_EQ(contents(other), before);
}

// A history altered by hand: counts beyond any practice, control bytes, more errors than
// characters. Each line stays one line of sane figures.
TEST_F(CliHistory, AHandAlteredHistoryPrintsSaneFigures) {
    // The inner block closes the history before the CLI reads it again.
    ASSERT_EQ(runCli("mark --groups --history " + db() + " 'kmrsu' 'mmrsu'").status, 0);
    {
        dittaro::SqliteDatabase history(folder_ / "h.sqlite");
        // characters is set to the largest 64-bit value, errors to -5, and an ESC sequence is
        // appended to the time. The listing must show 2147483647 characters, 0 errors, and the
        // escape printed as \x1B.
        history.execute("UPDATE entries SET characters = 9223372036854775807, errors = -5, "
                        "local_time = '2024-05-07 18:00:00' || char(27) || '[2J'");
        // An entry with 9 errors in 4 characters prints 9 errors but is shown at 100.0 %.
        history.execute("INSERT INTO entries (local_time, started_at, kind, source, characters, "
                        "errors) VALUES ('2024-05-08 18:00:00', 0, 'listening', 'groups', 4, 9)");
        history.execute("UPDATE character_months SET sent = 9223372036854775807, missed = "
                        "9223372036854775807 WHERE character = 'k'");
        history.execute("UPDATE character_counts SET sent = 9223372036854775807, missed = "
                        "9223372036854775807 WHERE character = 'k'");
        // A BEL byte as a character must appear as the text \x07, never as the raw byte.
        history.execute("UPDATE character_months SET character = char(7) WHERE character = 'm'");
        history.execute("UPDATE character_counts SET character = char(7) WHERE character = 'm'");
    }
    const auto listed = runCli("history --db " + db());
    ASSERT_EQ(listed.status, 0);
    const auto entries = lines(listed.out);
    ASSERT_EQ(entries.size(), 2u) << listed.out;
    EXPECT_EQ(entries[0],
              "2024-05-07 18:00:00\\x1B[2J\tlistening\tgroups\t-\t2147483647\t0\t0.0 %");
    EXPECT_EQ(entries[1], "2024-05-08 18:00:00\tlistening\tgroups\t-\t4\t9\t100.0 %");
    const auto characters = runCli("history --characters --db " + db());
    ASSERT_EQ(characters.status, 0);
    EXPECT_EQ(characters.out.find('\x07'), std::string::npos) << characters.out;
    EXPECT_NE(characters.out.find("\\x07\t"), std::string::npos) << characters.out;
    // k's sent and missed counts both show as 2147483647, giving 100.0 %.
    EXPECT_NE(characters.out.find("k\t2147483647\t2147483647\t100.0 %"), std::string::npos)
        << characters.out;
    // No negative figure may appear anywhere in the character table.
    EXPECT_EQ(characters.out.find("-1"), std::string::npos) << characters.out;
}

} // namespace
