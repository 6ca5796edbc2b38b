// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/band_settings_store.h"

#include "common/sqlite_database.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace dittaro {
namespace {

constexpr const char* kTable = "bandbedingungen";

struct Column {
    const char* name;
    bool integer; // INTEGER, else REAL
    double value;
};

// The row as written, in column order.
std::vector<Column> row(const BandSettings& s) {
    const BandConditions& c = s.conditions;
    return {
        {"rauschen", true, c.noise ? 1.0 : 0.0},
        {"snr", false, c.snrDb},
        {"bandbreite", true, static_cast<double>(c.bandwidthHz)},
        {"qsb_tiefe", false, c.qsbDepth},
        {"qsb_periode", false, c.qsbPeriodS},
        {"qrm_stationen", true, static_cast<double>(c.qrmStations)},
        {"qrm_pegel", false, c.qrmLevelDb},
        {"qrn_rate", false, c.qrnPerMinute},
        {"qrn_pegel", false, c.qrnLevelDb},
        {"streuung", false, c.jitter},
        {"strichgewicht", false, c.dashWeight},
        {"kochtrainer", true, s.kochTrainer ? 1.0 : 0.0},
    };
}

bool tableExists(SqliteDatabase& db) {
    SqliteStatement statement =
        db.prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = :name");
    statement.bindText(":name", kTable);
    return statement.step();
}

// The stored values by column name; a column that is missing or NULL is left out.
std::map<std::string, double> storedValues(SqliteDatabase& db) {
    std::map<std::string, double> values;
    if (!tableExists(db)) {
        return values;
    }
    SqliteStatement statement = db.prepare(std::string("SELECT * FROM ") + kTable);
    if (!statement.step()) {
        return values;
    }
    // By name: a later version may add columns anywhere.
    for (int c = 0; c < statement.columnCount(); ++c) {
        if (!statement.columnIsNull(c)) {
            values[statement.columnName(c)] = statement.columnReal(c);
        }
    }
    return values;
}

} // namespace

BandSettings BandSettingsStore::load() const {
    SqliteDatabase db(database_, SqliteDatabase::Mode::ReadOnly);
    return load(db);
}

void BandSettingsStore::save(const BandSettings& settings) const {
    SqliteDatabase db(database_);
    save(db, settings);
    db.close();
}

BandSettings BandSettingsStore::load(SqliteDatabase& db) {
    using namespace band_limits;
    const std::map<std::string, double> stored = storedValues(db);
    // The stored value when it lies within min..max, otherwise nothing.
    auto within = [&stored](const char* name, double min, double max) -> std::optional<double> {
        const auto it = stored.find(name);
        if (it == stored.end() || !(it->second >= min && it->second <= max)) {
            return std::nullopt;
        }
        return it->second;
    };
    auto whole = [&within](const char* name, int min, int max) -> std::optional<int> {
        const std::optional<double> value = within(name, min, max);
        if (!value || *value != std::floor(*value)) {
            return std::nullopt;
        }
        return static_cast<int>(*value);
    };

    BandSettings s;
    BandConditions& c = s.conditions;
    if (const auto v = whole("rauschen", 0, 1)) {
        c.noise = *v == 1;
    }
    c.snrDb = within("snr", kSnrMinDb, kSnrMaxDb).value_or(c.snrDb);
    if (const auto v = whole("bandbreite", 0, 100000);
        v && std::find(kBandwidthsHz.begin(), kBandwidthsHz.end(), *v) != kBandwidthsHz.end()) {
        c.bandwidthHz = *v;
    }
    c.qsbDepth = within("qsb_tiefe", 0, 1).value_or(c.qsbDepth);
    c.qsbPeriodS = within("qsb_periode", kQsbPeriodMinS, kQsbPeriodMaxS).value_or(c.qsbPeriodS);
    c.qrmStations = whole("qrm_stationen", 0, kQrmMaxStations).value_or(c.qrmStations);
    c.qrmLevelDb = within("qrm_pegel", kQrmMinDb, kQrmMaxDb).value_or(c.qrmLevelDb);
    c.qrnPerMinute = within("qrn_rate", 0, kQrnMaxPerMinute).value_or(c.qrnPerMinute);
    c.qrnLevelDb = within("qrn_pegel", kQrnMinDb, kQrnMaxDb).value_or(c.qrnLevelDb);
    c.jitter = within("streuung", 0, kJitterMax).value_or(c.jitter);
    c.dashWeight = within("strichgewicht", kWeightMin, kWeightMax).value_or(c.dashWeight);
    if (const auto v = whole("kochtrainer", 0, 1)) {
        s.kochTrainer = *v == 1;
    }
    return s;
}

void BandSettingsStore::save(SqliteDatabase& db, const BandSettings& settings) {
    const std::vector<Column> columns = row(settings);
    SqliteTransaction transaction(db);
    std::string create = std::string("CREATE TABLE IF NOT EXISTS ") + kTable + " (";
    std::string insert = std::string("INSERT INTO ") + kTable + " (";
    std::string values = ") VALUES (";
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const char* separator = i == 0 ? "" : ", ";
        create.append(separator)
            .append(columns[i].name)
            .append(columns[i].integer ? " INTEGER" : " REAL");
        insert.append(separator).append(columns[i].name);
        values.append(separator).append(":").append(columns[i].name);
    }
    db.execute(create + ")");

    // A table of an earlier version gets the columns it lacks.
    std::vector<std::string> present;
    SqliteStatement info = db.prepare(std::string("PRAGMA table_info(") + kTable + ")");
    while (info.step()) {
        present.push_back(info.columnText(1));
    }
    for (const Column& column : columns) {
        if (std::find(present.begin(), present.end(), column.name) == present.end()) {
            db.execute(std::string("ALTER TABLE ") + kTable + " ADD COLUMN " + column.name +
                       (column.integer ? " INTEGER" : " REAL"));
        }
    }

    db.execute(std::string("DELETE FROM ") + kTable);
    SqliteStatement statement = db.prepare(insert + values + ")");
    for (const Column& column : columns) {
        const std::string parameter = std::string(":") + column.name;
        if (column.integer) {
            statement.bind(parameter, static_cast<std::int64_t>(column.value));
        } else {
            statement.bindReal(parameter, column.value);
        }
    }
    statement.run();
    transaction.commit();
}

} // namespace dittaro
