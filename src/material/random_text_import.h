// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Importing a text file as a table of the random-text database: one table per file,
// columns `textzeile` (trimmed, lower-cased, each distinct line once) and `gebraucht`,
// listed by name in the index table `zufallstexte`.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace dittaro {

class SqliteDatabase;

// The name proposed for a file (its name without folder): its extension (the ".txt") is cut
// off, then blanks and ? * , - + . become "_". A name without an extension stays whole.
std::string proposedRandomTextTableName(std::string_view fileName);

// The name a table is stored under after the user's edit: the same replacement, and
// "_" in front of a leading digit.
std::string randomTextTableName(std::string_view editedName);

// The lines of a text file in Windows-1252, whether the file is UTF-8 (with or without a
// byte order mark) or Windows-1252; throws FileError naming a file that cannot be read or is
// longer than kLongestRandomTextFile.
inline constexpr std::size_t kLongestRandomTextFile = 16u << 20;
std::vector<std::string> readRandomTextFile(const std::filesystem::path& path);

// Called now and then while the lines go in: lines done, lines in all. It may throw to
// abandon the import, which then changes nothing.
using RandomTextImportProgress = std::function<void(std::size_t done, std::size_t total)>;

// Creates or replaces the table `tableName`. Name and lines are Windows-1252 and are
// stored as UTF-8. All or nothing: a refused name (RandomTextError), lines without any
// text (RandomTextError) or a database error leave the library as it was.
void importRandomTextTable(SqliteDatabase& db, std::string_view tableName,
                           const std::vector<std::string>& lines,
                           const RandomTextImportProgress& progress = {});

} // namespace dittaro
