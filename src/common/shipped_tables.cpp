// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/shipped_tables.h"

#include "common/sqlite_database.h"

#include <optional>
#include <string>

namespace dittaro {
namespace {

// Builds "rowid" followed by each quoted column of the shipped table, in the shipped order. Rowids
// are therefore copied along with the values.
std::string columnList(SqliteDatabase& db, const std::string& table) {
    SqliteStatement columns = db.prepare("SELECT name FROM pragma_table_info(:table, 'shipped')");
    columns.bindText(":table", table);
    std::string list = "rowid";
    while (columns.step()) {
        list += ", " + sqlIdentifier(columns.columnText(0));
    }
    return list;
}

// Read to the end before the table is dropped: a statement still running on the schema keeps
// it locked.
std::optional<std::string> definitionOf(SqliteDatabase& db, std::string_view table) {
    SqliteStatement definition =
        db.prepare("SELECT sql FROM shipped.sqlite_schema WHERE type = 'table' AND name = :table");
    definition.bindText(":table", table);
    // Only the first row is read. The result is nullopt when the shipped database has no table of
    // that name.
    return definition.step() ? std::optional(definition.columnText(0)) : std::nullopt;
}

} // namespace

void replaceShippedTables(const std::filesystem::path& database,
                          const std::filesystem::path& shipped,
                          std::span<const std::string_view> tables) {
    SqliteDatabase db(database);
    // The path is bound as a parameter, so no characters in it need quoting.
    SqliteStatement attach = db.prepare("ATTACH DATABASE :path AS shipped");
    attach.bindText(":path", shipped.string());
    attach.run();
    {
        // All the tables are replaced, or none are: an exception destroys the transaction before
        // commit, which rolls it back.
        SqliteTransaction transaction(db);
        for (std::string_view name : tables) {
            const std::optional<std::string> create = definitionOf(db, name);
            if (!create) {
                continue;
            }
            const std::string table = sqlIdentifier(name);
            const std::string columns = columnList(db, std::string(name));
            // The table is dropped and then recreated from the shipped CREATE statement, so main
            // takes the shipped layout. IF EXISTS covers a table that main lacks.
            db.execute("DROP TABLE IF EXISTS main." + table);
            db.execute(*create);
            // The column list names rowid and every shipped column on both sides, so rows keep
            // their rowids.
            db.execute("INSERT INTO main." + table + " (" + columns + ") SELECT " + columns +
                       " FROM shipped." + table);
        }
        transaction.commit();
    }
    // Runs only after the transaction block has ended.
    db.execute("DETACH DATABASE shipped");
}

} // namespace dittaro
