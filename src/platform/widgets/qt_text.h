// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The program's text is Windows-1252 bytes; widgets hold QString. These convert at that edge.

#include "common/cp1252.h"
#include "common/text_row.h"

#include <QString>
#include <optional>
#include <string>
#include <string_view>

namespace dittaro {

inline QString fromCp1252(std::string_view text) {
    return QString::fromStdU32String(cp1252ToUtf32(text));
}

// A character without a Windows-1252 form becomes a blank.
inline std::string toCp1252(const QString& text) {
    return utf32ToCp1252(text.toStdU32String());
}

// An interface text, or the German design text when the table has no such cell (a database
// from before the text was added).
inline QString textOr(std::string_view windows1252, const char* germanUtf8) {
    return windows1252.empty() ? QString::fromUtf8(germanUtf8) : fromCp1252(windows1252);
}

// Overwrites `text` with the row's column; a row without it (an older database) leaves the
// German text.
inline void takeText(const std::optional<TextRow>& row, int column, QString& text) {
    if (row && !row->text(column).empty()) {
        text = fromCp1252(row->text(column));
    }
}

} // namespace dittaro
