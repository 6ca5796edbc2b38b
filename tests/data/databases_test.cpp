// SPDX-License-Identifier: GPL-3.0-or-later
// Runs dittaro-mkdata on small sources and checks the databases it writes, and that
// the build never replaces a database the user has changed.

#include "common/cp1252.h"
#include "common/sqlite_database.h"
#include "common/text_file.h"
#include "material/exam_categories.h"
#include "material/exam_scrambling.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <span>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <variant>
#include <vector>

namespace dittaro {
namespace {

namespace fs = std::filesystem;

// Parent folders are created first, so a source can be placed in a folder that does not exist yet.
// Binary mode writes \r\n and non-ASCII bytes unchanged.
void writeFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Builds count numbered lines, each being the prefix, the index and the line end. For example,
// linesOf(3, "k", "\r\n") gives "k0\r\nk1\r\nk2\r\n".
std::string linesOf(int count, const std::string& prefix, const std::string& lineEnd) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += prefix + std::to_string(i) + lineEnd;
    }
    return text;
}

// Each test builds into a folder of its own, from a source tree that holds the real schema and a
// few small sources. The databases land under dist/data, and the build stamps go to a separate
// folder.
class DatabasesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder name joins the process id and the test name, so tests and concurrent runs do
        // not share files. remove_all clears anything left behind by a run that was cut short.
        dir_ = fs::temp_directory_path() /
               ("dittaro_mkdata_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(source() / "schema");
        // The schema is copied from the real source tree, so every test checks the real schema
        // against small data sources.
        fs::copy(fs::path(DITTARO_SOURCE_DIR) / "data/schema", source() / "schema");
        // A comment line, then positions 0 and 1. Position 0 carries the language names, with a
        // UTF-8 ç that TextTablesHoldOneRowPerLanguage reads back unchanged.
        writeFile(source() / "texts/texte_01.tsv", "# texte_01\n0\tDeutsch\tEnglish\tFran\xC3\xA7"
                                                   "ais\n1\tDatei\tFile\tFichier\n");
        writeFile(source() / "texts/form4_texte.tsv",
                  "0\tKein Fehler\tNo error\tAucune faute\n1\tZeile\\nzwei\tA\\tB\tC\\\\D\n");
        // Two lines with CR LF ends and surrounding blanks, plus 118 more, make 120 call-sign
        // lines. ExamTablesAreFilledThroughTheImport counts exactly that many.
        writeFile(source() / "exam/Rufzeichen_Pruefung.txt",
                  "cq cq\r\n  dl1abc  \r\n" + linesOf(118, "k", "\r\n"));
        // Ninety-nine lines is one short of 100, which makes the build report the file without
        // failing.
        writeFile(source() / "exam/Zitate_Pruefung.txt", linesOf(99, "zitat ", "\n"));
        // The file name has a UTF-8 ö and a blank. The lines differ only in case and blanks, and
        // one is empty, to test how the build turns names and lines into tables.
        writeFile(source() / "randomtexts/W\xC3\xB6rter 1.txt", "Haus\nhaus\n  HAUS \nBr\xC3\xBC"
                                                                "cke\n\nBaum\n");
        // A file name that starts with a digit, which RandomTextTablesHoldDistinctLines expects to
        // see as the table _2024.
        writeFile(source() / "randomtexts/2024.txt", "a\nb\n");
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path source() const { return dir_ / "source"; }
    fs::path out() const { return dir_ / "dist/data"; }
    fs::path dataDb() const { return out() / "Dittaro_Data.sqlite"; }
    fs::path randomDb() const { return out() / "Dittaro_Randomtext.sqlite"; }

    // The exit status of the tool; its output is kept in output_.
    int mkdata(const std::string& extra = "") {
        const fs::path log = dir_ / "mkdata.log";
        const std::string command = std::string("'") + DITTARO_MKDATA + "' --source '" +
                                    source().string() + "' --out '" + out().string() +
                                    "' --stamps '" + (dir_ / "stamps").string() + "' " + extra +
                                    " >'" + log.string() + "' 2>&1";
        const int status = std::system(command.c_str());
        // The log can be missing if the shell never got as far as the redirection, so an empty
        // string stands in for its text.
        output_ = fs::exists(log) ? readFileBytes(log) : "";
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Gathers the first result column of every row as text, in the order the query returns them.
    static std::vector<std::string> column(SqliteDatabase& db, const std::string& sql) {
        std::vector<std::string> values;
        SqliteStatement s = db.prepare(sql);
        while (s.step()) {
            values.push_back(s.columnText(0));
        }
        return values;
    }

    fs::path dir_;
    std::string output_;
};

TEST_F(DatabasesTest, SettingsTablesHaveTheirColumnsInOrder) {
    ASSERT_EQ(mkdata(), 0) << output_;
    SqliteDatabase db(dataDb(), SqliteDatabase::Mode::ReadOnly);
    // Columns are checked by position, because the program relies on where each column stands as
    // well as on its name.
    struct Table {
        std::string name;
        std::vector<std::string> columns; // "" = ours to name, never used
    };
    const Table tables[] = {
        {"voreinstellungen",
         {"Volume",
          "Frequency",
          "KeyerID",
          "GeschwindigkeitID",
          "IambicMode",
          "Reverse",
          "Farnsworth",
          "Gruppen",
          "Zeichenvorrat",
          "KochString",
          "KochStufe",
          "FarnsworthBpMID",
          "PunktStrichID",
          "WortabstandID",
          "Umlaute",
          "Akzente",
          "CH",
          "SZ",
          "Zeilen",
          "ZufallstextIndex",
          "Handtaste",
          "KochMethode",
          "TastungID",
          "ZeichenAnzeigen",
          "VerzID",
          "KG",
          "KF",
          "KA",
          "KSP",
          "KFM",
          "Obertoene",
          "ZeichenProGruppe",
          "GruppenWiederholungID",
          "Vorname",
          "Nachname",
          "Rufzeichen",
          "Sprache",
          "WortWiederholungID",
          "KZPG",
          "COM",
          "DecodierSpeed",
          "TabIndex",
          "TastaturMorsen",
          "relGeschw",
          "",
          "TastenModus",
          "FontsizeID",
          "DSR",
          "CTS",
          "RTS"}},
        {"kochtrainer",
         {"punktstrich", "minbpm", "maxbpm", "tiefsterton", "hoechsterton", "tasthaerte",
          "obertoene"}},
    };
    // For each table there must be exactly one row and the expected number of columns. Each named
    // position must carry that name and must accept an UPDATE by that name. The unnamed position
    // must carry none of the names in the list.
    for (const Table& table : tables) {
        SqliteStatement select = db.prepare("SELECT * FROM " + table.name);
        ASSERT_TRUE(select.step()) << table.name;
        ASSERT_EQ(select.columnCount(), static_cast<int>(table.columns.size())) << table.name;
        for (int i = 0; i < select.columnCount(); ++i) {
            // The UPDATE below is only prepared, never stepped, so the read-only database is not
            // written. Preparing it is enough to show the name resolves in this table.
            if (!table.columns[i].empty()) {
                EXPECT_EQ(select.columnName(i), table.columns[i]) << table.name << " " << i;
                // Saving writes every named column by name.
                SqliteStatement update =
                    db.prepare("UPDATE " + table.name + " SET " + table.columns[i] + " = :wert");
            } else {
                // Only position 44 of voreinstellungen is unnamed in the list. Whatever it is
                // called in the schema, a save by name must never reach it.
                EXPECT_EQ(
                    std::count(table.columns.begin(), table.columns.end(), select.columnName(i)), 0)
                    << "position " << i << " must not carry a name the program uses";
            }
        }
        EXPECT_FALSE(select.step()) << table.name << " holds exactly one row";
    }
}

// Values are checked by position; position 44 is skipped, matching the unnamed column above. Each
// expected number is stored as std::int64_t and each expected text as std::string, and the variant
// tells the two apart.
TEST_F(DatabasesTest, InitialSettingsAreTheDesignValues) {
    ASSERT_EQ(mkdata(), 0) << output_;
    SqliteDatabase db(dataDb(), SqliteDatabase::Mode::ReadOnly);
    using Value = std::variant<std::int64_t, std::string>;
    struct Case {
        int position;
        Value value;
    };
    const Case settings[] = {
        {0, 4},
        {1, 800},
        {2, 4},
        {3, 8},
        {4, 0},
        {5, 0},
        {6, 0},
        {7, 5},
        {8, std::string("abcdefghijklmnopqrstuvwxyz0123456789+-=,.:?/()'")},
        {9, std::string("fjsldkahgrueiwoqptzvncmxby6758493021/,=.?")},
        {10, 2},
        {11, 4},
        {12, 0},
        {13, 0},
        {14, 1},
        {15, 1},
        {16, 0},
        {17, 1},
        {18, 1},
        {19, 0},
        {20, 0},
        {21, 0},
        {22, 5},
        {23, 1},
        {24, 2},
        {25, 4},
        {26, 2},
        {27, 0},
        {28, 0},
        {29, 0},
        {30, 0},
        {31, 3},
        {32, 1},
        {33, std::string()},
        {34, std::string()},
        {35, std::string()},
        {36, 1},
        {37, 1},
        {38, 3},
        {39, 1},
        {40, 40},
        {41, 0},
        {42, 0},
        {43, 10},
        {45, 1},
        {46, 2},
        {47, 0},
        {48, 0},
        {49, 0},
    };
    const Case koch[] = {{0, 0}, {1, 70}, {2, 110}, {3, 400}, {4, 1200}, {5, 8}, {6, 0}};
    struct Table {
        std::string name;
        std::span<const Case> cases;
    };
    for (const Table& table : {Table{"voreinstellungen", settings}, Table{"kochtrainer", koch}}) {
        SqliteStatement row = db.prepare("SELECT * FROM " + table.name);
        ASSERT_TRUE(row.step());
        for (const Case& tc : table.cases) {
            // A number is also checked to be non-NULL, because reading it as an integer alone
            // would not show that the cell holds a number.
            if (const auto* number = std::get_if<std::int64_t>(&tc.value)) {
                EXPECT_EQ(row.columnInt(tc.position), *number)
                    << table.name << " " << row.columnName(tc.position);
                EXPECT_FALSE(row.columnIsNull(tc.position));
            } else {
                EXPECT_EQ(row.columnText(tc.position), std::get<std::string>(tc.value))
                    << table.name << " " << row.columnName(tc.position);
            }
        }
    }
}

// Each source position becomes a column spalte_NN, and each of the three languages becomes a row.
// So, ordered by rowid, spalte_01 reads Datei, File, Fichier. Row 3 is the French row, and its
// spalte_00 keeps the UTF-8 bytes of "Français".
TEST_F(DatabasesTest, TextTablesHoldOneRowPerLanguage) {
    ASSERT_EQ(mkdata(), 0) << output_;
    SqliteDatabase db(dataDb(), SqliteDatabase::Mode::ReadOnly);
    EXPECT_EQ(column(db, "SELECT spalte_01 FROM texte_01 ORDER BY rowid"),
              (std::vector<std::string>{"Datei", "File", "Fichier"}));
    EXPECT_EQ(column(db, "SELECT spalte_00 FROM texte_01 WHERE rowid = 3"),
              (std::vector<std::string>{"Fran\xC3\xA7"
                                        "ais"}));
    // The escapes come back decoded, and the rows get the rowids 1, 2 and 3 with no gap.
    EXPECT_EQ(column(db, "SELECT spalte_01 FROM form4_texte ORDER BY rowid"),
              (std::vector<std::string>{"Zeile\nzwei", "A\tB", "C\\D"}));
    EXPECT_EQ(column(db, "SELECT group_concat(rowid) FROM form4_texte"),
              (std::vector<std::string>{"1,2,3"}));
}

TEST_F(DatabasesTest, ExamTablesAreFilledThroughTheImport) {
    ASSERT_EQ(mkdata(), 0) << output_;
    // The 99-line quote file produces the warning, yet the build still exits with 0.
    EXPECT_NE(output_.find("Zitate_Pruefung.txt: 99 lines, fewer than 100"), std::string::npos)
        << output_;
    SqliteDatabase db(dataDb(), SqliteDatabase::Mode::ReadOnly);
    // Everything in sqlite_master that is not a text, form or settings table must be one of the
    // exam tables.
    std::vector<std::string> names =
        column(db, "SELECT name FROM sqlite_master WHERE name NOT LIKE 'texte%' AND name NOT "
                   "LIKE 'form%' AND name NOT IN ('voreinstellungen', 'kochtrainer', "
                   "'bandbedingungen', 'tempotest', 'echotrainer', 'soforterkennen')");
    std::vector<std::string> documented;
    // The eight expected names are written here in UTF-8 and converted before the comparison. The
    // tables themselves are named with raw Windows-1252 bytes.
    for (const char* utf8 :
         {"ÜüöÖÄä", "äöüÄÖÜ", "üÜÄäöÖ", "öÖÄäÜü", "äÄöÖüÜ", "ÄäÖöÜü", "ÄÖÜäöü", "ÖöäÄüÜ"}) {
        documented.push_back(utf8ToCp1252(utf8));
    }
    std::sort(names.begin(), names.end());
    std::sort(documented.begin(), documented.end());
    EXPECT_EQ(names, documented) << "table names are raw Windows-1252 bytes";

    // The test expects the table of the first exam category to receive the lines of
    // Rufzeichen_Pruefung.txt.
    const std::string calls(kExamCategories[0].tableName);
    SqliteStatement rows =
        db.prepare("SELECT textzeile, zeitfaktor, gebraucht FROM " + calls + " ORDER BY rowid");
    ASSERT_TRUE(rows.step());
    // Lines are stored scrambled as blobs. Read back in order, the second line has lost the blanks
    // around "dl1abc".
    EXPECT_EQ(unscrambleExamLine(rows.columnBlob(0)), "cq cq");
    EXPECT_EQ(rows.columnInt(1), 64);
    ASSERT_TRUE(rows.step());
    EXPECT_EQ(unscrambleExamLine(rows.columnBlob(0)), "dl1abc");
    // 2 + 118 = 120 lines, all imported and none yet marked as used.
    EXPECT_EQ(db.queryInteger("SELECT Count(*) FROM " + calls + " WHERE gebraucht = 0"), 120);
    // All other categories stay empty, so the 99-line quote file reported above adds rows to none
    // of them.
    for (std::size_t i = 1; i < kExamCategories.size(); ++i) {
        EXPECT_EQ(
            db.queryInteger("SELECT Count(*) FROM " + std::string(kExamCategories[i].tableName)), 0)
            << kExamCategories[i].caption;
    }
}

// Table names come from the file names: the blank in "Wörter 1" becomes "_", and "2024" gets a
// leading "_". Lines are lowercased and trimmed, and a repeat is dropped while its first
// occurrence keeps its place. "Haus", "haus" and "  HAUS " thus leave one "haus", and the empty
// line stays as "".
TEST_F(DatabasesTest, RandomTextTablesHoldDistinctLines) {
    ASSERT_EQ(mkdata(), 0) << output_;
    SqliteDatabase db(randomDb(), SqliteDatabase::Mode::ReadOnly);
    EXPECT_EQ(column(db, "SELECT name FROM zufallstexte ORDER BY name"),
              (std::vector<std::string>{"W\xC3\xB6rter_1", "_2024"}));
    EXPECT_EQ(column(db, "SELECT textzeile FROM \"W\xC3\xB6rter_1\" ORDER BY rowid"),
              (std::vector<std::string>{"haus",
                                        "br\xC3\xBC"
                                        "cke",
                                        "", "baum"}));
    EXPECT_EQ(db.queryInteger("SELECT Sum(gebraucht) FROM _2024"), 0);
}

// The second run finds nothing changed and writes no output at all.
TEST_F(DatabasesTest, BuildNeverReplacesADatabaseTheUserChanged) {
    ASSERT_EQ(mkdata(), 0) << output_;
    ASSERT_EQ(mkdata(), 0) << output_;
    EXPECT_EQ(output_, "") << "nothing to do the second time";

    // Changed sources rebuild a database that is still as built.
    writeFile(source() / "texts/texte_01.tsv",
              "0\tDeutsch\tEnglish\tFrancais\n1\tNeu\tNew\tNeuf\n");
    writeFile(source() / "randomtexts/2024.txt", "c\n");
    // Neither database has been touched since it was built, so changed sources replace both.
    ASSERT_EQ(mkdata(), 0) << output_;
    {
        SqliteDatabase db(dataDb(), SqliteDatabase::Mode::ReadOnly);
        EXPECT_EQ(column(db, "SELECT spalte_01 FROM texte_01 WHERE rowid = 1"),
                  std::vector<std::string>{"Neu"});
    }

    // The program saves its settings; the next source change must not undo that. The interface
    // texts are the program's and follow the sources.
    {
        // Opening without a mode lets the test write, as the program does when it saves settings
        // or marks random lines as used.
        SqliteDatabase db(dataDb());
        db.execute("UPDATE voreinstellungen SET Volume = 17");
        SqliteDatabase random(randomDb());
        random.execute("UPDATE _2024 SET gebraucht = 1");
    }
    writeFile(source() / "texts/texte_01.tsv",
              "0\tDeutsch\tEnglish\tFrancais\n1\tAlt\tOld\tVieux\n");
    writeFile(source() / "randomtexts/2024.txt", "d\n");
    // After the user's changes, the settings keep Volume 17 while texte_01 follows the source to
    // "Alt". The random-text database keeps "c" instead of taking "d". The second pass checks that
    // the next build does not give way either.
    for (int run = 0; run < 2; ++run) {
        ASSERT_EQ(mkdata(), 0) << output_;
        SqliteDatabase db(dataDb(), SqliteDatabase::Mode::ReadOnly);
        EXPECT_EQ(db.queryInteger("SELECT Volume FROM voreinstellungen"), 17);
        EXPECT_EQ(column(db, "SELECT spalte_01 FROM texte_01 WHERE rowid = 1"),
                  std::vector<std::string>{"Alt"});
        SqliteDatabase random(randomDb(), SqliteDatabase::Mode::ReadOnly);
        EXPECT_EQ(column(random, "SELECT textzeile FROM _2024"), std::vector<std::string>{"c"});
    }

    // Only on request.
    ASSERT_EQ(mkdata("--fresh"), 0) << output_;
    SqliteDatabase db(dataDb(), SqliteDatabase::Mode::ReadOnly);
    EXPECT_EQ(db.queryInteger("SELECT Volume FROM voreinstellungen"), 4);
    EXPECT_EQ(column(db, "SELECT spalte_01 FROM texte_01 WHERE rowid = 1"),
              std::vector<std::string>{"Alt"});
    SqliteDatabase random(randomDb(), SqliteDatabase::Mode::ReadOnly);
    EXPECT_EQ(column(random, "SELECT textzeile FROM _2024"), std::vector<std::string>{"d"});
}

// Each pass changes Volume, then removes the database or leaves a zero-byte file in its place. In
// both cases the next build must create it again with the design value 4, losing the change.
TEST_F(DatabasesTest, MissingOrEmptyDatabaseIsBuiltAgain) {
    for (const bool leaveEmptyFile : {false, true}) {
        ASSERT_EQ(mkdata(), 0) << output_;
        {
            SqliteDatabase db(dataDb());
            db.execute("UPDATE voreinstellungen SET Volume = 17");
        }
        fs::remove(dataDb());
        if (leaveEmptyFile) {
            std::ofstream{dataDb()};
        }
        ASSERT_EQ(mkdata(), 0) << output_;
        SqliteDatabase db(dataDb(), SqliteDatabase::Mode::ReadOnly);
        EXPECT_EQ(db.queryInteger("SELECT Volume FROM voreinstellungen"), 4)
            << (leaveEmptyFile ? "an empty file" : "no file");
    }
}

TEST_F(DatabasesTest, BrokenSourceFailsTheBuildAndLeavesTheDatabase) {
    struct Case {
        std::string file;
        std::string bytes;
        std::string message;
    };
    // The cases are: a row with too few fields, a table name with a blank and uppercase letters,
    // an exam file with non-ASCII bytes, and an exam file with a tab.
    const Case cases[] = {
        {"texts/texte_02.tsv", "0\tnur\tzwei\n", "texte_02.tsv: line 1: expected a position"},
        {"texts/Texte 7.tsv", "0\ta\tb\tc\n", "a table name of a..z, 0..9 and _ is expected"},
        {"exam/Rufzeichen_Pruefung.txt", linesOf(100, "gr\xC3\xBC\xC3\x9F", "\n"),
         "Rufzeichen_Pruefung.txt:1: character 0xC3 outside the blank .. ~"},
        {"exam/Rufzeichen_Pruefung.txt", linesOf(100, "a\tb", "\n"),
         "Rufzeichen_Pruefung.txt:1: character 0x09 outside the blank .. ~"},
    };
    ASSERT_EQ(mkdata(), 0) << output_;
    // The built database is read as bytes, so each failing build below can be shown to leave it
    // exactly as it was.
    const std::string before = readFileBytes(dataDb());
    for (const Case& tc : cases) {
        const fs::path file = source() / tc.file;
        const std::string original = fs::exists(file) ? readFileBytes(file) : "";
        writeFile(file, tc.bytes);
        // --fresh would replace the database if the build went through. The build must instead
        // exit with 1, give the expected message, and leave no .building file behind.
        EXPECT_EQ(mkdata("--fresh"), 1) << tc.file;
        EXPECT_NE(output_.find(tc.message), std::string::npos) << output_;
        EXPECT_EQ(readFileBytes(dataDb()), before) << tc.file;
        EXPECT_FALSE(fs::exists(out() / "Dittaro_Data.sqlite.building"));
        // A source that did not exist before the case is removed again; any other is written back,
        // so later cases start from the working set.
        if (original.empty()) {
            fs::remove(file);
        } else {
            writeFile(file, original);
        }
    }
}

} // namespace
} // namespace dittaro
