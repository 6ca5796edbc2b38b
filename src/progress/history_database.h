// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The practice history: data/Dittaro_History.sqlite in the user's program directory. It is
// created on first use and never shipped, so no new version of the program replaces it.
// Each entry is written in one transaction in write-ahead-log mode: a program killed while
// it writes loses at most that entry. A damaged file is set aside (damaged_history.h) and a
// new history begun; the window learns of it from takeSetAside() and says so.
//
// Threads: one thread uses a HistoryDatabase. A damaged file is set aside while other
// connections to it may still be open only if they belong to other processes.

#include "common/sqlite_database.h"
#include "progress/damaged_history.h"
#include "progress/history_entry.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <type_traits>

namespace dittaro {

// The history's place in a program directory.
std::filesystem::path historyDatabasePath(const std::filesystem::path& programDirectory);

class HistoryDatabase {
public:
    enum class Access {
        // Created when missing, brought up to date; a damaged file is set aside.
        Record,
        // Must exist; a damaged file is an error and stays as it is.
        Read,
    };

    // Throws HistoryError, naming the file, for a file that cannot be opened, another kind of
    // database (never changed), or a history of a newer Dittaro.
    explicit HistoryDatabase(std::filesystem::path path, Access access = Access::Record);

    // Writes the entry with its rows in one transaction and returns its number. Throws
    // HistoryError when it cannot be written (after setting a damaged file aside, into the
    // new history).
    std::int64_t record(const HistoryEntry& entry);

    // Runs a query. In Record access a damaged file found on the way is set aside, and the
    // query answers from the new, empty history. Throws HistoryError on other failures.
    template <typename Query> auto read(Query&& query) {
        return guarded([&]() { return query(connection()); });
    }

    // The file set aside since the last call, if any.
    std::optional<SetAsideFile> takeSetAside();

    const std::filesystem::path& path() const { return path_; }

private:
    template <typename Work> auto guarded(Work&& work) -> std::invoke_result_t<Work&> {
        try {
            return work();
        } catch (const SqliteError& error) {
            recover(error);
        }
        try {
            return work();
        } catch (const SqliteError& error) {
            fail(error);
        }
    }

    // Opens the file when it is not open (after a failed attempt to begin a new one).
    SqliteDatabase& connection();
    void open();
    // Sets a damaged file aside and opens a new one; rethrows any other failure as HistoryError.
    void recover(const SqliteError& error);
    [[noreturn]] void fail(const SqliteError& error) const;
    std::int64_t insert(const HistoryEntry& entry);

    std::filesystem::path path_;
    Access access_;
    std::optional<SqliteDatabase> db_;
    std::optional<SetAsideFile> setAside_;
};

} // namespace dittaro
