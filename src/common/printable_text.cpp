// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/printable_text.h"

#include <cstdio>
#include <vector>

namespace dittaro {
namespace {

// Put between the kept head and tail; it counts as one of maxCharacters.
constexpr std::string_view kEllipsis = "\xE2\x80\xA6";

// The four characters of an escape plus the terminator fit in the eight-byte buffer; byte 0x1B,
// for instance, gives the text \x1B.
std::string byteEscape(unsigned char byte) {
    char text[8];
    std::snprintf(text, sizeof text, "\\x%02X", byte);
    return text;
}

// The length of the UTF-8 sequence at the start of bytes, 0 when it is not a valid one.
std::size_t sequenceLength(std::string_view bytes, char32_t& codePoint) {
    const auto lead = static_cast<unsigned char>(bytes[0]);
    std::size_t length = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    // The lead byte fixes the length and the first payload bits. A continuation byte (0x80 ..
    // 0xBF) or anything from 0xF8 up as a lead gives 0.
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        minimum = 0x80;
        codePoint = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        minimum = 0x800;
        codePoint = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        minimum = 0x10000;
        codePoint = lead & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off at the end of the text is invalid, so a truncated last character turns
    // into byte escapes.
    if (bytes.size() < length) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(bytes[i]);
        if ((next & 0xC0) != 0x80) {
            return 0;
        }
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    // Rejects overlong forms: C0 80 decodes to 0, which is below the two-byte minimum 0x80. Also
    // rejects code points past U+10FFFF and UTF-16 surrogate halves.
    if (codePoint < minimum || codePoint > 0x10FFFF || surrogate) {
        return 0;
    }
    return length;
}

// One shown character for each character of the text.
std::vector<std::string> shownCharacters(std::string_view text) {
    std::vector<std::string> shown;
    while (!text.empty()) {
        char32_t codePoint = 0;
        const std::size_t length = sequenceLength(text, codePoint);
        // Only the first byte is escaped and consumed, so decoding resumes at the next byte; a
        // valid sequence right after a stray byte still shows as itself.
        if (length == 0) {
            shown.push_back(byteEscape(static_cast<unsigned char>(text[0])));
            text.remove_prefix(1);
            continue;
        }
        if (codePoint == '\t') {
            shown.emplace_back("\\t");
        } else if (codePoint == '\n') {
            shown.emplace_back("\\n");
        } else if (codePoint == '\r') {
            shown.emplace_back("\\r");
        } else if (codePoint < 0x20 || codePoint == 0x7F) {
            shown.push_back(byteEscape(static_cast<unsigned char>(codePoint)));
        } else if (codePoint >= 0x80 && codePoint < 0xA0) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(codePoint));
            shown.emplace_back(escape);
        } else {
            shown.emplace_back(text.substr(0, length));
        }
        text.remove_prefix(length);
    }
    return shown;
}

} // namespace

std::string printableText(std::string_view utf8, std::size_t maxCharacters) {
    const std::vector<std::string> shown = shownCharacters(utf8);
    std::string text;
    // A limit of 0 means no limit.
    if (maxCharacters == 0 || shown.size() <= maxCharacters) {
        for (const std::string& c : shown) {
            text += c;
        }
        return text;
    }
    // A limit of 10 on 25 characters keeps 5 at the front and 4 at the end, and the marker makes
    // 10; a limit of 1 keeps only the marker. Each escape counts as one character, however many
    // bytes it has.
    const std::size_t head = maxCharacters / 2;
    const std::size_t tail = maxCharacters - head - 1;
    for (std::size_t i = 0; i < head; ++i) {
        text += shown[i];
    }
    text += kEllipsis;
    for (std::size_t i = shown.size() - tail; i < shown.size(); ++i) {
        text += shown[i];
    }
    return text;
}

bool isControlCp1252(unsigned char c) {
    return c < 0x20 || c == 0x7F || c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D;
}

} // namespace dittaro
