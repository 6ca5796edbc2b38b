// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The band conditions chosen in "Bandbedingungen", and whether the Koch trainer plays under
// them, kept in a table of their own in the data database ("bandbedingungen", one row), so
// the shipped settings tables keep their layout. A database of an earlier version, which
// lacks the table, gives the defaults, and saving adds the table to it: the user's
// database survives an update with everything in it.

#include "engine/band_conditions.h"

#include <filesystem>
#include <string>
#include <vector>

namespace dittaro {

class SqliteDatabase;

struct BandSettings {
    BandConditions conditions; // ideal unless chosen
    bool kochTrainer = false;  // the Koch trainer plays under them too

    bool operator==(const BandSettings&) const = default;
};

// What loading found wrong in the stored row.
struct BandSettingsCheck {
    // The columns whose stored value lay outside its range (or was no number), in table order.
    std::vector<std::string> outOfRange;
    // The preset the row was saved with, whose values stand in for those.
    BandPreset preset = BandPreset::Ideal;
};

class BandSettingsStore {
public:
    explicit BandSettingsStore(std::filesystem::path database) : database_(std::move(database)) {}

    // The stored settings. A missing table, row or value gives the value of the preset the
    // row was saved with (ideal, the default, when it was saved with values of its own); so
    // does a value outside its range, which `check` names. Throws SqliteError when the file
    // cannot be read; never writes.
    BandSettings load(BandSettingsCheck* check = nullptr) const;
    // Writes the one row in one transaction, creating the table (or the columns an earlier
    // version lacked) where needed. Throws SqliteError when it cannot.
    void save(const BandSettings& settings) const;

    static BandSettings load(SqliteDatabase& db, BandSettingsCheck* check = nullptr);
    static void save(SqliteDatabase& db, const BandSettings& settings);

private:
    std::filesystem::path database_;
};

} // namespace dittaro
