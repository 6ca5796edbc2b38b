// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Tables that are the program's own data, such as the interface texts, live in a database the
// user also changes (settings, used exam texts). A kept copy of that database would otherwise
// keep the texts of the version it was copied from, and a newer program would read empty
// texts where it added some.

#include <filesystem>
#include <span>
#include <string_view>

namespace dittaro {

// Replaces each named table of `database` by the one of `shipped`, with its layout, rows and
// rowids, in one transaction; a table `shipped` lacks is left as it is. Throws SqliteError.
void replaceShippedTables(const std::filesystem::path& database,
                          const std::filesystem::path& shipped,
                          std::span<const std::string_view> tables);

} // namespace dittaro
