// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The character code shared by the decoders: a leading 1 followed by one binary digit per
// element (0 a dot, 1 a dash), and the code table that names it. Decoded text is
// Windows-1252.

#include <cstdint>
#include <string>
#include <string_view>

namespace dittaro {

// The live decoders collect at most this many elements per character.
constexpr int kLiveElementLimit = 8;

enum class LetterCase { Upper, Lower };

struct ElementCode {
    std::uint16_t code = 1;
    std::uint16_t length = 1;
    int count = 0;

    void add(bool dash) {
        code = static_cast<std::uint16_t>(code * 2 + (dash ? 1 : 0));
        length = static_cast<std::uint16_t>(length * 2);
        ++count;
    }
    void reset() { *this = ElementCode{}; }
    bool empty() const { return count == 0; }
};

// The elements as "." and "-".
std::string patternOf(const ElementCode& code);

// The text of a pattern of "." and "-": the table's form, or "[ · - ]" for a pattern the
// table does not list; empty for an empty pattern.
std::string decodePattern(std::string_view pattern, LetterCase letterCase);

inline std::string decodeCharacter(const ElementCode& code, LetterCase letterCase) {
    return decodePattern(patternOf(code), letterCase);
}

} // namespace dittaro
