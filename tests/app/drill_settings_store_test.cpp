// SPDX-License-Identifier: GPL-3.0-or-later
// The drills' settings tables: the shipped rows, every value saved and loaded back, a value out
// of range, and a database of an earlier version without the tables.

#include "app/drill_settings_store.h"
#include "common/sqlite_database.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

namespace dittaro {
namespace {

namespace fs = std::filesystem;

// The same per-test temporary database as the band store test, under its own prefix.
class DrillSettingsStoreTest : public testing::Test {
protected:
    void SetUp() override {
        path_ = fs::temp_directory_path() /
                ("dittaro-drills-" + std::to_string(getpid()) + "-" +
                 testing::UnitTest::GetInstance()->current_test_info()->name() + ".sqlite");
        fs::remove(path_);
    }
    void TearDown() override { fs::remove(path_); }

    // A database of the shipped settings schema, or of `sql` alone.
    void create(const std::string& sql = "") {
        std::string schema = sql;
        if (sql.empty()) {
            std::ifstream in(fs::path(DITTARO_SOURCE_DIR) / "data/schema/settings.sql");
            ASSERT_TRUE(in);
            std::stringstream text;
            text << in.rdbuf();
            schema = text.str();
        }
        SqliteDatabase db(path_, SqliteDatabase::Mode::ReadWriteCreate);
        db.execute(schema);
    }
    void execute(const std::string& sql) {
        SqliteDatabase db(path_);
        db.execute(sql);
    }

    fs::path path_;
};

DrillSettings everythingChanged() {
    DrillSettings s;
    s.speedTest = {250, 7, 20, true};
    // The table name holds a byte above ASCII in a std::string, so the round trip shows whether
    // text comes back byte for byte.
    s.echo = {EchoSource::RandomTexts, "Englische_W\xF6rter", 120, true, 3, 40, 2500, 7, true};
    s.recognition = {RecognitionSet::Digits, 200, 3000, 700, 100, true};
    return s;
}

TEST_F(DrillSettingsStoreTest, TheShippedRowsAreTheFirstValues) {
    create();
    // The rows of the shipped schema load as the defaults that DrillSettings starts with.
    EXPECT_EQ(DrillSettingsStore(path_).load(), DrillSettings{});
}

TEST_F(DrillSettingsStoreTest, EveryValueComesBackAsSaved) {
    create();
    const DrillSettings changed = everythingChanged();
    DrillSettingsStore(path_).save(changed);
    EXPECT_EQ(DrillSettingsStore(path_).load(), changed);
    SqliteDatabase db(path_);
    // Saving fills the single row and does not add a second one.
    EXPECT_EQ(db.queryInteger("SELECT count(*) FROM echotrainer"), 1) << "one row";
}

TEST_F(DrillSettingsStoreTest, AValueOutOfRangeTakesItsFirstValueAndTheOthersStay) {
    create();
    DrillSettingsStore(path_).save(everythingChanged());
    // Each changed value is just past its range, empty, NULL or of a wrong type. Only those fields
    // fall back to their first values, listed in `expected`; every other field keeps what
    // everythingChanged saved.
    execute("UPDATE tempotest SET startbpm = 39, schritt_hoch = 51");
    execute("UPDATE echotrainer SET quelle = 4, tabelle = '', antwortpause = 499");
    execute("UPDATE soforterkennen SET zeichen = -1, schwelle = NULL, bandbedingungen = 2");
    const DrillSettings loaded = DrillSettingsStore(path_).load();
    DrillSettings expected = everythingChanged();
    expected.speedTest.startSpeed = 100;
    expected.speedTest.stepUpPercent = 5;
    expected.echo.source = EchoSource::CallSigns;
    expected.echo.table = "Deutsche_Woerter";
    expected.echo.answerPauseMs = 1500;
    expected.recognition.characterSet = RecognitionSet::KochLevel;
    expected.recognition.slowMs = 1000;
    expected.recognition.band = false;
    EXPECT_EQ(loaded, expected);
}

TEST_F(DrillSettingsStoreTest, ADatabaseWithoutTheTablesGetsThemWhenSaved) {
    // Only echotrainer.quelle exists, holding 2, which loads as KochGroups. The missing tables and
    // columns give their first values, and save adds them.
    create("CREATE TABLE kochtrainer (punktstrich INTEGER); "
           "CREATE TABLE echotrainer (quelle INTEGER); INSERT INTO echotrainer VALUES (2)");
    const DrillSettings loaded = DrillSettingsStore(path_).load();
    DrillSettings expected;
    expected.echo.source = EchoSource::KochGroups;
    EXPECT_EQ(loaded, expected) << "what there is, and the first values for the rest";
    const DrillSettings changed = everythingChanged();
    DrillSettingsStore(path_).save(changed);
    EXPECT_EQ(DrillSettingsStore(path_).load(), changed);
}

TEST_F(DrillSettingsStoreTest, SavingNeverStoresAValueOutOfRange) {
    create();
    DrillSettings wild;
    // 5000 BpM and zero words are out of range. After a save and a load, both come back as the
    // first values, together with everything else.
    wild.speedTest.startSpeed = 5000;
    wild.echo.words = 0;
    DrillSettingsStore(path_).save(wild);
    EXPECT_EQ(DrillSettingsStore(path_).load(), DrillSettings{});
}

} // namespace
} // namespace dittaro
