// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/band_settings_store.h"

#include "common/sqlite_database.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace dittaro {
namespace {

// The table and its preset column. kCustom is stored when the conditions match no preset.
constexpr const char* kTable = "bandbedingungen";
constexpr const char* kPresetColumn = "vorgabe";
constexpr const char* kCustom = "custom";

// value serves INTEGER and REAL columns, text serves the TEXT column, and type picks which one
// save binds.
struct Column {
    const char* name;
    const char* type; // INTEGER, REAL or TEXT
    double value = 0;
    std::string text;
};

// The row as written, in column order.
std::vector<Column> row(const BandSettings& s) {
    // Booleans are written as 1 or 0. The preset column holds the matching preset's name, so
    // loading can rebuild any value that is missing.
    const BandConditions& c = s.conditions;
    const std::optional<BandPreset> preset = matchingBandPreset(c);
    return {
        {"rauschen", "INTEGER", c.noise ? 1.0 : 0.0, {}},
        {"snr", "REAL", c.snrDb, {}},
        {"bandbreite", "INTEGER", static_cast<double>(c.bandwidthHz), {}},
        {"qsb_tiefe", "REAL", c.qsbDepth, {}},
        {"qsb_periode", "REAL", c.qsbPeriodS, {}},
        {"qrm_stationen", "INTEGER", static_cast<double>(c.qrmStations), {}},
        {"qrm_pegel", "REAL", c.qrmLevelDb, {}},
        {"qrn_rate", "REAL", c.qrnPerMinute, {}},
        {"qrn_pegel", "REAL", c.qrnLevelDb, {}},
        {"streuung", "REAL", c.jitter, {}},
        {"strichgewicht", "REAL", c.dashWeight, {}},
        {"kochtrainer", "INTEGER", s.kochTrainer ? 1.0 : 0.0, {}},
        {kPresetColumn, "TEXT", 0, preset ? std::string(bandPresetName(*preset)) : kCustom},
    };
}

// The statement yields a row only when a table of that name exists.
bool tableExists(SqliteDatabase& db) {
    SqliteStatement statement =
        db.prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = :name");
    statement.bindText(":name", kTable);
    return statement.step();
}

// A value SQLite holds as a number reads as one, whole; text such as "zwei" or "3 dB" does not.
bool isNumber(const std::string& text) {
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars neither skips leading blanks nor needs to reach the end, so " 5" fails and "5x"
    // stops early. Both therefore count as no number, as does the empty text.
    return !text.empty() && ec == std::errc() && ptr == end;
}

struct StoredRow {
    // By column name; a column that is missing or NULL is left out, one that holds no number
    // is there without a value.
    std::map<std::string, std::optional<double>> numbers;
    std::optional<std::string> preset;
};

// Only the first row is read. A missing table or an empty table gives an empty StoredRow, so every
// setting falls back to the preset's value without being noted as wrong.
StoredRow storedRow(SqliteDatabase& db) {
    StoredRow stored;
    if (!tableExists(db)) {
        return stored;
    }
    SqliteStatement statement = db.prepare(std::string("SELECT * FROM ") + kTable);
    if (!statement.step()) {
        return stored;
    }
    // By name: a later version may add columns anywhere.
    for (int c = 0; c < statement.columnCount(); ++c) {
        const std::string name = statement.columnName(c);
        if (statement.columnIsNull(c)) {
            continue;
        }
        const std::string text = statement.columnText(c);
        // The preset column is kept as text even when it looks like a number.
        if (name == kPresetColumn) {
            stored.preset = text;
        } else if (isNumber(text)) {
            stored.numbers[name] = statement.columnReal(c);
        } else {
            stored.numbers[name] = std::nullopt;
        }
    }
    return stored;
}

} // namespace

// Opened read-only, so loading never creates or changes the file.
BandSettings BandSettingsStore::load(BandSettingsCheck* check) const {
    SqliteDatabase db(database_, SqliteDatabase::Mode::ReadOnly);
    return load(db, check);
}

// A writable connection, closed explicitly once the row is written.
void BandSettingsStore::save(const BandSettings& settings) const {
    SqliteDatabase db(database_);
    save(db, settings);
    db.close();
}

BandSettings BandSettingsStore::load(SqliteDatabase& db, BandSettingsCheck* check) {
    using namespace band_limits;
    const StoredRow stored = storedRow(db);
    BandSettingsCheck found;
    // A missing preset column keeps Ideal, and a preset name that bandPresetNamed does not know
    // also falls back to Ideal.
    if (stored.preset) {
        found.preset = bandPresetNamed(*stored.preset).value_or(BandPreset::Ideal);
    }
    // The stored value when it is a number within min..max (a whole one where asked);
    // otherwise nothing, and a value that is there but wrong is noted.
    auto within = [&stored, &found](const char* name, double min, double max,
                                    bool whole = false) -> std::optional<double> {
        const auto it = stored.numbers.find(name);
        if (it == stored.numbers.end()) {
            return std::nullopt;
        }
        const std::optional<double>& value = it->second;
        if (!value || !(*value >= min && *value <= max) ||
            (whole && *value != std::floor(*value))) {
            found.outOfRange.emplace_back(name);
            return std::nullopt;
        }
        return value;
    };

    BandSettings s;
    BandConditions& c = s.conditions;
    // The preset's values are the baseline that each valid stored value then overrides one by one.
    c = bandPreset(found.preset);
    // Only 0 or 1 passes; 0.5 or 2 is noted and keeps the preset's noise setting.
    if (const auto v = within("rauschen", 0, 1, true)) {
        c.noise = *v == 1;
    }
    c.snrDb = within("snr", kSnrMinDb, kSnrMaxDb).value_or(c.snrDb);
    // A whole number between the list's front and back that is not itself in the list passes
    // within but is still refused and noted here.
    if (const auto v = within("bandbreite", kBandwidthsHz.front(), kBandwidthsHz.back(), true)) {
        if (std::find(kBandwidthsHz.begin(), kBandwidthsHz.end(), static_cast<int>(*v)) !=
            kBandwidthsHz.end()) {
            c.bandwidthHz = static_cast<int>(*v);
        } else {
            found.outOfRange.emplace_back("bandbreite");
        }
    }
    c.qsbDepth = within("qsb_tiefe", 0, 1).value_or(c.qsbDepth);
    c.qsbPeriodS = within("qsb_periode", kQsbPeriodMinS, kQsbPeriodMaxS).value_or(c.qsbPeriodS);
    c.qrmStations =
        static_cast<int>(within("qrm_stationen", 0, kQrmMaxStations, true).value_or(c.qrmStations));
    c.qrmLevelDb = within("qrm_pegel", kQrmMinDb, kQrmMaxDb).value_or(c.qrmLevelDb);
    c.qrnPerMinute = within("qrn_rate", 0, kQrnMaxPerMinute).value_or(c.qrnPerMinute);
    c.qrnLevelDb = within("qrn_pegel", kQrnMinDb, kQrnMaxDb).value_or(c.qrnLevelDb);
    c.jitter = within("streuung", 0, kJitterMax).value_or(c.jitter);
    c.dashWeight = within("strichgewicht", kWeightMin, kWeightMax).value_or(c.dashWeight);
    if (const auto v = within("kochtrainer", 0, 1, true)) {
        s.kochTrainer = *v == 1;
    }
    // outOfRange follows the order of these within calls, which matches the column order of row.
    // check is written only when the caller passes one.
    if (check != nullptr) {
        *check = std::move(found);
    }
    return s;
}

// A single loop builds the CREATE column list, the INSERT column list and the named parameters.
// For the first two columns that gives "rauschen INTEGER, snr REAL", "rauschen, snr" and
// ":rauschen, :snr".
void BandSettingsStore::save(SqliteDatabase& db, const BandSettings& settings) {
    const std::vector<Column> columns = row(settings);
    SqliteTransaction transaction(db);
    std::string create = std::string("CREATE TABLE IF NOT EXISTS ") + kTable + " (";
    std::string insert = std::string("INSERT INTO ") + kTable + " (";
    std::string values = ") VALUES (";
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const char* separator = i == 0 ? "" : ", ";
        create.append(separator).append(columns[i].name).append(" ").append(columns[i].type);
        insert.append(separator).append(columns[i].name);
        values.append(separator).append(":").append(columns[i].name);
    }
    db.execute(create + ")");

    // A table of an earlier version gets the columns it lacks.
    std::vector<std::string> present;
    // In table_info, column 1 holds each existing column's name.
    SqliteStatement info = db.prepare(std::string("PRAGMA table_info(") + kTable + ")");
    while (info.step()) {
        present.push_back(info.columnText(1));
    }
    for (const Column& column : columns) {
        if (std::find(present.begin(), present.end(), column.name) == present.end()) {
            db.execute(std::string("ALTER TABLE ") + kTable + " ADD COLUMN " + column.name + " " +
                       column.type);
        }
    }

    // Every row is deleted before the insert, so the table keeps exactly one row.
    db.execute(std::string("DELETE FROM ") + kTable);
    SqliteStatement statement = db.prepare(insert + values + ")");
    for (const Column& column : columns) {
        const std::string parameter = std::string(":") + column.name;
        if (std::string_view(column.type) == "TEXT") {
            statement.bindText(parameter, column.text);
        } else if (std::string_view(column.type) == "INTEGER") {
            // INTEGER columns hold whole values, 0/1 flags, the bandwidth or the station count, so
            // the cast loses nothing.
            statement.bind(parameter, static_cast<std::int64_t>(column.value));
        } else {
            statement.bindReal(parameter, column.value);
        }
    }
    statement.run();
    transaction.commit();
}

} // namespace dittaro
