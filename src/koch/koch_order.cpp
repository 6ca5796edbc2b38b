// SPDX-License-Identifier: GPL-3.0-or-later
#include "koch/koch_order.h"

#include "common/random.h"

#include <algorithm>
#include <cstring>

namespace dittaro {
namespace {

// The form a character is compared in: lower case, ":" as "/", the capital umlauts small.
char testForm(char c) {
    // Capitals become small by their distance from 'A', so "Q" yields 'q' and isOrderTestCharacter
    // only ever has to list lower-case letters.
    if (c >= 'A' && c <= 'Z') {
        return static_cast<char>(c - 'A' + 'a');
    }
    switch (static_cast<unsigned char>(c)) {
    case ':':
        return '/';
    case 0xC4: // Ä
        return '\xE4';
    case 0xD6: // Ö
        return '\xF6';
    case 0xDC: // Ü
        return '\xFC';
    default:
        return c;
    }
}

// Takes a character already passed through testForm, which is why it lists no capitals and no ':';
// those reach it as their small forms and as '/'.
bool isOrderTestCharacter(char c) {
    static constexpr const char* kSigns = "'()+,-./=?@\xDF\xE0\xE4\xE8\xE9\xF6\xFC";
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') ||
           (c != '\0' && std::strchr(kSigns, c) != nullptr);
}

} // namespace

std::string normalisedKochOrder(std::string_view order) {
    // An order of 0 or 1 characters is replaced without being scanned.
    if (order.size() < 2) {
        return kKoch1;
    }
    std::string kept;
    std::string seen;
    // The first character of each test form wins and is kept as typed; for example "aAbB:/c" gives
    // test forms a a b b / / c and keeps "ab:c", the '/' being dropped as a repeat of ':'.
    for (char c : order) {
        const char test = testForm(c);
        if (isOrderTestCharacter(test) && seen.find(test) == std::string::npos) {
            seen += test;
            kept += c;
        }
    }
    // For example "aA" keeps only "a", fewer than 3, so "Koch 1" is returned instead.
    return kept.size() < 3 ? std::string(kKoch1) : kept;
}

int clampedKochLevel(int level, std::string_view order) {
    // The lower bound is applied last, so it wins: level 9 on "abcde" gives 5, level 0 gives 2,
    // and an order shorter than 2 still gives 2.
    return std::max(kLowestKochLevel, std::min(level, static_cast<int>(order.size())));
}

std::string shuffledKochOrder(std::string_view order) {
    std::string rest;
    std::copy_if(order.begin(), order.end(), std::back_inserter(rest),
                 [](char c) { return c != '\\'; });
    std::string shuffled;
    // Each draw appends the picked character and erases every copy of it from rest, so repeated
    // characters appear once and the loop ends after as many draws as there are distinct
    // characters.
    while (!rest.empty()) {
        const char picked = rest[static_cast<std::size_t>(random(static_cast<int>(rest.size())))];
        shuffled += picked;
        std::erase(rest, picked);
    }
    return shuffled;
}

std::string splitKochOrder(std::string_view order, int level) {
    // A negative level splits at 0 and a level past the end splits at the end; for example "abcde"
    // at level 3 gives "abc  de".
    const std::size_t split = std::min(order.size(), static_cast<std::size_t>(std::max(level, 0)));
    return std::string(order.substr(0, split)) + "  " + std::string(order.substr(split));
}

std::string kochStatusText(std::string_view order, int level) {
    std::string text = "Koch " + std::to_string(level) + "/" + std::to_string(order.size()) + "  ";
    // For example "abcde" gives "Koch 2/5  ab" at level 2 and "Koch 3/5  c" at level 3; a level
    // past the order's length adds no character.
    if (level <= 2) {
        text += order.substr(0, 2);
    } else if (static_cast<std::size_t>(level) <= order.size()) {
        text += order[static_cast<std::size_t>(level) - 1];
    }
    return text;
}

bool isKochOrderCharacter(char c) {
    static constexpr const char* kSigns = "'()+,-./:=?@"
                                          "\xC0\xC1\xC4\xC5\xC8\xC9\xD6\xDC\xDF"
                                          "\xE0\xE1\xE4\xE5\xE8\xE9\xF6\xFC";
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
           (c != '\0' && std::strchr(kSigns, c) != nullptr);
}

std::string cleanedKochOrder(std::string_view text) {
    std::string cleaned;
    std::copy_if(text.begin(), text.end(), std::back_inserter(cleaned), isKochOrderCharacter);
    return cleaned;
}

int caretInWholeOrder(int caret, int level) {
    // For example at level 3, where the field shows "abc  de": caret 6 (before 'e') becomes 4,
    // caret 4 (inside the blanks) becomes 3, and caret 2 stays 2.
    if (caret >= level + 2) {
        return caret - 2;
    }
    return std::min(caret, level);
}

} // namespace dittaro
