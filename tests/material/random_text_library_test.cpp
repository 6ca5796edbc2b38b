// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/cp1252.h"
#include "common/random.h"
#include "common/sqlite_database.h"
#include "common/text_file.h"
#include "material/random_text_import.h"
#include "material/random_text_library.h"
#include "random_text_database.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace dittaro {
namespace {

class RandomTextLibraryTest : public test::RandomTextDatabaseTest {
protected:
    void SetUp() override {
        RandomTextDatabaseTest::SetUp();
        // Each test starts from seed 7, so its draws repeat from run to run as far as they depend
        // on this generator.
        seedRandom(7);
    }
    SqliteDatabase open() { return SqliteDatabase(databasePath()); }

    // Sums the gebraucht column, counting the lines marked as drawn. The table name is given in
    // Windows-1252, converted to UTF-8 and quoted with sqlIdentifier before it goes into the SQL.
    static int used(SqliteDatabase& db, const std::string& table) {
        return static_cast<int>(
            *db.queryInteger("SELECT Sum(gebraucht) FROM " + sqlIdentifier(cp1252ToUtf8(table))));
    }
};

const std::vector<std::string> kFive = {"alpha", "bravo", "charlie", "delta", "echo"};

// The set of distinct strings, used to find repetitions within a draw.
std::set<std::string> distinct(const std::vector<std::string>& words) {
    return {words.begin(), words.end()};
}

// Five lines and three per draw: after the first draw only two lines are unused, fewer than three.
// So each later draw clears all flags before picking, and the sum of gebraucht is 3 after every
// draw.
TEST_F(RandomTextLibraryTest, DrawsWithoutRepetitionAndResetsWhenTooFewAreLeft) {
    SqliteDatabase db = open();
    importRandomTextTable(db, "five", kFive);
    for (int draw = 0; draw < 4; ++draw) {
        const GroupExercise e = drawRandomTexts(db, "five", 3, 1);
        ASSERT_EQ(e.groupList.size(), 3u) << draw;
        // None twice: after the first draw only 2 are left, so every draw resets first.
        EXPECT_EQ(distinct(e.groupList).size(), 3u) << draw;
        EXPECT_EQ(used(db, "five"), 3) << draw;
        // With a repeat of 1, wordDisplayList equals groupList.
        EXPECT_EQ(e.wordDisplayList, e.groupList);
        std::string practice;
        for (const std::string& line : e.groupList) {
            EXPECT_TRUE(std::count(kFive.begin(), kFive.end(), line)) << line;
            practice += line + ' ';
        }
        // practiceText is each line followed by one space, trailing space included, for example
        // "alpha bravo charlie ".
        EXPECT_EQ(e.practiceText, practice);
    }
}

// Five draws of two lines from twelve use ten lines. Before the last draw eight are still unused,
// enough for two, so no reset happens and all ten drawn lines differ.
TEST_F(RandomTextLibraryTest, EveryLineComesOnceBeforeAnyComesAgain) {
    SqliteDatabase db = open();
    std::vector<std::string> lines;
    for (int i = 0; i < 12; ++i) {
        lines.push_back("line" + std::to_string(i));
    }
    importRandomTextTable(db, "twelve", lines);
    std::vector<std::string> drawn;
    for (int draw = 0; draw < 5; ++draw) { // 5 x 2 of 12: no reset yet
        for (const std::string& line : drawRandomTexts(db, "twelve", 2, 1).groupList) {
            drawn.push_back(line);
        }
    }
    EXPECT_EQ(distinct(drawn).size(), 10u);
    EXPECT_EQ(used(db, "twelve"), 10);
}

// A table of no more lines than wanted: lines may repeat and the used flags stay as they are.
TEST_F(RandomTextLibraryTest, ASmallTableDrawsWithRepetitionAndLeavesTheFlags) {
    // With three lines and three wanted, a draw may repeat lines and never sets gebraucht. Over
    // twenty draws at least one repetition is expected.
    SqliteDatabase db = open();
    importRandomTextTable(db, "three", {"x", "y", "z"});
    bool repeated = false;
    for (int draw = 0; draw < 20; ++draw) {
        const GroupExercise e = drawRandomTexts(db, "three", 3, 1);
        ASSERT_EQ(e.groupList.size(), 3u);
        repeated = repeated || distinct(e.groupList).size() < 3;
        EXPECT_EQ(used(db, "three"), 0);
    }
    EXPECT_TRUE(repeated) << "20 draws of 3 from 3 without one repetition";
}

// Each line is split at runs of whitespace, and each word is sent repeat times in a row.
// practiceText has a space after every word. groupList holds one entry, practiceText without its
// final space. wordDisplayList has one entry per word sent, e.g. "hello world" at 2 gives four
// entries.
TEST_F(RandomTextLibraryTest, RepeatSendsEachWordSeveralTimesInARow) {
    struct Case {
        std::string line;
        int repeat;
        std::string practice;
        std::vector<std::string> words;
    };
    const Case cases[] = {
        {"hello world", 2, "hello hello world world ", {"hello", "hello", "world", "world"}},
        {"  cq   de  dl1abc ", 1, "cq de dl1abc ", {"cq", "de", "dl1abc"}},
        {"73", 3, "73 73 73 ", {"73", "73", "73"}},
    };
    SqliteDatabase db = open();
    for (const Case& c : cases) {
        // Each case imports "one" again with its single line, replacing the previous case's table.
        importRandomTextTable(db, "one", {c.line});
        const GroupExercise e = drawRandomTexts(db, "one", 1, c.repeat);
        EXPECT_EQ(e.practiceText, c.practice) << c.line;
        EXPECT_EQ(e.groupList,
                  std::vector<std::string>{c.practice.substr(0, c.practice.size() - 1)})
            << c.line;
        EXPECT_EQ(e.wordDisplayList, c.words) << c.line;
    }
}

// Names that survive the sanitising with brackets, quotes, semicolons and umlauts: each
// imports, draws, exports and deletes its own table and touches no other.
TEST_F(RandomTextLibraryTest, HostileNamesReachOnlyTheirOwnTable) {
    // Each name goes to the database as a quoted identifier. So quotes, semicolons, brackets, a
    // keyword and names like temp_1 or MemDatabase each make a table of exactly that name, without
    // ending the statement or reaching calls.
    const std::string names[] = {
        randomTextTableName(proposedRandomTextTableName("it's (new).txt")),
        "a\"b",
        "x;_DROP_TABLE_calls;--",
        "calls\";_DROP_TABLE_calls;--",
        "[calls]",
        "W\xF6rter_\xA7",
        "select",
        "temp_1",
        "MemDatabase",
    };
    SqliteDatabase db = open();
    importRandomTextTable(db, "calls", {"dl1abc", "g4xyz"});
    for (const std::string& name : names) {
        // Eins lower-cases to eins, a duplicate of the third line, so two lines are stored.
        importRandomTextTable(db, name, {"Eins", "zwei", "eins"});
        EXPECT_TRUE(hasRandomTextTable(db, name)) << name;
        EXPECT_EQ(randomTextLines(db, name), (std::vector<std::string>{"eins", "zwei"})) << name;
        EXPECT_EQ(drawRandomTexts(db, name, 1, 1).groupList.size(), 1u) << name;
        // Two lines are more than the one wanted, so the draw marks exactly one line as used.
        EXPECT_EQ(used(db, name), 1) << name;
        // Stored as the user sees it.
        const std::vector<std::string> listed = randomTextTableNames(db);
        EXPECT_EQ(std::count(listed.begin(), listed.end(), name), 1) << name;
        // Importing again under the same name replaces its lines, and calls must stay unchanged,
        // checked after every name.
        importRandomTextTable(db, name, {"drei"});
        EXPECT_EQ(randomTextLines(db, name), std::vector<std::string>{"drei"}) << name;
        EXPECT_EQ(rows(db, "SELECT textzeile FROM calls"),
                  (std::vector<std::string>{"dl1abc", "g4xyz"}))
            << name;
    }
    for (const std::string& name : names) {
        deleteRandomTextTable(db, name);
        EXPECT_FALSE(hasRandomTextTable(db, name)) << name;
    }
    // After every delete, sqlite_master holds exactly the index table and calls, so each delete
    // dropped only its own table.
    EXPECT_EQ(randomTextTableNames(db), std::vector<std::string>{"calls"});
    EXPECT_EQ(db.queryInteger("SELECT Count(*) FROM sqlite_master"), 2) << "index and calls";
    EXPECT_EQ(rows(db, "SELECT textzeile FROM calls"),
              (std::vector<std::string>{"dl1abc", "g4xyz"}));
}

// Databases built before the names were quoted hold tables created from the bare name.
TEST_F(RandomTextLibraryTest, ReadsTablesCreatedFromTheBareName) {
    // The table is created under its unquoted UTF-8 name and entered in the index the same way.
    // The library still lists it under its Windows-1252 name and reads, draws from and deletes it
    // through that name.
    SqliteDatabase db = open();
    db.execute("CREATE TABLE Sprich_w\xC3\xB6rter_1 (textzeile TEXT, gebraucht INTEGER);"
               "INSERT INTO Sprich_w\xC3\xB6rter_1 VALUES ('wer rastet', 0), ('der rostet', 1), "
               "('morgenstund', 0);"
               "INSERT INTO zufallstexte VALUES ('Sprich_w\xC3\xB6rter_1')");
    const std::string name = "Sprich_w\xF6rter_1";
    EXPECT_EQ(randomTextTableNames(db), std::vector<std::string>{name});
    EXPECT_EQ(randomTextLines(db, name),
              (std::vector<std::string>{"wer rastet", "der rostet", "morgenstund"}));
    // Two of three still unused: one of them is drawn and marked.
    const GroupExercise e = drawRandomTexts(db, name, 1, 1);
    ASSERT_EQ(e.groupList.size(), 1u);
    // der rostet is already marked, and the two unused lines are enough for one, so the draw takes
    // one of the others and the used count goes from 1 to 2.
    EXPECT_NE(e.groupList[0], "der rostet");
    EXPECT_EQ(used(db, name), 2);
    deleteRandomTextTable(db, name);
    EXPECT_TRUE(randomTextTableNames(db).empty());
    // Only the index table is left in sqlite_master.
    EXPECT_EQ(db.queryInteger("SELECT Count(*) FROM sqlite_master"), 1);
}

// Only tables of the index are drawn from, exported or deleted, whatever else the file holds.
TEST_F(RandomTextLibraryTest, ANameOutsideTheIndexIsUnknown) {
    // mine has the columns of a random-text table but is not in zufallstexte. It, a name of no
    // table and the index table itself are each refused with RandomTextError by all three calls,
    // and mine keeps its row.
    SqliteDatabase db = open();
    db.execute("CREATE TABLE mine (textzeile TEXT, gebraucht INTEGER);"
               "INSERT INTO mine VALUES ('keep', 0)");
    for (const std::string name : {"mine", "nothing", "zufallstexte"}) {
        EXPECT_THROW(drawRandomTexts(db, name, 1, 1), RandomTextError) << name;
        EXPECT_THROW(randomTextLines(db, name), RandomTextError) << name;
        EXPECT_THROW(deleteRandomTextTable(db, name), RandomTextError) << name;
    }
    EXPECT_EQ(rows(db, "SELECT textzeile FROM mine"), std::vector<std::string>{"keep"});
    EXPECT_EQ(db.queryInteger("SELECT Count(*) FROM zufallstexte"), 0);
}

TEST_F(RandomTextLibraryTest, DeletingTheLastTableEmptiesTheList) {
    SqliteDatabase db = open();
    importRandomTextTable(db, "b", {"x"});
    importRandomTextTable(db, "a", {"y"});
    // Listed as a then b, although b was imported first.
    EXPECT_EQ(randomTextTableNames(db), (std::vector<std::string>{"a", "b"}));
    deleteRandomTextTable(db, "b");
    deleteRandomTextTable(db, "a");
    EXPECT_TRUE(randomTextTableNames(db).empty());
    // The empty index table remains; only the random-text tables are dropped.
    EXPECT_EQ(db.queryInteger("SELECT Count(*) FROM sqlite_master"), 1);
}

// An exported table, imported again, gives the same table.
TEST_F(RandomTextLibraryTest, ExportWritesWindows1252LinesThatImportAgain) {
    // Stored lines are lower-cased, so the export starts with a lower-case letter. Lines are
    // written in Windows-1252, each ended by CRLF including the last, and the empty line is kept.
    SqliteDatabase db = open();
    importRandomTextTable(db, "w",
                          {"Gr\xFC\xDF"
                           "e",
                           "", "\x80 5"});
    const std::filesystem::path file = dir_ / "w.txt";
    writeRandomTextFile(file, randomTextLines(db, "w"));
    EXPECT_EQ(readFileBytes(file), "gr\xFC\xDF"
                                   "e\r\n\r\n\x80 5\r\n");
    // Reading the exported file and importing it again gives the same lines as the table it came
    // from.
    importRandomTextTable(db, "again", readRandomTextFile(file));
    EXPECT_EQ(randomTextLines(db, "again"), randomTextLines(db, "w"));
    // A file in a directory that does not exist cannot be written and throws std::runtime_error.
    EXPECT_THROW(writeRandomTextFile(dir_ / "missing/w.txt", {"a"}), std::runtime_error);
}

} // namespace
} // namespace dittaro
