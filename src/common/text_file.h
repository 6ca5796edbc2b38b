// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Whole-file reading and line splitting for the text files Dittaro imports.

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace dittaro {

// The file's bytes; throws std::system_error naming the file when it cannot be read.
std::string readFileBytes(const std::filesystem::path& path);

// A failure to read, with errno's code (an input/output error when errno tells nothing).
std::system_error readFailure(const std::string& what);

// A text file's bytes as Windows-1252. Linux editors write UTF-8, older installations
// Windows-1252: a file that is valid UTF-8 and holds letters beyond ASCII (or starts with
// the UTF-8 byte order mark) is taken as UTF-8, any other as Windows-1252.
std::string decodeTextFile(std::string_view bytes);

// readFileBytes, then decodeTextFile.
std::string readTextFile(const std::filesystem::path& path);

// Lines ended by CR LF, LF or a lone CR; a final line break does not start another
// line, so "a\nb\n" and "a\r\nb" are both two lines.
std::vector<std::string> splitLines(std::string_view text);

} // namespace dittaro
