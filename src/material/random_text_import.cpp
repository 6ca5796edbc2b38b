// SPDX-License-Identifier: GPL-3.0-or-later
#include "material/random_text_import.h"

#include "common/cp1252.h"
#include "common/sqlite_database.h"
#include "common/text.h"
#include "common/text_file.h"
#include "material/random_text_library.h"

#include <algorithm>

namespace dittaro {
namespace {

std::string withUnderscores(std::string_view name) {
    std::string out(name);
    for (char& c : out) {
        if (std::string_view(" ?*,-+.").find(c) != std::string_view::npos) {
            c = '_';
        }
    }
    return out;
}

std::string lowerAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

// Detaches even when the import fails, so the next import can attach again.
class MemoryDatabase {
public:
    explicit MemoryDatabase(SqliteDatabase& db) : db_(db) {
        db_.execute("ATTACH DATABASE \":memory:\" AS MemDatabase");
    }
    ~MemoryDatabase() {
        try {
            db_.execute("DETACH MemDatabase");
        } catch (const SqliteError&) {
        }
    }
    MemoryDatabase(const MemoryDatabase&) = delete;
    MemoryDatabase& operator=(const MemoryDatabase&) = delete;

private:
    SqliteDatabase& db_;
};

constexpr std::size_t kProgressStep = 4096;

bool hasText(const std::vector<std::string>& lines) {
    return std::any_of(lines.begin(), lines.end(),
                       [](const std::string& line) { return !trimmed(line).empty(); });
}

} // namespace

std::string proposedRandomTextTableName(std::string_view fileName) {
    // The extension goes (".txt" as a rule); a name without one keeps all its characters.
    return withUnderscores(fileName.substr(0, fileName.rfind('.')));
}

std::string randomTextTableName(std::string_view editedName) {
    std::string name = withUnderscores(editedName);
    if (!name.empty() && name.front() >= '0' && name.front() <= '9') {
        name.insert(name.begin(), '_');
    }
    return name;
}

std::vector<std::string> readRandomTextFile(const std::filesystem::path& path) {
    return splitLines(readTextFile(path, kLongestRandomTextFile));
}

void importRandomTextTable(SqliteDatabase& db, std::string_view tableName,
                           const std::vector<std::string>& lines,
                           const RandomTextImportProgress& progress) {
    checkRandomTextTableName(tableName);
    if (!hasText(lines)) {
        throw RandomTextError(RandomTextError::Kind::NoText, "the file holds no text");
    }
    const std::string name = cp1252ToUtf8(tableName);
    // The table in the main database, whatever the name holds; never the helper's.
    const std::string table = "main." + sqlIdentifier(name);
    MemoryDatabase memory(db);
    db.execute("DROP TABLE IF EXISTS MemDatabase.temp_1");
    db.execute("CREATE TABLE MemDatabase.temp_1 (textzeile TEXT, gebraucht INTEGER DEFAULT 0)");

    // The index row, the old table and the new one change together or not at all: a
    // name SQL refuses must not leave an index entry without its table.
    SqliteTransaction transaction(db);
    SqliteStatement insert =
        db.prepare("INSERT INTO MemDatabase.temp_1 (textzeile) VALUES (:wert)");
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (progress && i % kProgressStep == 0) {
            progress(i, lines.size());
        }
        insert.bindText(":wert", cp1252ToUtf8(lowerAscii(trimmed(lines[i]))));
        insert.run();
        insert.reset();
    }
    if (progress) {
        progress(lines.size(), lines.size());
    }

    // SQLite finds a table whatever the case of A-Z, so a name differing only so replaces
    // it too; the index then holds the name as now written, once.
    if (hasRandomTextTable(db, tableName)) {
        db.execute("DROP TABLE IF EXISTS " + table);
        SqliteStatement remove =
            db.prepare("DELETE FROM zufallstexte WHERE name = :wert COLLATE NOCASE");
        remove.bindText(":wert", name);
        remove.run();
    }
    SqliteStatement add = db.prepare("INSERT INTO zufallstexte (name) VALUES (:wert)");
    add.bindText(":wert", name);
    add.run();
    db.execute("CREATE TABLE " + table +
               " AS SELECT DISTINCT textzeile, gebraucht FROM MemDatabase.temp_1");
    transaction.commit();
}

} // namespace dittaro
