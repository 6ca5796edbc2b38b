// SPDX-License-Identifier: GPL-3.0-or-later
// The history's worker thread: work in the order given, everything handed over done before it
// goes, and a history created only for writing.

#include "progress/history_queries.h"
#include "progress/history_worker.h"
#include "simulated_practice.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <mutex>
#include <unistd.h>
#include <vector>

namespace dittaro {
namespace {

namespace fs = std::filesystem;

// Runs HistoryWorker against a history file in a folder of its own per test, named from the
// process id and the test name and removed afterwards. Work posted to the worker runs on its
// thread. Each test either waits with drain() or lets the worker's destructor run the queue off
// before checking the results. The tests cover the order of the work, history(false) opening
// nothing when no file exists, open failures reaching the posted work as HistoryError, and a
// damaged file being set aside.
class HistoryWorkerTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() /
                  ("dittaro_history_worker_" + std::to_string(::getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    fs::path file() const { return folder_ / "Dittaro_History.sqlite"; }

    // A groups entry at 18:00 on 1 May with no errors; its character count tells the entries
    // apart.
    static HistoryEntry practice(int characters) {
        HistoryEntry entry;
        entry.type = PracticeType::Groups;
        entry.started = localTimePoint(2024, 5, 1, 18);
        entry.characters = characters;
        entry.errors = 0;
        return entry;
    }

    fs::path folder_;
};

TEST_F(HistoryWorkerTest, WorkRunsInOrderAndWhatWasHandedOverIsWrittenBeforeItGoes) {
    std::vector<int> order;
    {
        HistoryWorker worker(file());
        for (int i = 1; i <= 50; ++i) {
            // order is read only after the worker has been destroyed and its queue run off.
            worker.post([i, &order](HistoryWorker::Access& access) {
                order.push_back(i);
                access.history(true)->record(practice(i));
            });
        }
        // Gone at once: the queue is worked off first.
    }
    std::vector<int> expected(50);
    for (int i = 0; i < 50; ++i) {
        expected[static_cast<std::size_t>(i)] = i + 1;
    }
    EXPECT_EQ(order, expected);
    // Reopened read-only, all 50 entries are there and the last listed holds 50 characters.
    HistoryDatabase history(file(), HistoryDatabase::Access::Read);
    const std::vector<HistoryListEntry> entries = historyEntries(history, "");
    ASSERT_EQ(entries.size(), 50u);
    EXPECT_EQ(entries.back().characters, 50);
}

TEST_F(HistoryWorkerTest, AQuestionCreatesNoHistoryAndAnOpenFailureReachesTheWork) {
    HistoryWorker worker(file());
    // The flag is written on the worker thread and read here after drain().
    std::atomic<bool> none{false};
    worker.post(
        [&none](HistoryWorker::Access& access) { none = access.history(false) == nullptr; });
    worker.drain();
    EXPECT_TRUE(none);
    EXPECT_FALSE(fs::exists(file()));

    // A folder where the history belongs: each attempt fails, the worker goes on.
    fs::create_directory(file());
    std::mutex lock;
    std::vector<std::string> failures;
    for (int attempt = 0; attempt < 2; ++attempt) {
        worker.post([&](HistoryWorker::Access& access) {
            try {
                access.history(true);
            } catch (const HistoryError& error) {
                const std::lock_guard guard(lock);
                failures.push_back(error.what());
            }
        });
    }
    worker.drain();
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_NE(failures[0].find("is a folder"), std::string::npos);
}

TEST_F(HistoryWorkerTest, ADamagedHistoryIsSetAsideAndReported) {
    {
        HistoryDatabase history(file());
        history.record(practice(10));
    }
    {
        // Still an SQLite file by its first bytes, so a damaged history and not another file.
        std::ofstream damage(file(), std::ios::binary | std::ios::trunc);
        // The 16-byte header takes in the terminating null of "SQLite format 3", and the 4080
        // filler bytes make 4096 in all.
        damage << std::string("SQLite format 3", 16) << std::string(4080, 'x');
    }
    HistoryWorker worker(file());
    std::optional<SetAsideFile> setAside;
    worker.post([&setAside](HistoryWorker::Access& access) {
        // Recording still succeeds after the damaged file is set aside; takeSetAside then hands
        // over where it was kept.
        access.history(true)->record(practice(20));
        setAside = access.takeSetAside();
    });
    worker.drain();
    ASSERT_TRUE(setAside.has_value());
    EXPECT_TRUE(fs::exists(setAside->keptAs));
}

} // namespace
} // namespace dittaro
