// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/random.h"
#include "common/sqlite_database.h"
#include "exam/exam_text_generator.h"
#include "exam/exam_text_import.h"
#include "material/character_weights.h"
#include "material/exam_categories.h"
#include "material/exam_scrambling.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace dittaro {
namespace {

namespace fs = std::filesystem;

// Table name of the category at this index in kExamCategories; the constants below name the tables
// by index.
std::string tableOf(std::size_t category) {
    return std::string(kExamCategories[category].tableName);
}
const std::string kCallSigns = tableOf(0);
const std::string kQsoLong = tableOf(1);
const std::string kQsoShort = tableOf(2);
const std::string kTechnicalGerman = tableOf(3);
const std::string kQuotationsGerman = tableOf(4);
const std::string kQuotationsEnglish = tableOf(5);
const std::string kEnglishShort = tableOf(6);
const std::string kTechnicalEnglish = tableOf(7);

// One row read back: unscrambled text, stored time factor and used flag.
struct Row {
    std::string plain;
    long long zeitfaktor;
    bool used;
};

// Sums characterWeight over the bytes, so the tests can recompute the time the generator spent on
// groups and text.
int weightOf(std::string_view text) {
    int weight = 0;
    for (char c : text) {
        weight += characterWeight(static_cast<unsigned char>(c));
    }
    return weight;
}

// Keeps empty parts: "a<" gives {"a", ""}, and the result is never empty.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : text) {
        if (c == separator) {
            parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    parts.push_back(part);
    return parts;
}

class ExamTextGeneratorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder name carries the process id and test name, so separate runs and tests do not
        // share files.
        dir_ = fs::temp_directory_path() /
               ("dittaro_examtext_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // ReadWriteCreate creates the file, and prepareExamTables makes its tables.
        SqliteDatabase db(database(), SqliteDatabase::Mode::ReadWriteCreate);
        prepareExamTables(db);
        // A fixed seed makes the generator's picks repeat from run to run.
        seedRandom(20261212);
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path database() const { return dir_ / "data.sqlite"; }

    // Stores the text scrambled as a blob, as the generator reads it.
    void insert(const std::string& table, const std::string& plain, long long zeitfaktor,
                bool used = false) {
        // Opens its own connection only when fillAll has none open, so all of fillAll's inserts
        // run in its one transaction.
        std::optional<SqliteDatabase> own;
        if (!filling_) {
            own.emplace(database());
        }
        SqliteDatabase& db = filling_ ? *filling_ : *own;
        SqliteStatement s = db.prepare("INSERT INTO " + table +
                                       " (textzeile, zeitfaktor, gebraucht) VALUES (:t, :z, :g)");
        s.bindBlob(":t", scrambleExamLine(plain));
        s.bind(":z", zeitfaktor);
        s.bind(":g", used ? 1 : 0);
        s.run();
    }
    // Rows named prefix + number, each with the time factor of its text.
    void fill(const std::string& table, const std::string& prefix, int count) {
        for (int i = 0; i < count; ++i) {
            const std::string line = prefix + std::to_string(i);
            // timeFactor gives each row its true time factor.
            insert(table, line, timeFactor(line));
        }
    }
    // A row for every time factor from..to in steps.
    void spread(const std::string& table, const std::string& prefix, int from, int to, int step,
                bool used = false) {
        // For example, 100 to 3500 in steps of 10 gives 341 rows.
        for (int z = from; z <= to; z += step) {
            insert(table, prefix + std::to_string(z), z, used);
        }
    }

    // rowid order is insertion order, which the tests rely on when they index the result.
    std::vector<Row> rows(const std::string& table) const {
        SqliteDatabase db(database());
        SqliteStatement s =
            db.prepare("SELECT textzeile, zeitfaktor, gebraucht FROM " + table + " ORDER BY rowid");
        std::vector<Row> out;
        while (s.step()) {
            out.push_back(
                {unscrambleExamLine(s.columnBlob(0)), s.columnInt(1), s.columnInt(2) != 0});
        }
        return out;
    }
    std::vector<Row> usedRows(const std::string& table) const {
        std::vector<Row> all = rows(table);
        std::erase_if(all, [](const Row& r) { return !r.used; });
        return all;
    }
    // Time used by the picks of these tables: every used row's time factor and its blank.
    long long pickedTime(const std::vector<std::string>& tables) const {
        long long time = 0;
        for (const std::string& table : tables) {
            for (const Row& row : usedRows(table)) {
                // The 4 is the blank after each pick, weighed like the blanks between groups.
                time += row.zeitfaktor + 4;
            }
        }
        return time;
    }

    // Enough of every category for any class; every text with its true time factor.
    void fillAll() {
        filling_.emplace(database());
        // The transaction is held in an optional so it can end before the connection it uses is
        // closed.
        std::optional<SqliteTransaction> transaction(std::in_place, *filling_);
        fill(kCallSigns, "dl", 30);
        fill(kQsoShort, "qso short ", 10);
        fill(kQsoLong, "qso long ", 10);
        spread(kQuotationsGerman, "zitat ", 100, 3500, 10);
        spread(kQuotationsEnglish, "quote ", 100, 4000, 10);
        spread(kEnglishShort, "short ", 200, 800, 25);
        spread(kTechnicalGerman, "technik ", 600, 1400, 25);
        spread(kTechnicalEnglish, "tech ", 600, 1400, 25);
        transaction->commit();
        transaction.reset();
        filling_.reset();
    }

    fs::path dir_;
    // One connection and transaction while a fixture is filled.
    std::optional<SqliteDatabase> filling_;
};

TEST_F(ExamTextGeneratorTest, SpeedClassesFollowThePlaybackSpeed) {
    // Below 80 BpM the class is 60; from there it rises in steps of 20 and stops at 120.
    const std::pair<int, int> cases[] = {{20, 60},   {75, 60},   {79, 60},   {80, 80},  {99, 80},
                                         {100, 100}, {119, 100}, {120, 120}, {200, 120}};
    for (const auto& [bpm, speedClass] : cases) {
        EXPECT_EQ(examSpeedClass(bpm), speedClass) << bpm << " BpM";
    }
    // Each class's time budget in dot units.
    EXPECT_EQ(examBudget(60), 2330);
    EXPECT_EQ(examBudget(80), 3053);
    EXPECT_EQ(examBudget(100), 3816);
    EXPECT_EQ(examBudget(120), 4560);
}

TEST_F(ExamTextGeneratorTest, Class60GermanComposition) {
    fillAll();
    // Used before: must stay used, as the quotations are not short.
    insert(kQuotationsGerman, "schon gebraucht", 1500, true);
    // Language 1 draws from the German tables, as the used rows below show.
    const ExamText exam = generateExamText(60, 1, database());

    // Digits, four sections, the filler.
    ASSERT_EQ(exam.sections.size(), 6u);
    // The first section holds two five-digit groups joined by '<', with no digit used more than
    // twice.
    const std::vector<std::string> digits = split(exam.sections[0], '<');
    ASSERT_EQ(digits.size(), 2u);
    std::map<char, int> digitCount;
    for (const std::string& group : digits) {
        ASSERT_EQ(group.size(), 5u);
        for (char c : group) {
            ASSERT_TRUE(c >= '0' && c <= '9') << group;
            ++digitCount[c];
        }
    }
    for (const auto& [digit, count] : digitCount) {
        EXPECT_LE(count, 2) << digit;
    }

    // The letters section holds each of the 20 letters once.
    const auto letters =
        std::find_if(exam.sections.begin() + 1, exam.sections.end(),
                     [](const std::string& s) { return s.find('<') != std::string::npos; });
    // The letter section is the first one after the digits that contains '<'.
    ASSERT_NE(letters, exam.sections.end());
    std::string all;
    for (const std::string& group : split(*letters, '<')) {
        EXPECT_EQ(group.size(), 5u);
        all += group;
    }
    // Sorting both strings checks that the 20 letters each appear exactly once.
    std::sort(all.begin(), all.end());
    std::string pool = "qybvlcdfghjkprsuwxzo";
    std::sort(pool.begin(), pool.end());
    EXPECT_EQ(all, pool);

    // Five call signs: four in their section, one before the short QSO text.
    EXPECT_EQ(usedRows(kCallSigns).size(), 5u);
    ASSERT_EQ(usedRows(kQsoShort).size(), 1u);
    EXPECT_TRUE(usedRows(kQsoLong).empty());
    // The short QSO text must end a section that starts with a call sign.
    const std::string qso = usedRows(kQsoShort)[0].plain;
    EXPECT_NE(std::find_if(exam.sections.begin(), exam.sections.end(),
                           [&](const std::string& s) {
                               return s.size() > qso.size() &&
                                      s.compare(s.size() - qso.size(), qso.size(), qso) == 0 &&
                                      s.rfind("dl", 0) == 0;
                           }),
              exam.sections.end());
    EXPECT_TRUE(usedRows(kEnglishShort).empty());
    EXPECT_TRUE(usedRows(kTechnicalGerman).empty());
    EXPECT_TRUE(usedRows(kQuotationsEnglish).empty());

    // One quotation from the window (R * 8 / 10, R) of the time then left.
    const std::vector<Row> quotations = usedRows(kQuotationsGerman);
    ASSERT_EQ(quotations.size(), 2u);
    // The row inserted as used stays used, so the pick is the other one.
    const Row& quotation = quotations[0].plain == "schon gebraucht" ? quotations[1] : quotations[0];
    // Two digit groups and four letter groups (20 letters / 5), each followed by a 4-unit blank.
    const long long groups = weightOf(exam.sections[0]) + 2 * 4 + weightOf(all) + 4 * 4;
    // R is the budget left after the groups, the call signs and the QSO text.
    const long long remaining = 2330 - groups - pickedTime({kCallSigns, kQsoShort});
    EXPECT_GT(quotation.zeitfaktor, remaining * 8 / 10);
    EXPECT_LT(quotation.zeitfaktor, remaining);
    EXPECT_NE(exam.text.find(quotation.plain + " "), std::string::npos);

    // Filler letters until 10 dot units or fewer remain; the exam text weighs what was
    // reckoned, but for the blank after the filler and the quotation's stored time factor.
    EXPECT_EQ(exam.sections.back().find_first_not_of("qybvlcdfghjkprsuwxzonaeimt "),
              std::string::npos);
    // The text's weight, less the final blank, with the quotation's real weight swapped for its
    // stored factor.
    const long long left =
        2330 - (weightOf(exam.text) - 4 - weightOf(quotation.plain) + quotation.zeitfaktor);
    EXPECT_LE(left, 10);
    // Left may go below zero, but by less than 10 units.
    EXPECT_GT(left, 10 - 20);

    // The text is the sections in their order, each part followed by a blank.
    std::string expected;
    for (const std::string& section : exam.sections) {
        std::string stretch = section;
        std::replace(stretch.begin(), stretch.end(), '<', ' ');
        expected += stretch + ' ';
    }
    EXPECT_EQ(exam.text, expected);
}

TEST_F(ExamTextGeneratorTest, TheSameSeedComposesTheSameExam) {
    fillAll();
    // Generating marks rows used, so the second run needs an untouched copy to start from the same
    // rows.
    fs::copy_file(database(), dir_ / "copy.sqlite");
    seedRandom(7);
    const ExamText first = generateExamText(100, 1, database());
    seedRandom(7);
    const ExamText second = generateExamText(100, 1, dir_ / "copy.sqlite");
    EXPECT_EQ(first.sections, second.sections);
    EXPECT_EQ(first.text, second.text);
}

TEST_F(ExamTextGeneratorTest, Class120EnglishTakesTheTechnicalWindowAndResetsQuotations) {
    fillAll();
    // Every quotation used: the whole table is reset, the lower bound lowered once more.
    SqliteDatabase(database()).execute("UPDATE " + kQuotationsEnglish + " SET gebraucht = 1");
    // Class 120 in language 2: English technical text and a long QSO.
    const ExamText exam = generateExamText(120, 2, database());

    const std::vector<Row> technical = usedRows(kTechnicalEnglish);
    ASSERT_EQ(technical.size(), 1u);
    // The English technical text comes from between 800 and 1250.
    EXPECT_GT(technical[0].zeitfaktor, 800);
    EXPECT_LT(technical[0].zeitfaktor, 1250);
    EXPECT_TRUE(usedRows(kTechnicalGerman).empty());
    EXPECT_TRUE(usedRows(kQuotationsGerman).empty());
    EXPECT_TRUE(usedRows(kEnglishShort).empty());
    EXPECT_EQ(usedRows(kQsoLong).size(), 1u);
    EXPECT_TRUE(usedRows(kQsoShort).empty());

    const std::vector<Row> quotations = usedRows(kQuotationsEnglish);
    ASSERT_EQ(quotations.size(), 1u);
    long long groups = 0;
    for (const std::string& section : exam.sections) {
        if (section.find('<') != std::string::npos) {
            // Each group section weighs its characters plus a 4-unit blank after each of its
            // count('<') + 1 groups.
            groups += weightOf(section) + 4 * (std::count(section.begin(), section.end(), '<') + 1);
        }
    }
    const long long remaining =
        4560 - groups - pickedTime({kCallSigns, kQsoLong, kTechnicalEnglish});
    // After the reset the lower bound is 0.8 × 0.8 × R.
    EXPECT_GT(quotations[0].zeitfaktor, remaining * 8 / 10 * 8 / 10);
    EXPECT_LT(quotations[0].zeitfaktor, remaining);
    EXPECT_NE(exam.text.find(quotations[0].plain), std::string::npos);
    EXPECT_NE(exam.text.find(technical[0].plain), std::string::npos);
}

TEST_F(ExamTextGeneratorTest, AShortWindowMovesDownAndFreesItsRows) {
    fillAll();
    SqliteDatabase(database()).execute("DELETE FROM " + kTechnicalGerman);
    // Two left in the window, three used below it, one used above.
    insert(kTechnicalGerman, "in a", 900);
    // Rowids follow insert order: the two rows in the window first, then below a, b and c, then
    // above.
    insert(kTechnicalGerman, "in b", 1000);
    insert(kTechnicalGerman, "below a", 750, true);
    insert(kTechnicalGerman, "below b", 760, true);
    insert(kTechnicalGerman, "below c", 799, true);
    insert(kTechnicalGerman, "above", 1300, true);
    // After the call, the three used rows below the window are freed and one of them is picked
    // again. The two rows in the window stay unused, and the row above keeps its flag.
    generateExamText(120, 1, database());

    const std::vector<Row> after = rows(kTechnicalGerman);
    std::vector<std::string> used;
    for (const Row& row : after) {
        if (row.used) {
            used.push_back(row.plain);
        }
    }
    ASSERT_EQ(used.size(), 2u) << "one pick below and the row above";
    // Rowid order puts the freed-and-picked row before "above".
    EXPECT_EQ(used[0].rfind("below", 0), 0u);
    EXPECT_EQ(used[1], "above");
    EXPECT_FALSE(after[0].used);
    EXPECT_FALSE(after[1].used);
}

TEST_F(ExamTextGeneratorTest, CallSignsAreResetBelowTenAvailable) {
    struct Case {
        int usedBefore;
        std::size_t usedAfter;
    };
    // 15 call signs: 9 available are reset first, 10 are not.
    for (const Case c : {Case{6, 5}, Case{5, 10}}) {
        // Tearing down and setting up by hand gives each case a fresh database.
        TearDown();
        SetUp();
        fillAll();
        SqliteDatabase(database()).execute("DELETE FROM " + kCallSigns);
        for (int i = 0; i < 15; ++i) {
            // The first usedBefore rows are marked used. With 6 used, 9 remain, so the table is
            // reset and 5 are picked; with 5 used, 10 remain and 5 more are picked, 10 in all.
            insert(kCallSigns, "dl" + std::to_string(i), 30, i < c.usedBefore);
        }
        generateExamText(80, 1, database());
        EXPECT_EQ(usedRows(kCallSigns).size(), c.usedAfter) << c.usedBefore << " used before";
    }
}

TEST_F(ExamTextGeneratorTest, UsedTimeOverTheBudgetLeavesOutQuotationAndFiller) {
    fillAll();
    // Five call signs at 600 + 4 units each take 3020 units, more than the 2330 budget of class
    // 60.
    SqliteDatabase(database()).execute("UPDATE " + kCallSigns + " SET zeitfaktor = 600");
    // The reset clears this row's flag.
    insert(kQuotationsGerman, "used before", 500, true);
    const ExamText exam = generateExamText(60, 1, database());

    ASSERT_EQ(exam.sections.size(), 5u) << "no filler";
    // The quotation keeps its place as an empty string.
    EXPECT_EQ(std::count(exam.sections.begin(), exam.sections.end(), std::string()), 1)
        << "the quotation's entry";
    EXPECT_TRUE(usedRows(kQuotationsGerman).empty()) << "the table was reset";
    std::string expected;
    for (const std::string& section : exam.sections) {
        if (!section.empty()) {
            std::string stretch = section;
            std::replace(stretch.begin(), stretch.end(), '<', ' ');
            expected += stretch + ' ';
        }
    }
    EXPECT_EQ(exam.text, expected) << "an empty section adds nothing, not even a blank";
}

TEST_F(ExamTextGeneratorTest, SectionOrdersOfEachClass) {
    fillAll();
    // L letters, Q QSO, C call signs, Z German quotation, E English short text, T German technical
    // text.
    const std::map<int, std::set<std::string>> allowed = {
        {60, {"QCZL", "LCZQ", "QZCL", "LZCQ"}},
        {80, {"EQCLZ", "LECZQ", "QZECL", "QLZEC", "LZQCE"}},
        {120, {"TQCLZ", "LTCZQ", "QZTCL", "QLZTC", "LZQCT"}}};
    for (const auto& [speedClass, orders] : allowed) {
        std::set<std::string> seen;
        // Class 60 has four sections between the digits and the filler; 80 and 120 have five.
        const std::size_t sections = speedClass == 60 ? 4 : 5;
        // Thirty runs must show every allowed order; with the fixed seed the result repeats from
        // run to run.
        for (int run = 0; run < 30; ++run) {
            const ExamText exam = generateExamText(speedClass, 1, database());
            // There must be more sections than those counted, since the digits come first.
            ASSERT_GT(exam.sections.size(), sections);
            std::string order;
            // The filler, last, is left out.
            for (std::size_t i = 1; i <= sections; ++i) {
                const std::string& s = exam.sections[i];
                if (s.find('<') != std::string::npos) {
                    order += 'L';
                } else if (s.find("qso") != std::string::npos) {
                    order += 'Q';
                } else if (s.rfind("zitat", 0) == 0) {
                    order += 'Z';
                } else if (s.rfind("short", 0) == 0) {
                    order += 'E';
                } else if (s.rfind("technik", 0) == 0) {
                    order += 'T';
                } else if (s.rfind("dl", 0) == 0) {
                    order += 'C';
                }
            }
            EXPECT_TRUE(orders.count(order)) << speedClass << ": " << order;
            seen.insert(order);
        }
        EXPECT_EQ(seen, orders) << speedClass;
    }
}

TEST_F(ExamTextGeneratorTest, OtherClassesGiveNothingAndTouchNoDatabase) {
    // Any class other than 60, 80, 100 or 120 gives an empty text.
    for (int speedClass : {0, 70, 90, 121}) {
        const ExamText exam = generateExamText(speedClass, 1, dir_ / "missing.sqlite");
        EXPECT_TRUE(exam.sections.empty());
        EXPECT_TRUE(exam.text.empty());
    }
    // The file was never created, so the database was not opened.
    EXPECT_FALSE(fs::exists(dir_ / "missing.sqlite"));
}

TEST_F(ExamTextGeneratorTest, ADatabaseErrorCarriesTheDatabasesMessage) {
    // Without the file, opening the database throws SqliteError.
    EXPECT_THROW(generateExamText(60, 1, dir_ / "missing.sqlite"), SqliteError);
    fillAll();
    // A dropped table the generator reads makes the database report "no such table" in the error.
    SqliteDatabase(database()).execute("DROP TABLE " + kQsoShort);
    try {
        generateExamText(60, 1, database());
        FAIL() << "no error";
    } catch (const SqliteError& error) {
        EXPECT_NE(std::string(error.what()).find("no such table"), std::string::npos)
            << error.what();
    }
}

} // namespace
} // namespace dittaro
