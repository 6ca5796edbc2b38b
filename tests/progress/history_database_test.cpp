// SPDX-License-Identifier: GPL-3.0-or-later
// The history file: created and brought up to date, each entry whole or not at all, a
// damaged file set aside without touching any other file, and another database left alone.

#include "progress/history_database.h"
#include "progress/history_queries.h"
#include "progress/history_schema.h"
#include "simulated_practice.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <iterator>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace dittaro {
namespace {

namespace fs = std::filesystem;

std::string contents(const fs::path& file) {
    // A file that does not open gives an empty string, because the stream buffer iterator then
    // equals the end iterator at once.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void put(const fs::path& file, const std::string& bytes) {
    // The temporary stream is flushed and closed at the end of the statement, so the bytes are on
    // disk before the next line runs.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

class HistoryFile : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep parallel runs and separate tests from sharing a
        // folder. Removing the folder first clears leftovers from a run that died.
        folder_ = fs::temp_directory_path() /
                  ("dittaro_history_" + std::to_string(::getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    fs::path file() const { return folder_ / "Dittaro_History.sqlite"; }
    // The files of the folder other than the history itself and those SQLite keeps beside it.
    std::vector<std::string> others() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_)) {
            const std::string name = entry.path().filename().string();
            // rfind(..., 0) == 0 is a prefix test. Set-aside copies are named
            // "..._History-damaged-..." and do not start with the history's name, so they count as
            // others, while their -wal and -shm companions are filtered out.
            if (name.rfind("Dittaro_History.sqlite", 0) != 0 && !name.ends_with("-shm") &&
                !name.ends_with("-wal")) {
                names.push_back(name);
            }
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    static std::int64_t count(HistoryDatabase& history, const char* sql) {
        // -1 when the query yields no integer, so a failed query cannot pass as a count of 0.
        return history.read([&](SqliteDatabase& db) { return db.queryInteger(sql).value_or(-1); });
    }

    fs::path folder_;
};

TEST_F(HistoryFile, IsCreatedOnFirstUseWithItsTablesInWriteAheadMode) {
    {
        HistoryDatabase history(file());
        EXPECT_FALSE(history.takeSetAside().has_value());
        EXPECT_EQ(count(history, "PRAGMA application_id"), kHistoryApplicationId);
        EXPECT_EQ(count(history, "PRAGMA user_version"), currentHistorySchemaVersion());
        // Exactly eight tables, so a schema step that adds or drops a table must change this
        // number.
        EXPECT_EQ(count(history, "SELECT count(*) FROM sqlite_master WHERE type = 'table'"), 8);
        history.read([](SqliteDatabase& db) {
            SqliteStatement mode = db.prepare("PRAGMA journal_mode");
            EXPECT_TRUE(mode.step());
            EXPECT_EQ(mode.columnText(0), "wal");
            return 0;
        });
    }
    EXPECT_TRUE(fs::is_regular_file(file()));
    // Opened again, it is used as it is.
    HistoryDatabase again(file(), HistoryDatabase::Access::Read);
    EXPECT_EQ(count(again, "SELECT count(*) FROM entries"), 0);
}

TEST_F(HistoryFile, ReadingNeedsAnExistingHistory) {
    EXPECT_THROW(HistoryDatabase(file(), HistoryDatabase::Access::Read), HistoryError);
    // A failed read must not leave an empty file behind. The two lines after it cover a missing
    // folder and a folder passed in place of a file.
    EXPECT_FALSE(fs::exists(file()));
    EXPECT_THROW(HistoryDatabase(folder_ / "missing" / "h.sqlite"), HistoryError);
    EXPECT_THROW(HistoryDatabase{folder_}, HistoryError);
}

TEST_F(HistoryFile, AnOlderFileIsUpgradedStepByStep) {
    {
        HistoryDatabase history(file());
        // The simulated week holds 14 entries, the count checked after the upgrade below.
        test::writeSimulatedWeek(history, "2024-05-07");
    }
    const std::vector<SchemaStep> steps{historySchemaSteps().begin(), historySchemaSteps().end()};
    const int current = currentHistorySchemaVersion();
    auto withNext = steps;
    withNext.push_back({current + 1, "ALTER TABLE entries ADD COLUMN note TEXT"});
    auto withBroken = steps;
    // The first statement of the broken step is valid and the second is not. The throw must undo
    // the added column along with the version bump.
    withBroken.push_back({current + 1, "ALTER TABLE entries ADD COLUMN half TEXT; NOT SQL AT ALL"});

    SqliteDatabase db(file());
    // A step that fails leaves the whole older version.
    EXPECT_THROW(upgradeHistorySchema(db, withBroken), SqliteError);
    EXPECT_EQ(db.queryInteger("PRAGMA user_version"), current);
    EXPECT_EQ(db.queryInteger("SELECT count(*) FROM pragma_table_info('entries') WHERE name = "
                              "'half'"),
              0);
    upgradeHistorySchema(db, withNext);
    // The second call finds user_version already at current + 1, so it has no step to run and must
    // not fail.
    upgradeHistorySchema(db, withNext); // nothing left to do
    EXPECT_EQ(db.queryInteger("PRAGMA user_version"), current + 1);
    EXPECT_EQ(db.queryInteger("SELECT count(*) FROM pragma_table_info('entries') WHERE name = "
                              "'note'"),
              1);
    EXPECT_EQ(db.queryInteger("SELECT count(*) FROM entries"), 14);
    db.close();

    // This version does not write a history of a newer one, nor read it.
    EXPECT_THROW(HistoryDatabase{file()}, HistoryError);
    EXPECT_THROW(HistoryDatabase(file(), HistoryDatabase::Access::Read), HistoryError);
}

TEST_F(HistoryFile, AnotherDatabaseIsNeverChanged) {
    {
        SqliteDatabase other(file(), SqliteDatabase::Mode::ReadWriteCreate);
        // A valid SQLite file with a table of its own and no history marks. Opening it as a
        // history must change neither its bytes nor its folder.
        other.execute("CREATE TABLE voreinstellungen (Sprache INTEGER)");
    }
    const std::string before = contents(file());
    for (auto access : {HistoryDatabase::Access::Record, HistoryDatabase::Access::Read}) {
        try {
            HistoryDatabase history(file(), access);
            ADD_FAILURE() << "opened another database as a history";
        } catch (const HistoryError& error) {
            EXPECT_NE(std::string(error.what()).find("not a Dittaro practice history"),
                      std::string::npos);
        }
    }
    EXPECT_EQ(contents(file()), before);
    EXPECT_TRUE(others().empty());
}

TEST_F(HistoryFile, ADamagedFileIsSetAsideAndANewHistoryBegun) {
    const std::string garbage = "this was never a database, but the user's words\n";
    put(file(), garbage);
    // A log file next to the damaged one. The check below makes sure it moves with it.
    put(file().string() + "-wal", "a stale log");

    // Reading never touches it.
    EXPECT_THROW(HistoryDatabase(file(), HistoryDatabase::Access::Read), HistoryError);
    EXPECT_EQ(contents(file()), garbage);

    HistoryDatabase history(file());
    const auto setAside = history.takeSetAside();
    ASSERT_TRUE(setAside.has_value());
    // damaged names the original path, and keptAs names a new file in the same folder that holds
    // the old bytes unchanged.
    EXPECT_EQ(setAside->damaged, file());
    EXPECT_EQ(setAside->keptAs.parent_path(), folder_);
    EXPECT_EQ(contents(setAside->keptAs), garbage);
    // The log went with it, so it cannot attach itself to the new history.
    EXPECT_EQ(contents(setAside->keptAs.string() + "-wal"), "a stale log");
    // Exactly one other file, the kept copy. Its -wal ends in "-wal" and is filtered out by
    // others().
    EXPECT_EQ(others(), std::vector<std::string>{setAside->keptAs.filename().string()});
    // The report is given out once, and a second call finds nothing.
    EXPECT_FALSE(history.takeSetAside().has_value());

    // The new history works.
    test::writeSimulatedWeek(history, "2024-05-07");
    EXPECT_EQ(count(history, "SELECT count(*) FROM entries"), 14);

    // The message names both files, in each language.
    const std::string name = setAside->keptAs.filename().string();
    // For each language, the message must contain both file names and no '%' left unfilled.
    for (int language : {1, 2, 3}) {
        const std::string message = setAsideMessage(*setAside, setAsideText(language));
        EXPECT_NE(message.find("Dittaro_History.sqlite"), std::string::npos) << message;
        EXPECT_NE(message.find(name), std::string::npos) << message;
        EXPECT_EQ(message.find('%'), std::string::npos) << message;
    }
}

TEST_F(HistoryFile, AFileThatIsNoSQLiteDatabaseIsRefusedAndLeftAsItIs) {
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"a picture", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) + std::string(600, '\x07')},
        {"a text", "the user's words, not a history\n"},
        {"a short file", "SQLite"},
        {"SQLite's header cut short", std::string("SQLite format 3", 15)},
        // Shorter than a page, which SQLite would take for an empty database and write over.
        {"a single zero byte", std::string(1, '\0')},
        {"a single letter", "x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The same path is overwritten for each case; the checks after the access loop make sure
        // none of the attempts renamed or created anything.
        put(file(), c.bytes);
        for (auto access : {HistoryDatabase::Access::Record, HistoryDatabase::Access::Read}) {
            try {
                HistoryDatabase history(file(), access);
                ADD_FAILURE() << "taken as a history";
            } catch (const HistoryError& error) {
                // The error must name the refused path as well as the reason.
                EXPECT_NE(std::string(error.what()).find(file().string()), std::string::npos)
                    << error.what();
                EXPECT_NE(std::string(error.what()).find("not a practice history"),
                          std::string::npos)
                    << error.what();
            }
        }
        EXPECT_EQ(contents(file()), c.bytes);
        EXPECT_TRUE(others().empty()) << "nothing renamed";
        EXPECT_FALSE(fs::exists(file().string() + "-wal"));
    }
}

TEST_F(HistoryFile, APipeOrDeviceIsRefusedWithoutWaiting) {
    // A reader-less fifo makes an ordinary open wait for a writer, and /dev/zero never ends. Both
    // must be refused from their file type.
    ASSERT_EQ(::mkfifo(file().c_str(), 0600), 0);
    for (const fs::path& path : {file(), fs::path("/dev/zero")}) {
        for (auto access : {HistoryDatabase::Access::Record, HistoryDatabase::Access::Read}) {
            SCOPED_TRACE(path);
            // Runs on its own thread, so a call that blocks turns into a failed 10-second wait
            // instead of a hung test run.
            auto opened = std::async(std::launch::async, [&] {
                try {
                    HistoryDatabase history(path, access);
                    return std::string("opened");
                } catch (const HistoryError& error) {
                    return std::string(error.what());
                }
            });
            ASSERT_EQ(opened.wait_for(std::chrono::seconds(10)), std::future_status::ready)
                << "blocks";
            EXPECT_NE(opened.get().find("not a regular file"), std::string::npos);
        }
    }
    // The fifo is left in place: refusing it neither removed nor replaced it.
    EXPECT_EQ(fs::status(file()).type(), fs::file_type::fifo);
}

TEST_F(HistoryFile, ReadingLeavesNoLogFilesBehind) {
    {
        HistoryDatabase history(file());
        test::writeSimulatedWeek(history, "2024-05-07");
    }
    // Closing the recording history must already have removed its log; otherwise the checks after
    // the read would prove nothing.
    ASSERT_FALSE(fs::exists(file().string() + "-wal"));
    {
        HistoryDatabase history(file(), HistoryDatabase::Access::Read);
        EXPECT_EQ(historyEntries(history, "").size(), 14u);
    }
    EXPECT_FALSE(fs::exists(file().string() + "-wal"));
    EXPECT_FALSE(fs::exists(file().string() + "-shm"));
    // Where nothing can write, the history is read as it stands.
    SqliteDatabase unchanging(file(), SqliteDatabase::Mode::ReadOnlyImmutable);
    EXPECT_EQ(unchanging.queryInteger("SELECT count(*) FROM entries"), 14);
    EXPECT_FALSE(fs::exists(file().string() + "-wal"));
    EXPECT_FALSE(fs::exists(file().string() + "-shm"));
}

TEST_F(HistoryFile, DamageFoundWhileReadingOrRecordingIsSetAsideToo) {
    {
        HistoryDatabase history(file());
        test::writeSimulatedWeek(history, "2024-05-07");
    }
    // Every page after the first (which names the tables) overwritten.
    std::string bytes = contents(file());
    // More than two 4096-byte pages, so some data lies past the first page that stays intact.
    ASSERT_GT(bytes.size(), 8192u);
    std::fill(bytes.begin() + 4096, bytes.end(), '\xA5');
    put(file(), bytes);

    {
        HistoryDatabase history(file());
        // Opening reads only the intact first page, so the damage is not found until a query
        // reaches the overwritten pages.
        EXPECT_FALSE(history.takeSetAside().has_value()); // not seen yet
        const ProgressData data = loadProgress(history, Period::All, "2024-05-07");
        // loadProgress returns empty figures instead of throwing, and the damage is left for
        // takeSetAside to report.
        EXPECT_TRUE(data.errorRates.empty());
        const auto setAside = history.takeSetAside();
        ASSERT_TRUE(setAside.has_value());
        EXPECT_EQ(contents(setAside->keptAs), bytes);
        // The new, empty history that replaced the damaged one accepts 14 entries.
        test::writeSimulatedWeek(history, "2024-05-07");
        EXPECT_EQ(historyEntries(history, "").size(), 14u);
    }
    // A second round where recording, rather than reading, is the first to reach the damage. After
    // both rounds the folder holds two set-aside copies.
    put(file(), bytes);
    HistoryDatabase history(file());
    test::writeSimulatedWeek(history, "2024-05-07");
    EXPECT_TRUE(history.takeSetAside().has_value());
    EXPECT_EQ(historyEntries(history, "").size(), 14u);
    EXPECT_EQ(others().size(), 2u);
}

TEST_F(HistoryFile, SettingAsideNeverReplacesAFile) {
    put(file(), "damaged");
    put(file().string() + "-shm", "shared memory");
    const TimePoint when = localTimePoint(2024, 5, 1, 18, 30, 5);
    // The set-aside name is built from the history's name and the given time. This file takes the
    // plain name.
    const fs::path first = folder_ / "Dittaro_History-damaged-2024-05-01-183005.sqlite";
    put(first, "an earlier one");
    // A log left without its file also keeps the name taken.
    put(folder_ / "Dittaro_History-damaged-2024-05-01-183005-2.sqlite-wal", "its log");

    const fs::path keptAs = setAsideDamagedFile(file(), when);
    // The plain name is taken by first, and "-2" is taken by a log alone, so the next free name is
    // "-3".
    EXPECT_EQ(keptAs, folder_ / "Dittaro_History-damaged-2024-05-01-183005-3.sqlite");
    EXPECT_EQ(contents(keptAs), "damaged");
    // The -shm file moves together with the damaged file under the new name.
    EXPECT_EQ(contents(keptAs.string() + "-shm"), "shared memory");
    EXPECT_EQ(contents(first), "an earlier one");
    EXPECT_FALSE(fs::exists(file()));
    EXPECT_FALSE(fs::exists(file().string() + "-shm"));
}

TEST_F(HistoryFile, EntriesAreReadBackAsRecorded) {
    HistoryDatabase history(file());
    HistoryEntry entry;
    entry.type = PracticeType::KochMode;
    entry.started = localTimePoint(2024, 5, 1, 18, 30, 5);
    entry.durationMs = 90000;
    entry.characterSpeed = 100;
    entry.effectiveSpeed = 60;
    entry.ratio = 3.5;
    entry.bandConditions = "snr=6;qsb=0.5,8";
    entry.characters = 40;
    entry.errors = 3;
    entry.levelStart = entry.levelEnd = 12;
    entry.characterCounts = {{'\xFC', 5, 1}, {'k', 10, 2}};
    entry.confusions = {{kNoCharacter, 'e', 1}, {'k', 'm', 2}, {'\xFC', kNoCharacter, 1}};
    history.record(entry);

    const auto entries = historyEntries(history, "");
    ASSERT_EQ(entries.size(), 1u);
    const HistoryListEntry& read = entries[0];
    EXPECT_EQ(read.localTime, "2024-05-01 18:30:05");
    EXPECT_EQ(read.type, PracticeType::KochMode);
    EXPECT_EQ(read.durationMs, 90000);
    EXPECT_EQ(read.characterSpeed, 100);
    EXPECT_EQ(read.effectiveSpeed, 60);
    EXPECT_EQ(read.ratio, 3.5);
    EXPECT_EQ(read.bandConditions, "snr=6;qsb=0.5,8");
    EXPECT_EQ(read.characters, 40);
    EXPECT_EQ(read.errors, 3);
    // 3 errors in 40 characters make 7.5 percent.
    EXPECT_DOUBLE_EQ(*read.percent, 7.5);
    EXPECT_EQ(read.levelStart, 12);
    EXPECT_FALSE(read.elements.has_value());
    EXPECT_EQ(confusionMatrix(history, ""), entry.confusions);
    const auto rates = characterErrorRates(history, "", 1);
    // Only the two characters recorded with counts appear. k has 2 missed out of 10 and the other
    // has 1 out of 5, both a fifth; with equal rates, more sent comes first.
    ASSERT_EQ(rates.size(), 2u);
    // Both missed a fifth: the more often sent first.
    EXPECT_EQ(rates[0].character, 'k');
    EXPECT_EQ(rates[0].confusedWith, 'm');
    EXPECT_EQ(rates[1].character, '\xFC');
    EXPECT_FALSE(rates[1].confusedWith.has_value()); // only ever not copied at all
}

// A program killed while it writes: every entry it committed is whole, the file readable.
TEST_F(HistoryFile, AKilledWriterLosesAtMostTheEntryItWasWriting) {
    { HistoryDatabase create(file()); }
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child writes simulated weeks until it is killed. It never returns into gtest.
    if (child == 0) {
        HistoryDatabase history(file());
        for (;;) {
            test::writeSimulatedWeek(history, "2024-05-07");
        }
    }
    // Killed somewhere after a hundred entries, most likely inside a transaction.
    for (int wait = 0; wait < 2000; ++wait) {
        HistoryDatabase reader(file(), HistoryDatabase::Access::Read);
        if (count(reader, "SELECT count(*) FROM entries") >= 100) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);

    HistoryDatabase history(file());
    // No set-aside means reopening did not find the file damaged.
    EXPECT_FALSE(history.takeSetAside().has_value());
    history.read([](SqliteDatabase& db) {
        SqliteStatement check = db.prepare("PRAGMA integrity_check");
        EXPECT_TRUE(check.step());
        EXPECT_EQ(check.columnText(0), "ok");
        return 0;
    });
    // At least 100, since the parent waited for that many committed entries before killing the
    // child.
    EXPECT_GE(count(history, "SELECT count(*) FROM entries"), 100);
    // Each listening entry has its 25 characters, each trainer session its ten answers, each
    // recording its measures.
    EXPECT_EQ(count(history, "SELECT count(*) FROM entries e WHERE e.characters <> (SELECT "
                             "coalesce(sum(sent), 0) FROM character_counts WHERE entry_id = "
                             "e.id) AND e.kind <> 'keying'"),
              0);
    // Every keying entry must have its keying row; an entry committed without its measures would
    // be counted here.
    EXPECT_EQ(count(history, "SELECT count(*) FROM entries e WHERE e.kind = 'keying' AND NOT "
                             "EXISTS (SELECT 1 FROM keying WHERE entry_id = e.id)"),
              0);
}

} // namespace
} // namespace dittaro
