// SPDX-License-Identifier: GPL-3.0-or-later
#include "material/marking_scans.h"

namespace dittaro {

std::string withoutBracketed(std::string_view text, char open, char close) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] != open) {
            out += text[i++];
            continue;
        }
        std::size_t end = i + 1;
        while (end < text.size() && text[end] != close && text[end] != '\n') {
            ++end;
        }
        if (end < text.size() && text[end] == close) {
            i = end + 1;
            continue;
        }
        // No opening character up to here finds a closing one: the line ends first.
        out.append(text.substr(i, end - i));
        i = end;
    }
    return out;
}

std::string withoutBlanksBeforeSign(std::string_view text, char sign) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] != ' ') {
            out += text[i++];
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && text[end] == ' ') {
            ++end;
        }
        if (end + 1 < text.size() && text[end] == sign && text[end + 1] == ' ') {
            out += sign;
            out += ' ';
            i = end + 2;
            continue;
        }
        // Any later start in the run ends at the same place: none matches either.
        out.append(text.substr(i, end - i));
        i = end;
    }
    return out;
}

} // namespace dittaro
