// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/cp1252.h"
#include "common/sqlite_database.h"
#include "common/text_file.h"
#include "material/random_text_import.h"
#include "material/random_text_library.h"
#include "random_text_database.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace dittaro {
namespace {

// Each case checks two steps. proposedRandomTextTableName cuts only the last extension and turns
// characters such as space, '?', '*', ',', '-', '+' and '.' into '_'. randomTextTableName, applied
// to that proposal, adds a leading '_' to a name that starts with a digit. Apostrophes, brackets
// and non-ASCII Windows-1252 bytes pass through both steps.
TEST(RandomTextTableName, ProposedFromTheFileName) {
    struct Case {
        std::string fileName; // Windows-1252
        std::string proposed;
        std::string stored;
    };
    // For example "2024.txt" is proposed as "2024" and stored as "_2024", because it begins with a
    // digit; in the last case only ".txt" is cut and the inner dot becomes '_'.
    const Case cases[] = {
        {"Sprich-w\xF6rter 1.txt", "Sprich_w\xF6rter_1", "Sprich_w\xF6rter_1"},
        {"2024.txt", "2024", "_2024"},
        {"a b?c*d,e-f+g.h.txt", "a_b_c_d_e_f_g_h", "a_b_c_d_e_f_g_h"},
        {"q_groups.txt", "q_groups", "q_groups"},
        {"it's (new).txt", "it's_(new)", "it's_(new)"},
        {".txt", "", ""},
        {"abc", "abc", "abc"},            // no extension: nothing is cut off
        {"notes.text", "notes", "notes"}, // the extension, whatever its length
        {"Z\xFC"
         "ge.2024.txt",
         "Z\xFC"
         "ge_2024",
         "Z\xFC"
         "ge_2024"},
    };
    for (const Case& tc : cases) {
        const std::string proposed = proposedRandomTextTableName(tc.fileName);
        EXPECT_EQ(proposed, tc.proposed) << tc.fileName;
        EXPECT_EQ(randomTextTableName(proposed), tc.stored) << tc.fileName;
    }
}

// randomTextTableName is applied again to whatever the user typed. Spaces and dots become '_' and
// a leading digit gains '_', while "_9" is left as it is. An empty name stays empty, which the
// import then refuses.
TEST(RandomTextTableName, EditedNameIsSanitisedAgain) {
    struct Case {
        std::string edited;
        std::string stored;
    };
    const Case cases[] = {
        {"my words", "my_words"}, {"9er", "_9er"}, {"_9", "_9"},
        {"a.b", "a_b"},           {"", ""},        {"x(y)", "x(y)"},
    };
    for (const Case& tc : cases) {
        EXPECT_EQ(randomTextTableName(tc.edited), tc.stored) << tc.edited;
    }
}

class RandomTextImportTest : public test::RandomTextDatabaseTest {
protected:
    // Opens the file made by the fixture's SetUp with SqliteDatabase's default mode.
    SqliteDatabase open() { return SqliteDatabase(databasePath()); }
};

// Lines are trimmed of spaces and tabs and their A..Z lower-cased before duplicates are dropped.
// So three spellings of "hello world" give one row, and two empty lines give one empty row. Rows
// keep the order in which each line first occurs, and the two non-ASCII lines differ in one byte,
// so both stay.
TEST_F(RandomTextImportTest, StoresEachTrimmedLowerCasedLineOnce) {
    SqliteDatabase db = open();
    importRandomTextTable(db, "words",
                          {"Hello World", "hello world", "  HELLO WORLD \t", "", "",
                           "Gr\xDC\xDF"
                           "e",
                           "gr\xFC\xDF"
                           "e"});
    // Only A..Z are lower-cased; the umlauts stay and are stored as UTF-8.
    EXPECT_EQ(rows(db, "SELECT textzeile FROM words ORDER BY rowid"),
              (std::vector<std::string>{"hello world", "",
                                        "gr\xC3\x9C\xC3\x9F"
                                        "e",
                                        "gr\xC3\xBC\xC3\x9F"
                                        "e"}));
    // Four distinct lines remain of the seven given, and every one starts with gebraucht 0.
    EXPECT_EQ(db.queryInteger("SELECT Count(*) FROM words WHERE gebraucht = 0"), 4);
    // The table name is entered into zufallstexte once.
    EXPECT_EQ(rows(db, "SELECT name FROM zufallstexte"), (std::vector<std::string>{"words"}));
}

// A second import under the same name drops the old rows together with their gebraucht values and
// stores the new deduplicated lines as unused. The other table stays as it was, and each name
// keeps one index row.
TEST_F(RandomTextImportTest, SameNameReplacesTheTableAndKeepsOneIndexRow) {
    SqliteDatabase db = open();
    importRandomTextTable(db, "calls", {"dl1abc", "g4xyz"});
    importRandomTextTable(db, "other", {"x"});
    db.execute("UPDATE calls SET gebraucht = 1");
    // K1ABC lower-cases to k1abc and is dropped as a duplicate.
    importRandomTextTable(db, "calls", {"k1abc", "K1ABC", "ve3xyz"});
    EXPECT_EQ(rows(db, "SELECT textzeile || gebraucht FROM calls ORDER BY rowid"),
              (std::vector<std::string>{"k1abc0", "ve3xyz0"}));
    EXPECT_EQ(rows(db, "SELECT name FROM zufallstexte ORDER BY name"),
              (std::vector<std::string>{"calls", "other"}));
}

// The name is sanitised in Windows-1252 but stored in the index, and used as the table name, in
// UTF-8. Converting the stored index entry back to Windows-1252 gives the name exactly as it was
// passed in.
TEST_F(RandomTextImportTest, UmlautNameIsStoredAsUtf8) {
    SqliteDatabase db = open();
    const std::string name = randomTextTableName(proposedRandomTextTableName("W\xF6rter.txt"));
    importRandomTextTable(db, name, {"eins", "zwei"});
    EXPECT_EQ(rows(db, "SELECT name FROM zufallstexte"),
              (std::vector<std::string>{"W\xC3\xB6rter"}));
    EXPECT_EQ(db.queryInteger("SELECT Count(*) FROM \"W\xC3\xB6rter\""), 2);
    EXPECT_EQ(utf8ToCp1252(rows(db, "SELECT name FROM zufallstexte").front()), name);
}

// What the import refuses changes nothing: the table of that name keeps its lines.
TEST_F(RandomTextImportTest, RefusalsLeaveTheLibraryAsItWas) {
    using Kind = RandomTextError::Kind;
    struct Case {
        std::string name;
        std::vector<std::string> lines;
        Kind kind;
    };
    // No lines at all, and lines that are only whitespace (trimming leaves nothing), both count as
    // NoText. The reserved cases show zufallstexte in mixed case and names beginning with sqlite_
    // or SQLITE_ being refused.
    const Case cases[] = {
        {"calls", {}, Kind::NoText},
        {"calls", {"", "   ", "\t", " \r"}, Kind::NoText},
        {"", {"a"}, Kind::EmptyName},
        {"zufallstexte", {"a"}, Kind::ReservedName},
        {"ZufallsTexte", {"a"}, Kind::ReservedName},
        {"sqlite_master", {"a"}, Kind::ReservedName},
        {"SQLITE_x", {"a"}, Kind::ReservedName},
    };
    SqliteDatabase db = open();
    // A table with one line is set up first, so each refusal can be checked against it.
    importRandomTextTable(db, "calls", {"dl1abc"});
    for (const Case& c : cases) {
        // Each refusal must throw RandomTextError of the expected kind; a normal return fails the
        // case.
        try {
            importRandomTextTable(db, c.name, c.lines);
            ADD_FAILURE() << "imported " << c.name;
        } catch (const RandomTextError& refused) {
            EXPECT_EQ(refused.kind(), c.kind) << c.name;
        }
        // Checked after every case, so a refusal that touched the index or the existing table is
        // caught at once.
        EXPECT_EQ(rows(db, "SELECT name FROM zufallstexte"), (std::vector<std::string>{"calls"}));
        EXPECT_EQ(rows(db, "SELECT textzeile FROM calls"), (std::vector<std::string>{"dl1abc"}));
    }
}

// A table that is there but not in the index (here one of the user's own) is no random-text
// table: an import of its name fails as a whole and leaves it alone.
TEST_F(RandomTextImportTest, ATableOutsideTheIndexIsNeitherReplacedNorListed) {
    SqliteDatabase db = open();
    db.execute("CREATE TABLE mine (x TEXT); INSERT INTO mine VALUES ('keep')");
    // The table mine is not in zufallstexte, and an import under its name ends with SqliteError;
    // its row stays and nothing is added to the index.
    EXPECT_THROW(importRandomTextTable(db, "mine", {"a"}), SqliteError);
    EXPECT_EQ(rows(db, "SELECT x FROM mine"), (std::vector<std::string>{"keep"}));
    EXPECT_EQ(db.queryInteger("SELECT Count(*) FROM zufallstexte"), 0);
    // The in-memory helper database was detached: the next import works.
    importRandomTextTable(db, "more", {"b"});
    EXPECT_EQ(db.queryInteger("SELECT Count(*) FROM zufallstexte"), 1);
}

// SQLite does not tell "Calls" from "calls": the second import replaces the first table,
// and the index names it once, as last written.
TEST_F(RandomTextImportTest, ANameDifferingOnlyInCaseReplacesTheTable) {
    SqliteDatabase db = open();
    importRandomTextTable(db, "Calls", {"dl1abc"});
    importRandomTextTable(db, "calls", {"g4xyz"});
    EXPECT_EQ(rows(db, "SELECT name FROM zufallstexte"), (std::vector<std::string>{"calls"}));
    EXPECT_EQ(rows(db, "SELECT textzeile FROM calls"), (std::vector<std::string>{"g4xyz"}));
}

// Ten thousand identical lines are imported with a progress callback that receives (done, total).
// Every call must get the number of lines given as total, not the number of distinct lines. The
// done values must never fall and must end at total.
TEST_F(RandomTextImportTest, ProgressRunsToTheEndAndAThrowAbandonsTheImport) {
    SqliteDatabase db = open();
    importRandomTextTable(db, "calls", {"dl1abc"});
    // The identical lines deduplicate to a single row k1abc, which is what the table must still
    // hold after the abandoned import below.
    const std::vector<std::string> lines(10000, "k1abc");
    std::vector<std::size_t> seen;
    importRandomTextTable(db, "calls", lines, [&](std::size_t done, std::size_t total) {
        EXPECT_EQ(total, lines.size());
        seen.push_back(done);
    });
    // More than one report, so progress is not given only once at the end.
    ASSERT_GE(seen.size(), 2u);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(seen.back(), lines.size());

    // A callback that throws ends the import, and the exception reaches the caller unchanged. The
    // table keeps its earlier content, and the index keeps its one row.
    struct Cancelled {};
    EXPECT_THROW(importRandomTextTable(db, "calls", {"ve3xyz"},
                                       [](std::size_t, std::size_t) { throw Cancelled(); }),
                 Cancelled);
    EXPECT_EQ(rows(db, "SELECT textzeile FROM calls"), (std::vector<std::string>{"k1abc"}));
    EXPECT_EQ(db.queryInteger("SELECT Count(*) FROM zufallstexte"), 1);
}

// Three files read to the same Windows-1252 lines. One is Windows-1252 with CRLF endings. One is
// UTF-8 with LF endings and no final newline. One is UTF-8 with a byte order mark and CRLF
// endings. Line ends and the mark are removed, UTF-8 is converted, and the empty middle line is
// kept as an empty string.
TEST_F(RandomTextImportTest, FilesInUtf8AndWindows1252ReadAlike) {
    const std::vector<std::string> expected = {"Gr\xFC\xDF"
                                               "e",
                                               "", "\x80 5"};
    const std::pair<const char*, std::string> files[] = {
        {"cp1252.txt", "Gr\xFC\xDF"
                       "e\r\n\r\n\x80 5\r\n"},
        {"utf8.txt", "Gr\xC3\xBC\xC3\x9F"
                     "e\n\n\xE2\x82\xAC 5"},
        {"bom.txt", "\xEF\xBB\xBFGr\xC3\xBC\xC3\x9F"
                    "e\r\n\r\n\xE2\x82\xAC 5\r\n"},
    };
    for (const auto& [name, bytes] : files) {
        const std::filesystem::path file = dir_ / name;
        // Written in binary mode so the CR bytes reach the file as given.
        std::ofstream(file, std::ios::binary) << bytes;
        EXPECT_EQ(readRandomTextFile(file), expected) << name;
    }
    // A file that cannot be opened throws std::runtime_error.
    EXPECT_THROW(readRandomTextFile(dir_ / "missing.txt"), std::runtime_error);
}

} // namespace
} // namespace dittaro
