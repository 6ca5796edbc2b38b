// SPDX-License-Identifier: GPL-3.0-or-later
#include "exam/exam_text_import.h"

#include "common/sqlite_database.h"
#include "common/text.h"
#include "material/character_weights.h"
#include "material/exam_categories.h"
#include "material/exam_scrambling.h"

namespace dittaro {
namespace {

// Detaches even when the import fails, so the next import can attach again.
class TemporaryDatabase {
public:
    // Attaches an empty in-memory database as tempDB, where the new lines are gathered first.
    explicit TemporaryDatabase(SqliteDatabase& db) : db_(db) {
        db_.execute("ATTACH DATABASE \":memory:\" AS tempDB");
    }
    ~TemporaryDatabase() {
        // Errors are swallowed here, because a destructor that throws during stack unwinding ends
        // the program.
        try {
            db_.execute("DETACH DATABASE tempDB");
        } catch (const SqliteError&) {
        }
    }
    TemporaryDatabase(const TemporaryDatabase&) = delete;
    TemporaryDatabase& operator=(const TemporaryDatabase&) = delete;

private:
    SqliteDatabase& db_;
};

// The table names are raw Windows-1252 bytes inside the statement, not UTF-8.
std::string createStatement(std::string_view tableName) {
    // IF NOT EXISTS leaves an existing table and its rows untouched.
    return "CREATE TABLE IF NOT EXISTS " + std::string(tableName) +
           " (textzeile TEXT, zeitfaktor INTEGER, gebraucht INTEGER)";
}

} // namespace

std::array<std::int64_t, 8> prepareExamTables(SqliteDatabase& db) {
    std::array<std::int64_t, 8> counts{};
    for (std::size_t i = 0; i < kExamCategories.size(); ++i) {
        const std::string_view table = kExamCategories[i].tableName;
        db.execute(createStatement(table));
        // Count(zeitfaktor) counts the rows whose time factor is not NULL; value_or(0) covers a
        // query that gives no value.
        counts[i] =
            db.queryInteger("SELECT Count(zeitfaktor) FROM " + std::string(table)).value_or(0);
    }
    return counts;
}

bool importExamText(SqliteDatabase& db, std::string_view tableName,
                    const std::vector<std::string>& lines) {
    // The check comes before the attach, so a short file touches neither database.
    if (lines.size() < kMinimumExamTextLines) {
        return false;
    }
    TemporaryDatabase temporary(db);
    db.execute("CREATE TABLE tempDB.tempTbl (textzeile TEXT, zeitfaktor INTEGER, gebraucht "
               "INTEGER)");
    // This is declared after temporary, so it is destroyed before the detach runs.
    SqliteTransaction transaction(db);
    {
        SqliteStatement insert =
            db.prepare("INSERT INTO tempDB.tempTbl (textzeile, zeitfaktor, gebraucht) "
                       "VALUES (:text, :faktor, 0)");
        for (const std::string& line : lines) {
            // The scrambled text and the time factor both come from the trimmed line, and an empty
            // line is stored as well.
            const std::string_view plain = trimmed(line);
            insert.bindBlob(":text", scrambleExamLine(plain));
            insert.bind(":faktor", timeFactor(plain));
            insert.run();
            // The reset lets the same statement run again with the next line's values.
            insert.reset();
        }
    }
    const std::string table(tableName);
    // The drop and the recreation from the temporary table both happen inside the transaction, so
    // the old rows stay until the commit.
    db.execute("DROP TABLE IF EXISTS " + table);
    db.execute("CREATE TABLE IF NOT EXISTS " + table + " AS SELECT * FROM tempDB.tempTbl");
    transaction.commit();
    return true;
}

} // namespace dittaro
