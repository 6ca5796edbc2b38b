// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A damaged history file is never repaired in place nor deleted: it is renamed beside itself
// under a new name, with the files SQLite keeps next to it, and a new history begins.

#include "progress/local_time.h"

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace dittaro {

// A history that cannot be used; the message names the file.
class HistoryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct SetAsideFile {
    std::filesystem::path damaged; // where the history was
    std::filesystem::path keptAs;  // where it is now
    std::string reason;            // SQLite's words, UTF-8
};

// Renames `file`, and its "-wal", "-shm" and "-journal" companions, to
// "<name>-damaged-YYYY-MM-DD-HHMMSS<extension>" (with "-2", "-3" ... when that exists) and
// returns the new name. Never replaces a file; a companion that cannot be moved is removed,
// so it cannot attach itself to the new history. Throws HistoryError when the file stays.
std::filesystem::path setAsideDamagedFile(const std::filesystem::path& file, TimePoint now);

// The message the window shows, in Windows-1252, for the interface language 1 (German), 2
// (English) or 3 (French): "%1" stands for the damaged file, "%2" for its new name.
std::string_view setAsideText(int language);
std::string setAsideMessage(const SetAsideFile& setAside, std::string_view text);

} // namespace dittaro
