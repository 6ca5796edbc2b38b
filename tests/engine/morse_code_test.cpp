// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/morse_code.h"

#include <gtest/gtest.h>
#include <string>

namespace dittaro {
namespace {

// Renders the first count entries of isDash as a dot-dash string, so a two-element code with a
// dash second gives '.-'; a count of zero gives an empty string.
std::string pattern(const MorseElements& elements) {
    std::string out;
    for (int i = 0; i < elements.count; ++i) {
        out += elements.isDash[i] ? '-' : '.';
    }
    return out;
}

// The cases show the code's highest set bit as a start marker, with the bits below it read from
// high to low, 1 as dash and 0 as dot: 5 is 101, so '.-'; 24 is 11000, so '-...'; 511 is nine
// ones, so eight dashes. 1 holds only the marker and 0 holds none, and both give no elements.
TEST(CharacterCode, ReadsLeadingOneThenElements) {
    const struct {
        CharacterCode code;
        const char* elements;
    } cases[] = {
        {5, ".-"},         {24, "-..."},      {2, "."}, {3, "-"},
        {256, "........"}, {511, "--------"}, {1, ""},  {0, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pattern(readCharacterCode(c.code)), c.elements) << c.code;
    }
}

// One byte with its expected pattern in each table; an empty pattern means the byte has no code in
// that table.
struct TableCase {
    unsigned char byte;
    const char* text;  // elements in the text code table
    const char* plain; // elements in the plain code table
};

TEST(CodeTables, SendTheAlphabetOfDittaro) {
    const TableCase cases[] = {
        {'A', ".-", ".-"},
        {'a', ".-", ".-"},
        {'b', "-...", "-..."},
        {'B', "..--.-", "-..."}, // text B carries the underscore
        {'_', "..--", "..--.-"},
        {'0', "-----", "-----"},
        {'9', "----.", "----."},
        {'!', "...-.", "...-."},
        {'#', "........", "........"},
        {'$', "-.-.-", "-.-.-"},
        {'%', "...-.-", "...-.-"},
        {'&', ".-...", ".-..."},
        {'(', "-.--.", "-.--."},
        {'+', ".-.-.", ".-.-."},
        {'=', "-...-", "-...-"},
        {'@', ".--.-.", ".--.-."},
        {'"', ".-..-.", ".-..-."},
        {'\\', ".-.-", ".-.-"},
        {'^', "---.", "---."},
        {'`', "..-..", "..-.."},
        {'{', "...--..", "...--.."},
        {'|', "----", "----"},
        {'}', ".-..-", ".-..-"},
        {'~', ".--.-", ".--.-"},
        {'<', "", ""},
        {'>', "", ""},
        {'[', "", ""},
        {']', "", ""},
        {' ', "", ""},
        {0xC4, "", ".-.-"}, // Ä only in the plain table
        {0xE5, "", ".--.-"},
        {0xC9, "", "..-.."},
        {0xE8, "", ".-..-"},
        {0xF6, "", "---."},
        {0xFC, "", "..--"},
        {0xDF, "", "...--.."},
        {0x80, "", ""},
        {0xBB, "", ""},
        {0x7F, "", ""},
    };
    // Each byte is checked both by its element lookup and by reading back its packed code, in both
    // tables, so the two forms must agree.
    for (const TableCase& c : cases) {
        EXPECT_EQ(pattern(textElements(c.byte)), c.text) << "text table, byte " << int(c.byte);
        EXPECT_EQ(pattern(plainElements(c.byte)), c.plain) << "plain table, byte " << int(c.byte);
        EXPECT_EQ(pattern(readCharacterCode(textCode(c.byte))), c.text) << int(c.byte);
        EXPECT_EQ(pattern(readCharacterCode(plainCode(c.byte))), c.plain) << int(c.byte);
    }
}

TEST(CodeTables, EveryPrintableByteButTheBracketsHasACode) {
    // 33 to 126 are the printable bytes without the blank; the four brackets are the only ones
    // expected to map to kNoCode, in both tables.
    for (int b = 33; b <= 126; ++b) {
        const bool bracket = b == '<' || b == '>' || b == '[' || b == ']';
        EXPECT_EQ(textCode(static_cast<unsigned char>(b)) == kNoCode, bracket) << b;
        EXPECT_EQ(plainCode(static_cast<unsigned char>(b)) == kNoCode, bracket) << b;
    }
}

TEST(CodeTables, LowerAndUpperCaseLettersShareTheirCode) {
    for (char c = 'a'; c <= 'z'; ++c) {
        const auto upper = static_cast<unsigned char>(c - 'a' + 'A');
        EXPECT_EQ(plainCode(upper), plainCode(static_cast<unsigned char>(c))) << c;
        // Text 'B' carries the underscore's pattern while 'b' keeps '-...', so that pair is left
        // out of the text table check.
        if (upper != 'B') {
            EXPECT_EQ(textCode(upper), textCode(static_cast<unsigned char>(c))) << c;
        }
    }
}

} // namespace
} // namespace dittaro
