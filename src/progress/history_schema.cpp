// SPDX-License-Identifier: GPL-3.0-or-later
#include "progress/history_schema.h"

#include <string>

namespace dittaro {
namespace {

// Version 1. Times are local ("YYYY-MM-DD HH:MM:SS"), with the UTC second beside them;
// speeds in characters per minute. A confusion's empty side stands for no character. The
// month tables hold the per-character rows summed by month ("YYYY-MM"), kept with each entry,
// so that years of history are summed from a few thousand rows instead of hundreds of
// thousands.
constexpr SchemaStep kSteps[] = {
    {1, R"(
CREATE TABLE entries (
    id INTEGER PRIMARY KEY,
    local_time TEXT NOT NULL,
    started_at INTEGER NOT NULL,
    duration_ms INTEGER,
    kind TEXT NOT NULL,
    source TEXT NOT NULL,
    character_speed INTEGER,
    effective_speed INTEGER,
    ratio REAL,
    band_conditions TEXT,
    characters INTEGER NOT NULL,
    errors INTEGER,
    level_start INTEGER,
    level_end INTEGER
);
CREATE INDEX entries_by_time ON entries (local_time);
CREATE TABLE character_counts (
    entry_id INTEGER NOT NULL REFERENCES entries (id) ON DELETE CASCADE,
    character TEXT NOT NULL,
    sent INTEGER NOT NULL,
    missed INTEGER NOT NULL,
    PRIMARY KEY (entry_id, character)
) WITHOUT ROWID;
CREATE TABLE confusions (
    entry_id INTEGER NOT NULL REFERENCES entries (id) ON DELETE CASCADE,
    sent TEXT NOT NULL,
    copied TEXT NOT NULL,
    count INTEGER NOT NULL,
    PRIMARY KEY (entry_id, sent, copied)
) WITHOUT ROWID;
CREATE TABLE character_months (
    month TEXT NOT NULL,
    character TEXT NOT NULL,
    sent INTEGER NOT NULL,
    missed INTEGER NOT NULL,
    PRIMARY KEY (month, character)
) WITHOUT ROWID;
CREATE TABLE confusion_months (
    month TEXT NOT NULL,
    sent TEXT NOT NULL,
    copied TEXT NOT NULL,
    count INTEGER NOT NULL,
    PRIMARY KEY (month, sent, copied)
) WITHOUT ROWID;
CREATE TABLE keying (
    entry_id INTEGER PRIMARY KEY REFERENCES entries (id) ON DELETE CASCADE,
    elements INTEGER NOT NULL,
    dot_ms REAL,
    dash_dot_ratio REAL,
    element_gap_percent REAL,
    letter_gap_percent REAL,
    word_gap_percent REAL
);
)"},
    // The drills of the "Training" menu: a speed test run's score, by which its top list is
    // sorted, and the reaction times of instant recognition.
    {2, R"(
CREATE TABLE speed_tests (
    entry_id INTEGER PRIMARY KEY REFERENCES entries (id) ON DELETE CASCADE,
    score INTEGER NOT NULL,
    peak_speed INTEGER NOT NULL,
    calls INTEGER NOT NULL,
    right_calls INTEGER NOT NULL
);
CREATE INDEX speed_tests_by_score ON speed_tests (score);
CREATE TABLE reaction_times (
    entry_id INTEGER NOT NULL REFERENCES entries (id) ON DELETE CASCADE,
    character TEXT NOT NULL,
    answers INTEGER NOT NULL,
    median_ms INTEGER NOT NULL,
    PRIMARY KEY (entry_id, character)
) WITHOUT ROWID;
)"},
};

} // namespace

std::span<const SchemaStep> historySchemaSteps() {
    return kSteps;
}

int currentHistorySchemaVersion() {
    return kSteps[std::size(kSteps) - 1].version;
}

void upgradeHistorySchema(SqliteDatabase& db, std::span<const SchemaStep> steps) {
    for (const SchemaStep& step : steps) {
        // Written at once, so that another Dittaro process upgrading the same file waits and
        // then finds the step done.
        db.execute("BEGIN IMMEDIATE");
        try {
            if (db.queryInteger("PRAGMA user_version").value_or(0) < step.version) {
                db.execute(step.sql);
                db.execute("PRAGMA application_id = " + std::to_string(kHistoryApplicationId));
                db.execute("PRAGMA user_version = " + std::to_string(step.version));
            }
            db.execute("COMMIT");
        } catch (...) {
            try {
                db.execute("ROLLBACK");
            } catch (const SqliteError&) {
                // SQLite may have rolled back on its own already.
            }
            throw;
        }
    }
}

} // namespace dittaro
