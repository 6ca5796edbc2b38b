// SPDX-License-Identifier: GPL-3.0-or-later
// The drills in the practice history: each session's entry as recorded and read back, the
// personal top list of the speed test, and a history of the earlier version brought up to date
// with its entries kept.

#include "drills/echo_session.h"
#include "drills/speed_test.h"
#include "drills/speed_test_record.h"
#include "fake_drill_sound.h"
#include "platform/timers/manual_timer_service.h"
#include "progress/history_queries.h"
#include "progress/history_schema.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace dittaro {
namespace {

namespace fs = std::filesystem;

class DrillHistory : public ::testing::Test {
protected:
    // Each test gets an empty folder of its own, named from the process id and the test name.
    void SetUp() override {
        folder_ = fs::temp_directory_path() /
                  ("dittaro_drill_history_" + std::to_string(::getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }
    fs::path file() const { return folder_ / "Dittaro_History.sqlite"; }

    // A run of these calls answered as given, at a start speed.
    std::optional<HistoryEntry> run(const std::vector<std::pair<std::string, std::string>>& calls,
                                    int startSpeed, TimePoint when) {
        SpeedTestSettings settings;
        settings.startSpeed = startSpeed;
        test::FakeDrillSound sound;
        ManualTimerService timers;
        // Posted work runs at once, so the test needs no event loop.
        SpeedTest test(settings, sound, timers, [](std::function<void()> f) { f(); });
        std::vector<std::string> names;
        for (const auto& call : calls) {
            names.push_back(call.first);
        }
        test.start(names);
        for (const auto& call : calls) {
            timers.advance(SpeedTest::kStartDelayMs);
            sound.running = false;
            test.playbackEnded();
            test.answer(call.second);
        }
        EXPECT_EQ(test.state(), SpeedTest::State::Finished);
        return speedTestEntry(test, when, when + std::chrono::minutes(3));
    }

    // A query that yields no value reads as -1, so a missing row fails the comparison instead of
    // passing as 0.
    static std::int64_t count(HistoryDatabase& history, const std::string& sql) {
        return history.read([&](SqliteDatabase& db) { return db.queryInteger(sql).value_or(-1); });
    }

    fs::path folder_;
};

TEST_F(DrillHistory, ASpeedTestRunIsRecordedWithItsScoreAndConfusions) {
    const TimePoint when = localTimePoint(2024, 6, 1, 20);
    // 6 + 4 + 5 = 15 characters. The one wrong letter, b answered as x, gives one error and the
    // single confusion.
    const auto entry = run({{"dl1abc", "dl1abc"}, {"k1ab", "k1ax"}, {"g4xyz", "g4xyz"}}, 100, when);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->type, PracticeType::CallSignTest);
    EXPECT_EQ(entry->characters, 15);
    EXPECT_EQ(entry->errors, 1);
    EXPECT_EQ(entry->characterSpeed, 100) << "the peak: 105 was answered wrong";
    ASSERT_TRUE(entry->speedTest);
    EXPECT_EQ(entry->speedTest->score, 60 + 21 + 47);
    EXPECT_EQ(entry->speedTest->peakSpeed, 100);
    EXPECT_EQ(entry->speedTest->calls, 3);
    EXPECT_EQ(entry->speedTest->rightCalls, 2);
    EXPECT_EQ(entry->confusions, (std::vector<Confusion>{{'b', 'x', 1}}));

    // The entry is written to the history and read back. Its speed-test row keeps the score 128
    // and its two right calls.
    HistoryDatabase history(file());
    history.record(*entry);
    const auto listed = historyEntries(history, "");
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].type, PracticeType::CallSignTest);
    EXPECT_EQ(listed[0].characters, 15);
    EXPECT_EQ(count(history, "SELECT score FROM speed_tests"), 128);
    EXPECT_EQ(count(history, "SELECT right_calls FROM speed_tests"), 2);
    EXPECT_EQ(count(history, "SELECT count(*) FROM entries WHERE kind = 'listening' AND source = "
                             "'callsigns'"),
              1);
}

TEST_F(DrillHistory, TheTopListHoldsTheBestRunsHighestFirst) {
    HistoryDatabase history(file());
    EXPECT_TRUE(speedTestTopList(history).empty());
    // Runs of one call each, scoring the speed x 6 / 10.
    const int speeds[] = {100, 300, 200, 300, 150, 120, 110, 400, 90, 80, 70, 60};
    // Each one-call run scores speed × 6 / 10, so 400 gives 240, the two 300s give 180 each and 80
    // gives 48. The 70 and 60 runs, at 42 and 36, fall off the list.
    for (int i = 0; i < static_cast<int>(std::size(speeds)); ++i) {
        history.record(*run({{"dl1abc", "dl1abc"}}, speeds[i], localTimePoint(2024, 6, 1 + i, 20)));
    }
    const auto top = speedTestTopList(history);
    ASSERT_EQ(top.size(), static_cast<std::size_t>(kTopListRuns));
    EXPECT_EQ(top[0].score.score, 240);
    EXPECT_EQ(top[0].score.peakSpeed, 400);
    EXPECT_EQ(top[1].score.score, 180);
    EXPECT_EQ(top[1].localTime, "2024-06-02 20:00:00") << "of two equal runs the earlier first";
    EXPECT_EQ(top[2].localTime, "2024-06-04 20:00:00");
    EXPECT_EQ(top.back().score.score, 48) << "the two lowest are not listed";
    // The optional second argument limits the list to that many runs.
    EXPECT_EQ(speedTestTopList(history, 3).size(), 3u);
}

TEST_F(DrillHistory, ARunWithoutPointsTakesNoPlaceInTheTopList) {
    HistoryDatabase history(file());
    // A run whose only answer is wrong has a score of 0.
    history.record(*run({{"dl1abc", "k2x"}}, 100, localTimePoint(2024, 6, 1, 20)));
    EXPECT_EQ(count(history, "SELECT score FROM speed_tests"), 0) << "recorded all the same";
    EXPECT_TRUE(speedTestTopList(history).empty());
    history.record(*run({{"dl1abc", "dl1abc"}}, 100, localTimePoint(2024, 6, 2, 20)));
    const auto top = speedTestTopList(history);
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(top[0].localTime, "2024-06-02 20:00:00");
}

TEST_F(DrillHistory, EchoAndRecognitionEntriesKeepTheirKeyingAndReactionTimes) {
    EchoSession session;
    // "et" keyed with a straight key at 60 BpM, then "ab" wrong as "an".
    session.answered(
        {"et",
         compareEcho("et", "et "),
         {{true, 0}, {false, 100'000'000}, {true, 400'000'000}, {false, 700'000'000}}});
    session.wordDone(true);
    session.answered({"ab", compareEcho("ab", "an "), {{true, 0}, {false, 100'000'000}}});
    const TimePoint when = localTimePoint(2024, 6, 3, 19);
    const auto echo = session.entry(when, when + std::chrono::minutes(1), 80, 60, true);
    ASSERT_TRUE(echo);
    EXPECT_EQ(echo->type, PracticeType::EchoTrainer);
    EXPECT_EQ(echo->characters, 4);
    EXPECT_EQ(echo->errors, 1);
    EXPECT_EQ(echo->characterSpeed, 80);
    EXPECT_EQ(echo->effectiveSpeed, 60);
    EXPECT_EQ(echo->confusions, (std::vector<Confusion>{{'b', 'n', 1}}));
    ASSERT_TRUE(echo->keying);
    EXPECT_EQ(echo->keying->elements, 3);
    ASSERT_TRUE(echo->keying->fist);
    EXPECT_NEAR(*echo->keying->fist->dotMs, 100, 0.5);

    HistoryEntry recognition;
    recognition.type = PracticeType::Recognition;
    recognition.started = when;
    recognition.characters = 20;
    recognition.errors = 2;
    // Each reaction time holds a character, its number of answers and its median in ms, as the
    // queries below read them back.
    recognition.reactionTimes = {{'k', 4, 650}, {'m', 5, 420}};

    HistoryDatabase history(file());
    history.record(*echo);
    history.record(recognition);
    EXPECT_EQ(count(history, "SELECT count(*) FROM keying WHERE dot_ms IS NOT NULL"), 1);
    EXPECT_EQ(count(history, "SELECT median_ms FROM reaction_times WHERE character = 'k'"), 650);
    EXPECT_EQ(count(history, "SELECT answers FROM reaction_times WHERE character = 'm'"), 5);
    EXPECT_EQ(count(history, "SELECT count(*) FROM entries WHERE kind = 'keying' AND source = "
                             "'echo'"),
              1);
    EXPECT_EQ(count(history, "SELECT count(*) FROM entries WHERE kind = 'listening' AND source = "
                             "'recognition'"),
              1);
    // Deleting an entry takes its rows along.
    history.read([](SqliteDatabase& db) {
        db.execute("PRAGMA foreign_keys = ON");
        db.execute("DELETE FROM entries");
        return 0;
    });
    EXPECT_EQ(count(history, "SELECT count(*) FROM reaction_times"), 0);
}

TEST_F(DrillHistory, AHistoryOfTheFirstVersionGetsTheDrillTablesAndKeepsItsEntries) {
    {
        SqliteDatabase db(file(), SqliteDatabase::Mode::ReadWriteCreate);
        // Only the first schema step is applied, which yields a history as the first version wrote
        // it.
        upgradeHistorySchema(db, historySchemaSteps().first(1));
        db.execute("INSERT INTO entries (local_time, started_at, kind, source, characters) "
                   "VALUES ('2024-05-01 18:00:00', 1714579200, 'listening', 'groups', 25)");
    }
    {
        // Read as it is, the earlier version has no top list but is no damaged file either.
        HistoryDatabase reading(file(), HistoryDatabase::Access::Read);
        EXPECT_TRUE(speedTestTopList(reading).empty());
        EXPECT_EQ(historyEntries(reading, "").size(), 1u);
    }
    // Opened for writing, the file is brought up to the current version with its single entry
    // kept. A new run then reaches the top list.
    HistoryDatabase history(file());
    EXPECT_EQ(count(history, "PRAGMA user_version"), currentHistorySchemaVersion());
    EXPECT_EQ(count(history, "SELECT count(*) FROM entries"), 1);
    history.record(*run({{"dl1abc", "dl1abc"}}, 100, localTimePoint(2024, 6, 1, 20)));
    EXPECT_EQ(speedTestTopList(history).size(), 1u);
    EXPECT_FALSE(history.takeSetAside()) << "nothing was taken for damage";
}

} // namespace
} // namespace dittaro
