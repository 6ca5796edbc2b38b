// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The settings of the drills of the "Training" menu, each drill's in a single-row table of
// its own in the data database ("tempotest", "echotrainer", "soforterkennen"), read and
// written by column name. A database of an earlier version, which lacks a table, gives that
// drill's first values, and saving adds the table: the user's database survives an update
// with everything in it.

#include "drills/drill_settings.h"

#include <filesystem>

namespace dittaro {

class SqliteDatabase;

class DrillSettingsStore {
public:
    explicit DrillSettingsStore(std::filesystem::path database) : database_(std::move(database)) {}

    // The stored settings. A missing table, row or column gives the first value; a value
    // outside its range takes it too, silently, as the other settings do. Throws SqliteError
    // when the file cannot be read; never writes.
    DrillSettings load() const;
    // Writes the three rows, each table in one transaction, creating a table (or the columns
    // an earlier version lacked) where needed. Throws SqliteError when it cannot.
    void save(const DrillSettings& settings) const;

    static DrillSettings load(SqliteDatabase& db);
    static void save(SqliteDatabase& db, const DrillSettings& settings);

private:
    std::filesystem::path database_;
};

} // namespace dittaro
