// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Whole-file reading and line splitting for the text files Dittaro imports.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace dittaro {

// What to do with a file longer than a reader takes.
enum class Oversize {
    Refuse,        // FileError TooLarge
    KeepBeginning, // the first bytes, as many as taken
};

// A file the user chose, read whole up to maxBytes. Throws FileError naming the file for a
// folder, for anything but a regular file (a pipe without a writer would block, a device may
// never end), and for a file that cannot be read; opening never waits.
std::string readUserFile(const std::filesystem::path& path, std::size_t maxBytes,
                         Oversize oversize = Oversize::Refuse);

// The whole file, as readUserFile without a limit: for the program's own files.
std::string readFileBytes(const std::filesystem::path& path);

// A text file's bytes as Windows-1252. Linux editors write UTF-8, older installations
// Windows-1252: a file that is valid UTF-8 and holds letters beyond ASCII (or starts with
// the UTF-8 byte order mark) is taken as UTF-8, any other as Windows-1252.
std::string decodeTextFile(std::string_view bytes);

// readUserFile, then decodeTextFile. With KeepBeginning a UTF-8 sequence cut at the end is
// dropped, so that the beginning of a UTF-8 file still reads as UTF-8.
std::string readTextFile(const std::filesystem::path& path, std::size_t maxBytes,
                         Oversize oversize = Oversize::Refuse);

// Lines ended by CR LF, LF or a lone CR; a final line break does not start another
// line, so "a\nb\n" and "a\r\nb" are both two lines.
std::vector<std::string> splitLines(std::string_view text);

} // namespace dittaro
