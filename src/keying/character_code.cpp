// SPDX-License-Identifier: GPL-3.0-or-later
#include "keying/character_code.h"

#include <array>

namespace dittaro {
namespace {

// An entry of the code table: the element pattern, written with '.' and '-', and the text shown
// for it in each letter case. A text may be longer than one character, such as "CH" or a bracketed
// prosign.
struct CodeEntry {
    const char* pattern;
    const char* upper;
    const char* lower;
};

// Windows-1252 bytes: \xDC Ü, \xC4 Ä, \xD6 Ö, \xC8 È, \xC5 Å, \xC9 É, \xDF ß and the lower
// forms 0x20 above them.
constexpr std::array<CodeEntry, 63> kCodeTable = {{
    {".", "E", "e"},
    {"-", "T", "t"},
    {"..", "I", "i"},
    {".-", "A", "a"},
    {"-.", "N", "n"},
    {"--", "M", "m"},
    {"...", "S", "s"},
    {"..-", "U", "u"},
    {".-.", "R", "r"},
    {".--", "W", "w"},
    {"-..", "D", "d"},
    {"-.-", "K", "k"},
    {"--.", "G", "g"},
    {"---", "O", "o"},
    {"....", "H", "h"},
    {"...-", "V", "v"},
    {"..-.", "F", "f"},
    {"..--", "\xDC", "\xFC"},
    {".-..", "L", "l"},
    {".-.-", "\xC4", "\xE4"},
    {".--.", "P", "p"},
    {".---", "J", "j"},
    {"-...", "B", "b"},
    {"-..-", "X", "x"},
    {"-.-.", "C", "c"},
    {"-.--", "Y", "y"},
    {"--..", "Z", "z"},
    {"--.-", "Q", "q"},
    {"---.", "\xD6", "\xF6"},
    {"----", "CH", "ch"},
    {".....", "5", "5"},
    {"....-", "4", "4"},
    {"...-.", "[VE]", "[ve]"},
    {"...--", "3", "3"},
    {"..-..", "\xC9", "\xE9"},
    {"..---", "2", "2"},
    {".-...", "[EB]", "[eb]"},
    {".-..-", "\xC8", "\xE8"},
    {".-.-.", "+", "+"},
    {".--.-", "\xC5", "\xE5"},
    {".----", "1", "1"},
    {"-....", "6", "6"},
    {"-...-", "=", "="},
    {"-..-.", "/", "/"},
    {"-.-.-", "[KA]", "[ka]"},
    {"-.--.", "(", "("},
    {"--...", "7", "7"},
    {"---..", "8", "8"},
    {"----.", "9", "9"},
    {"-----", "0", "0"},
    {"...-.-", "[SK]", "[sk]"},
    {"..--..", "?", "?"},
    {".-..-.", "\"", "\""},
    {".-.-.-", ".", "."},
    {".--.-.", "@", "@"},
    {".----.", "'", "'"},
    {"-....-", "-", "-"},
    {"-.-.-.", ";", ";"},
    {"-.--.-", ")", ")"},
    {"--..--", ",", ","},
    {"---...", ":", ":"},
    {"...--..", "\xDF", "\xDF"},
    {"........", "[HH]", "[hh]"},
}};

} // namespace

// Reads the low `count` bits of the code from the highest down, with a set bit as a dash. For
// example, code 0b011 with count 3 gives ".--".
std::string patternOf(const ElementCode& code) {
    std::string pattern;
    for (int i = code.count - 1; i >= 0; --i) {
        pattern += ((code.code >> i) & 1) != 0 ? '-' : '.';
    }
    return pattern;
}

// Finds the pattern by a linear search of the table. The first exact match gives its upper or
// lower text.
std::string decodePattern(std::string_view pattern, LetterCase letterCase) {
    // An empty pattern gives empty text rather than the bracketed unknown form.
    if (pattern.empty()) {
        return {};
    }
    for (const CodeEntry& entry : kCodeTable) {
        if (pattern == entry.pattern) {
            return letterCase == LetterCase::Upper ? entry.upper : entry.lower;
        }
    }
    // A pattern not in the table shows its elements in brackets. A dash is shown as "-" and a dot
    // as the Windows-1252 middle dot, each followed by a blank. For example, "..--.-" becomes "[ ·
    // · - - · - ]".
    std::string shown = "[ ";
    for (const char element : pattern) {
        shown += element == '-' ? "- " : "\xB7 ";
    }
    return shown + "]";
}

} // namespace dittaro
