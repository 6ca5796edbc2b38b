// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The tables of the history database and the steps that bring an older file up to date.
// The file carries its own kind (PRAGMA application_id) and the version of its tables
// (PRAGMA user_version); a new file is an old one at version 0.

#include "common/sqlite_database.h"

#include <cstdint>
#include <span>

namespace dittaro {

// "Dtro": tells a history database from any other SQLite file.
inline constexpr std::int32_t kHistoryApplicationId = 0x4474726f;

struct SchemaStep {
    int version; // what the file is at after this step
    const char* sql;
};

// Every step from the first version on, oldest first.
std::span<const SchemaStep> historySchemaSteps();
int currentHistorySchemaVersion();

// Runs the steps the file has not had yet, each in a transaction of its own together with
// its new version number, so an interrupted upgrade leaves a whole older version.
void upgradeHistorySchema(SqliteDatabase& db, std::span<const SchemaStep> steps);

} // namespace dittaro
