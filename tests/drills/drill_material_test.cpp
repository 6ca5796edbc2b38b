// SPDX-License-Identifier: GPL-3.0-or-later
// What the drills play: the words of random-text tables (missing, empty or unplayable ones
// told apart), the calls of a run from the table and generated where it runs out, and Koch
// groups.

#include "common/random.h"
#include "common/text_file.h"
#include "drills/drill_material.h"
#include "material/random_text_database.h"

#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>

namespace dittaro {
namespace {

using DrillMaterial = test::RandomTextDatabaseTest;

// Checks the material the drills draw on. readDrillWords reads a random-text table from a SQLite
// file and reports None, Empty or Missing without writing to the file. callSignsForRun fills a run
// first from a table's valid call signs and then with generated ones. generatedCallSign and
// kochGroup are checked over seeded random draws. addTable builds each test table by creating it,
// listing its name in zufallstexte, and inserting every line with a second column of 0.
void addTable(SqliteDatabase& db, const std::string& name, const std::vector<std::string>& lines) {
    db.execute("CREATE TABLE \"" + name + "\" (textzeile TEXT, gebraucht INTEGER)");
    db.execute("INSERT INTO zufallstexte VALUES ('" + name + "')");
    for (const std::string& line : lines) {
        SqliteStatement insert = db.prepare("INSERT INTO \"" + name + "\" VALUES (:line, 0)");
        insert.bindText(":line", line);
        insert.run();
    }
}

TEST_F(DrillMaterial, WordsOfATableInLowerCaseEachOnceWithoutUnplayableOnes) {
    {
        SqliteDatabase db(databasePath());
        addTable(db, "Woerter", {"Haus Maus", "K\xC3\xA4se", "haus", "a<b", "", "  Ende  "});
        // Neither line holds a playable word, so this table counts as Empty rather than Missing.
        addTable(db, "Leer", {"", "<>"});
        // Listed but gone: the index may outlive its table.
        db.execute("INSERT INTO zufallstexte VALUES ('Verloren')");
    }
    // The file's raw bytes, kept so the end of the test can show that reading wrote nothing back,
    // not even to the used column.
    const std::string before = readFileBytes(databasePath());
    const DrillWords words = readDrillWords(databasePath(), "Woerter");
    EXPECT_EQ(words.problem, DrillWords::Problem::None);
    // "Haus Maus" splits into two words, the repeated "haus" appears once, the line with '<' and
    // the empty line give nothing, and the padding around "Ende" is trimmed.
    EXPECT_EQ(words.words, (std::vector<std::string>{"haus", "maus", "k\xE4se", "ende"}));
    EXPECT_EQ(readDrillWords(databasePath(), "Leer").problem, DrillWords::Problem::Empty);
    EXPECT_EQ(readDrillWords(databasePath(), "Rufzeichen").problem, DrillWords::Problem::Missing);
    // A name listed in zufallstexte whose table does not exist reports Missing, the same as a name
    // that was never listed.
    EXPECT_EQ(readDrillWords(databasePath(), "Verloren").problem, DrillWords::Problem::Missing);
    // A database file that does not exist also reports Missing.
    EXPECT_EQ(readDrillWords(dir_ / "none.sqlite", "Woerter").problem,
              DrillWords::Problem::Missing);
    EXPECT_EQ(readFileBytes(databasePath()), before) << "the used flags stay as they were";
}

TEST(DrillCallSigns, ARunTakesTheTableFirstThenGeneratesDifferentOnes) {
    // A fixed seed makes both the random order and the generated calls repeatable.
    seedRandom(3);
    const std::vector<std::string> table{"dl1abc", "g4xyz", "qrl?", "k1ab", "dl1abc", "hello"};
    const auto calls = callSignsForRun(table, 50);
    ASSERT_EQ(calls.size(), 50u);
    const std::set<std::string> distinct(calls.begin(), calls.end());
    EXPECT_EQ(distinct.size(), 50u) << "no call twice";
    // Only three table entries pass as call signs once the repeat of "dl1abc" is dropped, so the
    // first three calls of the run are exactly those three.
    const std::set<std::string> fromTable(calls.begin(), calls.begin() + 3);
    EXPECT_EQ(fromTable, (std::set<std::string>{"dl1abc", "g4xyz", "k1ab"}))
        << "the table's call signs first, in random order; \"qrl?\" and \"hello\" are none";
    for (const std::string& call : calls) {
        EXPECT_TRUE(looksLikeCallSign(call)) << call;
        EXPECT_LE(call.size(), 7u) << call;
    }
    // With no table, every call of the run is generated.
    EXPECT_EQ(callSignsForRun({}, 5).size(), 5u) << "an empty or missing table";
}

TEST(DrillCallSigns, EveryShippedCallSignIsPlayableAsOne) {
    std::ifstream in(std::string(DITTARO_SOURCE_DIR) + "/data/randomtexts/Rufzeichen.txt");
    int calls = 0;
    for (std::string line; std::getline(in, line);) {
        // Drops a trailing carriage return so that a file with CRLF line endings reads the same.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.empty()) {
            continue;
        }
        ++calls;
        EXPECT_TRUE(looksLikeCallSign(line) && playableWord(line)) << line;
    }
    // Fifty is the run length used above, so a whole run can come from the shipped file alone.
    EXPECT_GE(calls, 50) << "a whole run from the table";
}

TEST(DrillCallSigns, GeneratedOnesLookLikeCallSigns) {
    seedRandom(8);
    std::set<std::string> seen;
    for (int i = 0; i < 500; ++i) {
        const std::string call = generatedCallSign();
        seen.insert(call);
        EXPECT_TRUE(looksLikeCallSign(call)) << call;
        // The digit of the call area sits before a suffix of letters only.
        const auto digit = call.find_last_of("0123456789");
        ASSERT_NE(digit, std::string::npos);
        const std::string suffix = call.substr(digit + 1);
        EXPECT_GE(suffix.size(), 1u) << call;
        EXPECT_LE(suffix.size(), 3u) << call;
        EXPECT_EQ(suffix.find_first_not_of("abcdefghijklmnopqrstuvwxyz"), std::string::npos)
            << call;
    }
    // More than 450 distinct calls out of 500 draws shows that generation does not settle on a few
    // calls.
    EXPECT_GT(seen.size(), 450u) << "varied";
}

TEST(DrillKochGroups, DrawOnlyTheCharactersInTraining) {
    seedRandom(4);
    for (int i = 0; i < 50; ++i) {
        // Level 3 takes the first three characters of the order in lower case, so "FjSldka" gives
        // f, j and s, and every group is five long.
        const std::string group = kochGroup("FjSldka", 3, 5);
        ASSERT_EQ(group.size(), 5u);
        EXPECT_EQ(group.find_first_not_of("fjs"), std::string::npos) << group;
    }
    // A level past the end of the order still yields a group of the requested length.
    EXPECT_EQ(kochGroup("fjs", 9, 2).size(), 2u) << "a level beyond the order";
}

} // namespace
} // namespace dittaro
