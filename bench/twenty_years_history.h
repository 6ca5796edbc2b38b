// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The practice history after twenty years of daily practice (about 15 000 entries with their
// per-character rows), ending on kToday: written once per benchmark program into a temporary
// file, removed at exit.

#include "progress/history_database.h"
#include "simulated_practice.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace dittaro::bench {

inline const std::filesystem::path& twentyYears(const std::string& today) {
    namespace fs = std::filesystem;
    static const struct File {
        fs::path path;
        explicit File(const std::string& last)
            : path(fs::temp_directory_path() /
                   ("dittaro-history-bench-" + std::to_string(::getpid()) + ".sqlite")) {
            const auto start = std::chrono::steady_clock::now();
            int entries = 0;
            std::int64_t rows = 0;
            {
                HistoryDatabase history(path);
                entries = test::writeSimulatedDays(history, last, 20 * 365, 1);
                rows = history.read([](SqliteDatabase& db) {
                    return db.queryInteger("SELECT count(*) FROM character_counts").value_or(0);
                });
            }
            std::fprintf(
                stderr,
                "twenty years: %d entries, %lld character rows, %.1f MB, written in %.1f s\n",
                entries, static_cast<long long>(rows),
                static_cast<double>(fs::file_size(path)) / 1e6,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        ~File() {
            for (const char* suffix : {"", "-wal", "-shm"}) {
                fs::remove(path.string() + suffix);
            }
        }
    } file(today);
    return file.path;
}

} // namespace dittaro::bench
