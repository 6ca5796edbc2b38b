// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The one way a window words a file that could not be read or written: a sentence of the
// interface language naming the file and, on a line of its own, the reason when the failure
// carried one: a common one (permission, no space, read-only file system, no such folder or
// file) in the interface language, any other in the system's words, which come in English.

#include "common/file_error.h"
#include "common/file_messages.h"

#include <QString>
#include <exception>
#include <filesystem>
#include <string>

namespace dittaro {

// A file's name as a sentence shows it: control characters escaped, so a name cannot break the
// sentence, and a very long one shortened.
QString shownName(const std::filesystem::path& file);

// The problem the safe writer or the bounded reader found, in the texts' language.
QString fileProblemText(const FileError& error, const FileMessageTexts& texts);

// Any failure of reading or writing `file`: a FileError as above; anything else as `problem`
// (CannotRead or CannotWrite) of `file`, with a std::system_error's reason.
QString fileProblemText(const std::exception& error, FileProblem problem,
                        const std::filesystem::path& file, const FileMessageTexts& texts);

// sentence holds "%1" where the file goes; reason UTF-8, empty for none.
QString fileProblemText(const QString& sentence, const std::filesystem::path& file,
                        const std::string& reason);

} // namespace dittaro
