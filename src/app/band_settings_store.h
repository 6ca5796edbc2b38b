// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The band conditions chosen in "Bandbedingungen", and whether the Koch trainer plays under
// them, kept in a table of their own in the data database ("bandbedingungen", one row), so
// the shipped settings tables keep their layout. A database of an earlier version, which
// lacks the table, gives the defaults, and saving adds the table to it: the user's
// database survives an update with everything in it.

#include "engine/band_conditions.h"

#include <filesystem>

namespace dittaro {

class SqliteDatabase;

struct BandSettings {
    BandConditions conditions; // ideal unless chosen
    bool kochTrainer = false;  // the Koch trainer plays under them too

    bool operator==(const BandSettings&) const = default;
};

class BandSettingsStore {
public:
    explicit BandSettingsStore(std::filesystem::path database) : database_(std::move(database)) {}

    // The stored settings. A missing table or row gives the defaults; a value outside its
    // range takes its default, silently, as the other settings do. Throws SqliteError when
    // the file cannot be read; never writes.
    BandSettings load() const;
    // Writes the one row in one transaction, creating the table (or the columns an earlier
    // version lacked) where needed. Throws SqliteError when it cannot.
    void save(const BandSettings& settings) const;

    static BandSettings load(SqliteDatabase& db);
    static void save(SqliteDatabase& db, const BandSettings& settings);

private:
    std::filesystem::path database_;
};

} // namespace dittaro
