// SPDX-License-Identifier: GPL-3.0-or-later
#include "material/practice_text_file.h"

#include "common/safe_file_writer.h"
#include "common/text_file.h"

namespace dittaro {
namespace {

std::string joinedLines(std::string_view text, std::string_view lineEnd) {
    std::string joined;
    const auto lines = splitLines(text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        joined += (i == 0 ? "" : lineEnd);
        joined += lines[i];
    }
    // splitLines drops a final line end; keep it.
    if (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        joined += lineEnd;
    }
    return joined;
}

} // namespace

std::string withCrLf(std::string_view text) {
    return joinedLines(text, "\r\n");
}

std::string readPracticeTextFile(const std::filesystem::path& path) {
    // Enough bytes for the characters even if each took the four bytes of UTF-8's longest.
    const std::string text =
        readTextFile(path, 3 + 4 * kTextFileCharacters, Oversize::KeepBeginning);
    return joinedLines(std::string_view(text).substr(0, kTextFileCharacters), "\n");
}

bool writePracticeTextFile(const std::filesystem::path& path, std::string_view text) {
    if (text.empty()) {
        return false;
    }
    writeFileSafely(path, withCrLf(text));
    return true;
}

} // namespace dittaro
