// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/drill_settings_store.h"

#include "common/cp1252.h"
#include "common/sqlite_database.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace dittaro {
namespace {

using Value = std::variant<std::int64_t, std::string>; // text is Windows-1252

// The variant's alternative decides both the SQL type of the column and how it is bound.
struct Column {
    const char* name;
    Value value;
};

// One table per drill, with a single row each.
struct Table {
    const char* name;
    std::vector<Column> columns;
};

// The three rows as written, in column order.
std::vector<Table> rows(const DrillSettings& s) {
    const SpeedTestSettings& t = s.speedTest;
    const EchoSettings& e = s.echo;
    const RecognitionSettings& r = s.recognition;
    return {
        {"tempotest",
         {{"startbpm", std::int64_t{t.startSpeed}},
          {"schritt_hoch", std::int64_t{t.stepUpPercent}},
          {"schritt_runter", std::int64_t{t.stepDownPercent}},
          {"bandbedingungen", std::int64_t{t.band ? 1 : 0}}}},
        {"echotrainer",
         {{"quelle", std::int64_t{static_cast<int>(e.source)}},
          {"tabelle", e.table},
          {"bpm", std::int64_t{e.speed}},
          {"schneller", std::int64_t{e.faster ? 1 : 0}},
          {"schritt", std::int64_t{e.stepPercent}},
          {"woerter", std::int64_t{e.words}},
          {"antwortpause", std::int64_t{e.answerPauseMs}},
          {"gruppenlaenge", std::int64_t{e.groupLength}},
          {"bandbedingungen", std::int64_t{e.band ? 1 : 0}}}},
        {"soforterkennen",
         {{"zeichen", std::int64_t{static_cast<int>(r.characterSet)}},
          {"bpm", std::int64_t{r.speed}},
          {"pause", std::int64_t{r.gapMs}},
          {"schwelle", std::int64_t{r.slowMs}},
          {"anzahl", std::int64_t{r.characters}},
          {"bandbedingungen", std::int64_t{r.band ? 1 : 0}}}},
    };
}

// The statement yields a row only when a table of that name exists.
bool tableExists(SqliteDatabase& db, const char* table) {
    SqliteStatement statement =
        db.prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = :name");
    statement.bindText(":name", table);
    return statement.step();
}

// The stored row by column name: integers as integers, text as text; a missing or NULL column,
// or one of the other kind, is left out.
class StoredRow {
public:
    // A missing table or an empty table leaves both maps empty, so every lookup gives nothing and
    // the defaults stand. Only the first row is read. Each non-NULL column goes into both maps,
    // and the accessor a setting calls picks which reading it uses.
    StoredRow(SqliteDatabase& db, const char* table) {
        if (!tableExists(db, table)) {
            return;
        }
        SqliteStatement statement = db.prepare(std::string("SELECT * FROM ") + table);
        if (!statement.step()) {
            return;
        }
        for (int c = 0; c < statement.columnCount(); ++c) {
            if (statement.columnIsNull(c)) {
                continue;
            }
            const std::string name = statement.columnName(c);
            integers_[name] = statement.columnInt(c);
            texts_[name] = utf8ToCp1252(statement.columnText(c));
        }
    }

    // The stored whole number, if it is one and lies within min..max.
    std::optional<int> integer(const char* name, int min, int max) const {
        const auto it = integers_.find(name);
        // The range is checked on the 64-bit value before the cast to int, so a huge stored number
        // is refused rather than wrapped.
        if (it == integers_.end() || it->second < min || it->second > max) {
            return std::nullopt;
        }
        return static_cast<int>(it->second);
    }
    std::optional<std::string> text(const char* name) const {
        const auto it = texts_.find(name);
        return it == texts_.end() ? std::nullopt : std::optional(it->second);
    }

private:
    std::map<std::string, std::int64_t> integers_;
    std::map<std::string, std::string> texts_;
};

// A setting keeps its default when nothing valid was stored.
void set(int& setting, std::optional<int> stored) {
    setting = stored.value_or(setting);
}

// Only 1 sets the flag true. The callers limit the stored value to 0..1, so any other stored value
// leaves the default.
void setFlag(bool& setting, std::optional<int> stored) {
    if (stored) {
        setting = *stored == 1;
    }
}

// Each table is written in its own transaction, so one save runs three of them. As with the band
// settings, the table is created if needed, missing columns are added, and the one row is
// replaced.
void saveTable(SqliteDatabase& db, const Table& table) {
    SqliteTransaction transaction(db);
    const auto sqlType = [](const Value& value) {
        return std::holds_alternative<std::string>(value) ? " TEXT" : " INTEGER";
    };
    std::string create = std::string("CREATE TABLE IF NOT EXISTS ") + table.name + " (";
    std::string insert = std::string("INSERT INTO ") + table.name + " (";
    std::string values = ") VALUES (";
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
        const char* separator = i == 0 ? "" : ", ";
        const Column& column = table.columns[i];
        create.append(separator).append(column.name).append(sqlType(column.value));
        insert.append(separator).append(column.name);
        values.append(separator).append(":").append(column.name);
    }
    db.execute(create + ")");

    // A table of an earlier version gets the columns it lacks.
    std::vector<std::string> present;
    // In table_info, column 1 holds each existing column's name.
    SqliteStatement info = db.prepare(std::string("PRAGMA table_info(") + table.name + ")");
    while (info.step()) {
        present.push_back(info.columnText(1));
    }
    for (const Column& column : table.columns) {
        if (std::find(present.begin(), present.end(), column.name) == present.end()) {
            db.execute(std::string("ALTER TABLE ") + table.name + " ADD COLUMN " + column.name +
                       sqlType(column.value));
        }
    }

    // Every row is deleted before the insert, so the table keeps exactly one row.
    db.execute(std::string("DELETE FROM ") + table.name);
    SqliteStatement statement = db.prepare(insert + values + ")");
    for (const Column& column : table.columns) {
        const std::string parameter = std::string(":") + column.name;
        if (const auto* text = std::get_if<std::string>(&column.value)) {
            // Text goes back to UTF-8 for the database, the reverse of the utf8ToCp1252 applied on
            // loading.
            statement.bindText(parameter, cp1252ToUtf8(*text));
        } else {
            statement.bind(parameter, std::get<std::int64_t>(column.value));
        }
    }
    statement.run();
    transaction.commit();
}

} // namespace

// Opened read-only, so loading never creates or changes the file.
DrillSettings DrillSettingsStore::load() const {
    SqliteDatabase db(database_, SqliteDatabase::Mode::ReadOnly);
    return load(db);
}

// A writable connection, closed explicitly once all three tables are written.
void DrillSettingsStore::save(const DrillSettings& settings) const {
    SqliteDatabase db(database_);
    save(db, settings);
    db.close();
}

// Starts from the DrillSettings defaults. Each table is read on its own, so a missing table leaves
// only its own drill at its defaults.
DrillSettings DrillSettingsStore::load(SqliteDatabase& db) {
    DrillSettings s;
    {
        const StoredRow row(db, "tempotest");
        SpeedTestSettings& t = s.speedTest;
        set(t.startSpeed, row.integer("startbpm", kLowestDrillSpeed, kHighestDrillSpeed));
        set(t.stepUpPercent, row.integer("schritt_hoch", kLowestStepPercent, kHighestStepPercent));
        set(t.stepDownPercent,
            row.integer("schritt_runter", kLowestStepPercent, kHighestStepPercent));
        setFlag(t.band, row.integer("bandbedingungen", 0, 1));
    }
    {
        const StoredRow row(db, "echotrainer");
        EchoSettings& e = s.echo;
        // Accepts 0 up to the value of EchoSource::RandomTexts; anything else keeps the default
        // source.
        if (const auto source =
                row.integer("quelle", 0, static_cast<int>(EchoSource::RandomTexts))) {
            e.source = static_cast<EchoSource>(*source);
        }
        // An empty stored table name keeps the default table.
        if (const auto table = row.text("tabelle"); table && !table->empty()) {
            e.table = *table;
        }
        set(e.speed, row.integer("bpm", kLowestDrillSpeed, kHighestDrillSpeed));
        setFlag(e.faster, row.integer("schneller", 0, 1));
        set(e.stepPercent, row.integer("schritt", kLowestStepPercent, kHighestStepPercent));
        set(e.words, row.integer("woerter", kMinEchoWords, kMaxEchoWords));
        set(e.answerPauseMs, row.integer("antwortpause", kMinAnswerPauseMs, kMaxAnswerPauseMs));
        set(e.groupLength, row.integer("gruppenlaenge", kMinGroupLength, kMaxGroupLength));
        setFlag(e.band, row.integer("bandbedingungen", 0, 1));
    }
    {
        const StoredRow row(db, "soforterkennen");
        RecognitionSettings& r = s.recognition;
        // This `set` is scoped to the if statement, so the calls after it still reach the helper
        // function.
        if (const auto set = row.integer("zeichen", 0, static_cast<int>(RecognitionSet::Digits))) {
            r.characterSet = static_cast<RecognitionSet>(*set);
        }
        set(r.speed, row.integer("bpm", kLowestDrillSpeed, kHighestDrillSpeed));
        set(r.gapMs, row.integer("pause", kMinRecognitionGapMs, kMaxRecognitionGapMs));
        set(r.slowMs, row.integer("schwelle", kMinSlowMs, kMaxSlowMs));
        set(r.characters,
            row.integer("anzahl", kMinRecognitionCharacters, kMaxRecognitionCharacters));
        setFlag(r.band, row.integer("bandbedingungen", 0, 1));
    }
    return s;
}

void DrillSettingsStore::save(SqliteDatabase& db, const DrillSettings& settings) {
    // The settings are clamped by withinDrillLimits before writing, and loading checks the same
    // ranges again.
    for (const Table& table : rows(withinDrillLimits(settings))) {
        saveTable(db, table);
    }
}

} // namespace dittaro
