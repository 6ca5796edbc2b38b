// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/database_check.h"

#include "common/cp1252.h"
#include "common/file_error.h"
#include "common/printable_text.h"
#include "common/sqlite_database.h"

#include <algorithm>
#include <cerrno>
#include <set>
#include <sys/stat.h>

namespace dittaro {
namespace {

constexpr std::size_t kLongestReason = 160;

// SQLite's message for a damaged schema quotes the whole statement over many lines.
std::string firstLine(const std::string& message) {
    // With no CR or LF, find_first_of gives npos and substr keeps the whole message; the result is
    // also cut to kLongestReason printable characters.
    return printableText(message.substr(0, message.find_first_of("\r\n")), kLongestReason);
}

std::string tableName(const RequiredTable& table) {
    // Table names are stored as Windows-1252 bytes, so they are converted to UTF-8 before going
    // into the UTF-8 message.
    std::string name = cp1252ToUtf8(table.name);
    if (!table.description.empty()) {
        name += " (" + table.description + ")";
    }
    return name;
}

std::set<std::string> columnsOf(SqliteDatabase& db, const std::string& table) {
    std::set<std::string> columns;
    SqliteStatement info = db.prepare("PRAGMA table_info(" + sqlIdentifier(table) + ")");
    while (info.step()) {
        columns.insert(info.columnText(1));
    }
    return columns;
}

} // namespace

void requireTables(const std::filesystem::path& path, std::string_view kind,
                   const std::vector<RequiredTable>& tables) {
    struct stat status {};
    // Any stat failure, a missing file included, is reported as CannotRead with the errno text.
    if (::stat(path.c_str(), &status) != 0) {
        throw FileError::fromErrno(FileProblem::CannotRead, path, errno);
    }
    if (S_ISDIR(status.st_mode)) {
        throw FileError(FileProblem::IsFolder, path);
    }
    if (!S_ISREG(status.st_mode)) {
        throw FileError(FileProblem::NotRegular, path);
    }
    const std::string name = shownPath(path);
    const std::string notKind = name + " is not " + std::string(kind) + ": ";
    try {
        SqliteDatabase db(path, SqliteDatabase::Mode::ReadOnly);
        std::set<std::string> present;
        SqliteStatement list = db.prepare("SELECT name FROM sqlite_master WHERE type = 'table'");
        while (list.step()) {
            present.insert(list.columnText(0));
        }
        for (const RequiredTable& table : tables) {
            // The lookup compares bytes exactly, so the table name must match in case as stored.
            if (present.count(table.name) == 0) {
                throw DatabaseCheckError(notKind + "it has no table " + tableName(table));
            }
            const std::set<std::string> columns = columnsOf(db, table.name);
            for (const std::string& column : table.columns) {
                if (columns.count(column) == 0) {
                    throw DatabaseCheckError(notKind + "its table " + tableName(table) +
                                             " has no column " + column);
                }
            }
        }
    } catch (const SqliteError& error) {
        // The message leads with the file name alone, not notKind, since the file may not be a
        // database at all.
        throw DatabaseCheckError(name +
                                 " cannot be read as a database: " + firstLine(error.what()));
    }
}

} // namespace dittaro
