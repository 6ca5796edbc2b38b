// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The random-text library: the tables of the random-text database listed in its index
// `zufallstexte`, drawn from by "Zufallstexte Start", exported and deleted. Names and lines
// are Windows-1252 here and UTF-8 in the database. Every statement names a table as a
// quoted identifier of the main database, so no name can reach a table but its own.

#include "material/random_groups.h"

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace dittaro {

class SqliteDatabase;

// A refusal the user is told of in their own language; the library stays as it was.
class RandomTextError : public std::runtime_error {
public:
    enum class Kind {
        NoText,       // the file holds no line with text
        EmptyName,    // the name is empty after the sanitising
        ReservedName, // the index table's own name, or one SQLite keeps for itself
        UnknownTable, // no table of that name in the index
    };
    RandomTextError(Kind kind, const std::string& message)
        : std::runtime_error(message), kind_(kind) {}
    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

// The table names sorted by name, as the window's list shows them.
std::vector<std::string> randomTextTableNames(SqliteDatabase& db);

// Whether a file is the random-text database (its index table); throws DatabaseCheckError
// or FileError naming the file otherwise.
void checkRandomTextDatabase(const std::filesystem::path& path);

// Whether the index lists the table (SQLite's rule: letters A-Z match in either case).
bool hasRandomTextTable(SqliteDatabase& db, std::string_view table);

// Throws RandomTextError for a name that must never be created, replaced or deleted.
void checkRandomTextTableName(std::string_view table);

// Draws `count` lines of the table, each word sent `repeat` times, with the program-wide
// random(n): without repetition while the table holds more lines than are wanted (the used
// flags are reset when too few are left), otherwise with possible repetition.
GroupExercise drawRandomTexts(SqliteDatabase& db, std::string_view table, int count, int repeat);

// The table's lines in stored order, for the export.
std::vector<std::string> randomTextLines(SqliteDatabase& db, std::string_view table);

// Writes the lines one per line, Windows-1252 with CR LF; throws FileError naming the file
// when it cannot be written.
void writeRandomTextFile(const std::filesystem::path& path, const std::vector<std::string>& lines);

// Drops the table and its index row together.
void deleteRandomTextTable(SqliteDatabase& db, std::string_view table);

} // namespace dittaro
