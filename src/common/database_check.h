// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Before a database file given by the user is worked on: is it the kind of database it is
// meant to be? A wrong or damaged file is refused in one line naming it and what is missing,
// instead of being changed (a table created in any SQLite file) or failing later with
// SQLite's own words.

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace dittaro {

struct RequiredTable {
    std::string name;                 // as stored: Windows-1252 bytes for the umlaut tables
    std::string description;          // for the message, UTF-8 ("call signs"); may be empty
    std::vector<std::string> columns; // the columns read from it
};

class DatabaseCheckError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws DatabaseCheckError (or FileError for a folder or a missing file) naming the file:
// "<path> is not <kind>: it has no table ..." or "... cannot be read as a database: ...".
void requireTables(const std::filesystem::path& path, std::string_view kind,
                   const std::vector<RequiredTable>& tables);

} // namespace dittaro
