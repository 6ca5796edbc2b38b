// SPDX-License-Identifier: GPL-3.0-or-later
#include "material/random_text_library.h"

#include "common/cp1252.h"
#include "common/database_check.h"
#include "common/random.h"
#include "common/safe_file_writer.h"
#include "common/sqlite_database.h"
#include "common/text.h"

#include <cstdint>

namespace dittaro {
namespace {

// The index table's own name, which checkRandomTextTableName refuses, so that no draw, export,
// import or delete can reach the index through a table name.
constexpr std::string_view kIndexTable = "zufallstexte";

// The table in the main database: an attached helper database or a temporary table of the
// same name can never be meant.
std::string tableSql(std::string_view table) {
    return "main." + sqlIdentifier(cp1252ToUtf8(table));
}

int countRows(SqliteDatabase& db, const std::string& sql) {
    // A query that yields no value counts as 0 rows.
    return static_cast<int>(db.queryInteger(sql).value_or(0));
}

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    // Only the first prefix.size() characters are compared, both upper-cased in ASCII, so
    // "SQLite_x" starts with "sqlite_" and a text shorter than the prefix never does.
    return text.size() >= prefix.size() &&
           toUpperAscii(text.substr(0, prefix.size())) == toUpperAscii(prefix);
}

std::vector<std::string> wordsOf(std::string_view line) {
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start < line.size()) {
        // With no further blank, find gives npos and the word runs to the line's end.
        const std::size_t end = std::min(line.find(' ', start), line.size());
        // A run of blanks gives no empty word: in "ab  c" the words are "ab" and "c", and the
        // empty stretch between the two blanks is skipped.
        if (end > start) {
            words.emplace_back(line.substr(start, end - start));
        }
        // Steps past the blank, or past the end, which ends the loop.
        start = end + 1;
    }
    return words;
}

// One drawn line: each word `repeat` times, each time followed by a blank.
void addLine(GroupExercise& exercise, std::string_view line, int repeat) {
    std::string text;
    // For "der hund" with repeat 2, the text becomes "der der hund hund ", the word display list
    // gets four entries, and the group list gets one entry without the final blank.
    for (const std::string& word : wordsOf(trimmed(line))) {
        for (int i = 0; i < repeat; ++i) {
            text += word + ' ';
            exercise.wordDisplayList.push_back(word);
        }
    }
    // Each line counts as one group for the timing model, whatever its number of words; a line
    // without words adds an empty entry.
    exercise.groupList.emplace_back(trimmed(text));
    exercise.practiceText += text;
}

void requireListed(SqliteDatabase& db, std::string_view table) {
    // Only the index is asked, so a listed name whose table is gone still passes this check.
    if (!hasRandomTextTable(db, table)) {
        throw RandomTextError(RandomTextError::Kind::UnknownTable,
                              "no random-text table named " + cp1252ToUtf8(table));
    }
}

} // namespace

void checkRandomTextDatabase(const std::filesystem::path& path) {
    requireTables(path, "Dittaro's random-text database", {{"zufallstexte", "", {"name"}}});
}

std::vector<std::string> randomTextTableNames(SqliteDatabase& db) {
    std::vector<std::string> names;
    // The names come back in SQLite's default binary order of their UTF-8 text and are converted
    // to Windows-1252 for the list.
    SqliteStatement select = db.prepare("SELECT name FROM zufallstexte ORDER BY name");
    while (select.step()) {
        names.push_back(utf8ToCp1252(select.columnText(0)));
    }
    return names;
}

bool hasRandomTextTable(SqliteDatabase& db, std::string_view table) {
    SqliteStatement find =
        db.prepare("SELECT name FROM zufallstexte WHERE name = :wert COLLATE NOCASE");
    find.bindText(":wert", cp1252ToUtf8(table));
    return find.step();
}

void checkRandomTextTableName(std::string_view table) {
    if (table.empty()) {
        throw RandomTextError(RandomTextError::Kind::EmptyName, "the table name is empty");
    }
    // The index name is refused only when the whole name matches it, so "zufallstexte2" passes;
    // any name beginning with "sqlite_", in any case, is refused.
    if ((table.size() == kIndexTable.size() && startsWithIgnoringCase(table, kIndexTable)) ||
        startsWithIgnoringCase(table, "sqlite_")) {
        throw RandomTextError(RandomTextError::Kind::ReservedName,
                              "the table name " + cp1252ToUtf8(table) + " is reserved");
    }
}

GroupExercise drawRandomTexts(SqliteDatabase& db, std::string_view table, int count, int repeat) {
    checkRandomTextTableName(table);
    requireListed(db, table);
    const std::string t = tableSql(table);
    // The used flags change together with the draw, or not at all.
    SqliteTransaction transaction(db);
    // Example: a table of 10 lines with 3 unused and count 5 resets every flag, so available
    // becomes 10 and five distinct lines are drawn.
    int available = countRows(db, "SELECT Count(*) FROM " + t + " WHERE gebraucht = 0");
    if (count >= available) {
        db.execute("UPDATE " + t + " SET gebraucht = 0");
        available = countRows(db, "SELECT Count(*) FROM " + t);
    }

    GroupExercise exercise;
    // When count is at least the whole table (count 10 of 10 lines), drawing without repetition
    // cannot fill the exercise, so the else branch draws with repetition.
    if (count < available) {
        // The o-th line still unused, in stored order: the unused rows are read once, so a
        // large table is not scanned again for every line.
        std::vector<std::int64_t> unused;
        SqliteStatement rows =
            db.prepare("SELECT rowid FROM " + t + " WHERE gebraucht = 0 ORDER BY rowid");
        while (rows.step()) {
            unused.push_back(rows.columnInt(0));
        }
        SqliteStatement read = db.prepare("SELECT textzeile FROM " + t + " WHERE rowid = :wert");
        SqliteStatement markUsed =
            db.prepare("UPDATE " + t + " SET gebraucht = 1 WHERE rowid = :wert");
        for (int i = 0; i < count; ++i) {
            // The index is random among the rowids still left, so each unused line is equally
            // likely.
            const auto drawn = unused.begin() + random(static_cast<int>(unused.size()));
            read.bind(":wert", *drawn);
            if (read.step()) {
                addLine(exercise, utf8ToCp1252(read.columnText(0)), repeat);
            }
            read.reset();
            markUsed.bind(":wert", *drawn);
            markUsed.run();
            markUsed.reset();
            // Removing the drawn rowid keeps later draws of this exercise from taking it again.
            unused.erase(drawn);
        }
    } else {
        // The line is the one at a random offset in SQLite's scan order; lines may repeat, and the
        // used flags, all reset above, stay 0.
        SqliteStatement read = db.prepare("SELECT textzeile FROM " + t + " LIMIT :wert ,1");
        for (int i = 0; i < count; ++i) {
            read.bind(":wert", random(available));
            if (read.step()) {
                addLine(exercise, utf8ToCp1252(read.columnText(0)), repeat);
            }
            read.reset();
        }
    }
    transaction.commit();
    return exercise;
}

std::vector<std::string> randomTextLines(SqliteDatabase& db, std::string_view table) {
    checkRandomTextTableName(table);
    requireListed(db, table);
    std::vector<std::string> lines;
    SqliteStatement select = db.prepare("SELECT textzeile FROM " + tableSql(table));
    while (select.step()) {
        lines.push_back(utf8ToCp1252(select.columnText(0)));
    }
    return lines;
}

void writeRandomTextFile(const std::filesystem::path& path, const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) {
        // Every line, the last one too, ends in CR LF; an empty list writes an empty file.
        bytes.append(line).append("\r\n");
    }
    writeFileSafely(path, bytes);
}

void deleteRandomTextTable(SqliteDatabase& db, std::string_view table) {
    checkRandomTextTableName(table);
    requireListed(db, table);
    SqliteTransaction transaction(db);
    // IF EXISTS lets an index row whose table is already gone be removed all the same.
    db.execute("DROP TABLE IF EXISTS " + tableSql(table));
    // SQLite finds a table whatever the case of A-Z: every index row naming it goes.
    SqliteStatement remove =
        db.prepare("DELETE FROM zufallstexte WHERE name = :wert COLLATE NOCASE");
    remove.bindText(":wert", cp1252ToUtf8(table));
    remove.run();
    transaction.commit();
}

} // namespace dittaro
