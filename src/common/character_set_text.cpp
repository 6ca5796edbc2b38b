// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/character_set_text.h"

#include "common/cp1252.h"

namespace dittaro {

// Converts typed text to Windows-1252 bytes for a character set, keeping a blank only when the
// typed character itself was a blank. A character the code page lacks, which the conversion turns
// into a blank, is therefore dropped. The UTF-8 form converts one sequence at a time so that each
// result can be compared with its own piece.
std::string characterSetFromUtf32(std::u32string_view typed) {
    std::string set;
    for (char32_t c : typed) {
        const char byte = codePointToCp1252(c);
        if (byte != ' ' || c == U' ') {
            set += byte;
        }
    }
    return set;
}

std::string characterSetFromUtf8(std::string_view typed) {
    std::string set;
    for (std::size_t i = 0; i < typed.size();) {
        const auto lead = static_cast<unsigned char>(typed[i]);
        // The length comes from the lead byte. A continuation byte counts as one byte, and a
        // sequence that runs past the end or is malformed falls back to one byte; e.g. a lone 0xE9
        // stays the single byte 0xE9.
        std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        // A byte that begins no UTF-8 sequence is a Windows-1252 byte, as everywhere.
        if (i + length > typed.size() || !isValidUtf8(typed.substr(i, length))) {
            length = 1;
        }
        const std::string_view piece = typed.substr(i, length);
        const std::string byte = utf8ToCp1252(piece);
        if (byte != " " || piece == " ") {
            set += byte;
        }
        i += length;
    }
    return set;
}

} // namespace dittaro
