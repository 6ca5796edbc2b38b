// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/text_row.h"

#include "common/cp1252.h"

namespace dittaro {

const std::string& TextRow::text(int column) const {
    // The empty string is static, so the reference returned for a missing position stays valid.
    static const std::string empty;
    return column >= 0 && column < size() ? columns_[static_cast<std::size_t>(column)] : empty;
}

std::optional<TextRow> readTextRow(SqliteDatabase& db, std::string_view table, int language,
                                   std::string_view parameter) {
    // The same parameter name goes into both the SQL and bind, so they always match; with ":wert"
    // the query reads WHERE rowid = :wert.
    SqliteStatement statement = db.prepare("SELECT * FROM " + std::string(table) +
                                           " WHERE rowid = " + std::string(parameter));
    statement.bind(parameter, language);
    if (!statement.step()) {
        return std::nullopt;
    }
    std::vector<std::string> columns;
    // Only the first row is read, and every column is taken as text and converted from UTF-8.
    for (int column = 0; column < statement.columnCount(); ++column) {
        columns.push_back(utf8ToCp1252(statement.columnText(column)));
    }
    return TextRow(std::move(columns));
}

std::optional<TextRow> readWindowTexts(const std::filesystem::path& database,
                                       std::string_view table, int language) {
    // The database is opened read-only and closed when this returns; the row holds its own copies
    // of the texts.
    SqliteDatabase db(database, SqliteDatabase::Mode::ReadOnly);
    return readTextRow(db, table, language, ":spr");
}

} // namespace dittaro
