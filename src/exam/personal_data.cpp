// SPDX-License-Identifier: GPL-3.0-or-later
#include "exam/personal_data.h"

namespace dittaro {
namespace {

// Empty means no characters at all, so a value made only of blanks is kept as it is and does not
// become "?".
std::string orQuestionMark(std::string_view value) {
    return value.empty() ? std::string("?") : std::string(value);
}

// Bytes outside these ranges, such as digits and punctuation, come back unchanged. For example,
// 'a' (0x61) becomes 'A' (0x41), and 0xF7, which lies inside the accented range, is left as is.
unsigned char upper(unsigned char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) {
        return static_cast<unsigned char>(c - 0x20);
    }
    switch (c) {
    case 0x9A: // š
    case 0x9C: // œ
    case 0x9E: // ž
        return static_cast<unsigned char>(c - 0x10);
    case 0xFF: // ÿ
        return 0x9F;
    default:
        return c;
    }
}

} // namespace

std::string toUpperCp1252(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        c = static_cast<char>(upper(static_cast<unsigned char>(c)));
    }
    return out;
}

PersonalData confirmedPersonalData(std::string_view firstName, std::string_view lastName,
                                   std::string_view callSign) {
    // The call sign is upper-cased before the empty check, so an empty call sign still becomes
    // "?".
    return {orQuestionMark(firstName), orQuestionMark(lastName),
            orQuestionMark(toUpperCp1252(callSign))};
}

} // namespace dittaro
