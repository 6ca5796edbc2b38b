// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/band_settings_store.h"
#include "app/user_program_directory.h"
#include "common/sqlite_database.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace dittaro {
namespace {

namespace fs = std::filesystem;

// Each test works on its own SQLite file in the temporary directory. SetUp removes any file left
// from an earlier run, and TearDown removes it again, so every test starts with no database until
// it calls create().
class BandSettingsStoreTest : public testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name in the file name keep concurrent runs of the suite,
        // and the tests of one run, from sharing a database.
        path_ = fs::temp_directory_path() /
                ("dittaro-band-" + std::to_string(getpid()) + "-" +
                 testing::UnitTest::GetInstance()->current_test_info()->name() + ".sqlite");
        // AnUnreadableFileIsAnError depends on this: no file may exist when its test begins.
        fs::remove(path_);
    }
    void TearDown() override { fs::remove(path_); }

    // A database made from the shipped settings schema, or from `sql` alone.
    void create(const std::string& sql = "") {
        std::string schema = sql;
        // With no SQL given, the schema is read whole from the source tree's settings.sql, so
        // these tests check the shipped rows and not a copy of them.
        if (sql.empty()) {
            std::ifstream in(fs::path(DITTARO_SOURCE_DIR) / "data/schema/settings.sql");
            ASSERT_TRUE(in);
            std::stringstream text;
            text << in.rdbuf();
            schema = text.str();
        }
        // Only create() asks for ReadWriteCreate. The other helpers each open a fresh connection,
        // and it is closed when the helper returns.
        SqliteDatabase db(path_, SqliteDatabase::Mode::ReadWriteCreate);
        db.execute(schema);
    }
    void execute(const std::string& sql) {
        SqliteDatabase db(path_);
        db.execute(sql);
    }
    std::int64_t integer(const std::string& sql) {
        SqliteDatabase db(path_);
        // -999 stands for "no value". No count or setting checked here takes it, so a missing row
        // or table fails the comparison instead of passing.
        return db.queryInteger(sql).value_or(-999);
    }

    fs::path path_;
};

// The Poor preset with most fields moved off its values, and kochTrainer set. The fractions (-7.5,
// 0.125, 0.85) show whether a value is cut short on its way through the table; a swapped or
// dropped column shows as a mismatch.
BandSettings everythingChanged() {
    BandSettings s;
    s.conditions = bandPreset(BandPreset::Poor);
    s.conditions.snrDb = -7.5;
    s.conditions.bandwidthHz = 250;
    s.conditions.qsbPeriodS = 23;
    s.conditions.qrmStations = 3;
    s.conditions.qrmLevelDb = 4.5;
    s.conditions.qrnPerMinute = 17;
    s.conditions.qrnLevelDb = 12;
    s.conditions.jitter = 0.125;
    s.conditions.dashWeight = 0.85;
    s.kochTrainer = true;
    return s;
}

TEST_F(BandSettingsStoreTest, TheShippedRowIsIdealAndEveryValueComesBack) {
    create();
    const BandSettingsStore store(path_);
    EXPECT_EQ(store.load(), BandSettings{});
    // Saving ideal after everythingChanged shows that a save overwrites every column. The count of
    // 1 after each save shows that saving replaces the single row and adds none.
    for (const BandSettings& settings : {everythingChanged(), BandSettings{}}) {
        store.save(settings);
        EXPECT_EQ(store.load(), settings);
        EXPECT_EQ(integer("SELECT Count(*) FROM bandbedingungen"), 1);
    }
    // The shipped tables are left as they were.
    EXPECT_EQ(integer("SELECT Count(*) FROM pragma_table_info('voreinstellungen')"), 50);
    EXPECT_EQ(integer("SELECT Frequency FROM voreinstellungen"), 800);
}

TEST_F(BandSettingsStoreTest, ADatabaseOfAnEarlierVersionGetsTheTableWhenSaving) {
    // The settings tables of an earlier version, without the band's table.
    create("CREATE TABLE voreinstellungen (Volume INTEGER); INSERT INTO voreinstellungen "
           "VALUES (7); CREATE TABLE kochtrainer (punktstrich INTEGER);");
    const BandSettingsStore store(path_);
    EXPECT_EQ(store.load(), BandSettings{});
    // On a database with no band table, load gives the defaults and creates nothing. Only save
    // adds the table.
    EXPECT_EQ(integer("SELECT Count(*) FROM sqlite_master WHERE name = 'bandbedingungen'"), 0)
        << "loading never writes";
    store.save(everythingChanged());
    EXPECT_EQ(store.load(), everythingChanged());
    EXPECT_EQ(integer("SELECT Volume FROM voreinstellungen"), 7);

    // A table that lacks columns (one a later version left out) gets them.
    execute("DROP TABLE bandbedingungen; CREATE TABLE bandbedingungen (snr REAL, neu TEXT); "
            "INSERT INTO bandbedingungen VALUES (5, 'x')");
    EXPECT_EQ(store.load().conditions.snrDb, 5);
    store.save(everythingChanged());
    EXPECT_EQ(store.load(), everythingChanged());
}

TEST_F(BandSettingsStoreTest, ValuesOutOfRangeTakeTheirDefaults) {
    create();
    // Each value lies just outside its range, or has a wrong type, or is NULL. Each one falls back
    // to ideal's value, so the whole load equals BandSettings{}.
    execute("UPDATE bandbedingungen SET rauschen = 2, snr = 31, bandbreite = 300, qsb_tiefe = "
            "-0.1, qsb_periode = 0.5, qrm_stationen = 2.5, qrm_pegel = 7, qrn_rate = 121, "
            "qrn_pegel = NULL, streuung = 0.3, strichgewicht = 1.25, kochtrainer = -1");
    EXPECT_EQ(BandSettingsStore(path_).load(), BandSettings{});
    // With no row at all, load also gives the defaults.
    execute("DELETE FROM bandbedingungen");
    EXPECT_EQ(BandSettingsStore(path_).load(), BandSettings{});
}

TEST_F(BandSettingsStoreTest, AValueEditedOutOfRangeTakesThePresetsAndIsNamed) {
    create();
    const BandSettingsStore store(path_);
    BandSettings poor;
    poor.conditions = bandPreset(BandPreset::Poor);
    poor.kochTrainer = true;
    store.save(poor);
    // Save names the matching preset in vorgabe; load uses that name to choose the fallback
    // values.
    EXPECT_EQ(integer("SELECT vorgabe = 'poor' FROM bandbedingungen"), 1);

    // By hand: a number too large, a bandwidth the receiver lacks, text where a number belongs.
    execute("UPDATE bandbedingungen SET snr = 31, bandbreite = 300, qrm_stationen = 'zwei'");
    BandSettingsCheck check;
    // The three bad columns take Poor's values because vorgabe says 'poor'. outOfRange lists the
    // column names in the order the test expects.
    EXPECT_EQ(store.load(&check), poor) << "each takes the value of the preset saved";
    EXPECT_EQ(check.outOfRange, (std::vector<std::string>{"snr", "bandbreite", "qrm_stationen"}));
    EXPECT_EQ(check.preset, BandPreset::Poor);

    // Values of their own fall back to ideal's; a value in range is kept as it stands.
    BandSettings custom = poor;
    // An SNR of 8 matches no preset, so the row is saved as 'custom'. A bad value then falls back
    // to ideal's (qsbDepth 0), while snr 8 and the rest stay as saved.
    custom.conditions.snrDb = 8;
    store.save(custom);
    EXPECT_EQ(integer("SELECT vorgabe = 'custom' FROM bandbedingungen"), 1);
    execute("UPDATE bandbedingungen SET qsb_tiefe = 1.5");
    BandSettings expected = custom;
    expected.conditions.qsbDepth = 0;
    EXPECT_EQ(store.load(&check), expected);
    EXPECT_EQ(check.outOfRange, std::vector<std::string>{"qsb_tiefe"});
    EXPECT_EQ(check.preset, BandPreset::Ideal);

    // Saved again, nothing is out of range any more: the message comes once.
    store.save(store.load());
    // The comma runs load first, then reads the check it filled.
    EXPECT_TRUE((store.load(&check), check.outOfRange.empty()));
}

TEST_F(BandSettingsStoreTest, ANewerInstallationKeepsThem) {
    // An installed tree whose data database is made from the shipped schema.
    const fs::path root = path_.parent_path() / (path_.stem().string() + "-tree");
    fs::remove_all(root);
    // A tree shaped like an installation: the shipped data database, the other shipped files and
    // the usual directories. prepareUserProgramDirectory copies from it into the user's directory.
    const fs::path shipped = root / "usr/share/dittaro/data/Dittaro_Data.sqlite";
    fs::create_directories(shipped.parent_path());
    fs::create_directories(root / "usr/bin");
    fs::create_directories(root / "usr/share/dittaro/doc");
    fs::create_directories(root / "usr/lib/dittaro");
    std::ofstream(root / "usr/lib/dittaro/libdittaro-audio.so") << "library";
    std::ofstream(root / "usr/share/dittaro/data/Dittaro_Randomtext.sqlite") << "texts";
    create();
    fs::copy_file(path_, shipped);
    const auto layout = findInstalledLayout(root / "usr/bin");
    ASSERT_TRUE(layout);
    const fs::path user = root / "home/dittaro";
    prepareUserProgramDirectory(*layout, user);
    const BandSettingsStore store(user / "data/Dittaro_Data.sqlite");
    store.save(everythingChanged());

    // The next version ships its own database.
    fs::remove(shipped);
    fs::copy_file(path_, shipped);
    // An hour later than before, the shipped database counts as a newer one. The settings the user
    // saved must survive the second prepareUserProgramDirectory.
    fs::last_write_time(shipped, fs::last_write_time(shipped) + std::chrono::hours(1));
    prepareUserProgramDirectory(*layout, user);
    EXPECT_EQ(store.load(), everythingChanged());
    fs::remove_all(root);
}

TEST_F(BandSettingsStoreTest, AnUnreadableFileIsAnError) {
    // There is no file at path_. Load throws SqliteError and does not create one.
    EXPECT_THROW(BandSettingsStore(path_).load(), SqliteError);
    EXPECT_FALSE(fs::exists(path_));
}

} // namespace
} // namespace dittaro
