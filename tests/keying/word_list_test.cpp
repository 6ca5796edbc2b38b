// SPDX-License-Identifier: GPL-3.0-or-later
// The words the decoder checks what it heard against: a tree of letters, asked letter by
// letter.

#include "keying/word_list.h"

#include <array>
#include <gtest/gtest.h>
#include <string>
#include <string_view>

namespace dittaro {
namespace {

// The loop does not stop at kNone, so for "dl" after() gets kNone for the second letter and must
// pass it on.
int nodeOf(const WordList& list, std::string_view letters) {
    int node = WordList::kRoot;
    for (const char letter : letters) {
        node = list.after(node, letter);
    }
    return node;
}

TEST(WordList, AnswersLetterByLetterWhetherAWordGoesOnOrEnds) {
    // Words with digits, signs or no letters at all are not stored, so "dl2abc", "don't" and ""
    // leave nothing a case can complete.
    const WordList list({"the", "then", "they", "qth", "dl2abc", "don't", "", "zz"});
    struct Case {
        const char* letters;
        bool goesOn;   // the letters begin a word of the list
        bool complete; // and are one
    };
    const Case cases[] = {
        {"th", true, false},    {"the", true, true}, {"then", true, true},
        {"thex", false, false}, {"qth", true, true}, {"dl", false, false}, // digits: no word
        {"don", false, false},                                             // signs: no word
        {"zz", true, true},     {"z", true, false},  {"T", false, false},  // upper case: none
        {"", true, false},
    };
    for (const Case& c : cases) {
        const int node = nodeOf(list, c.letters);
        EXPECT_EQ(node != WordList::kNone, c.goesOn) << c.letters;
        // complete() is false for kNone and for the root, since the empty word was not stored.
        EXPECT_EQ(list.complete(node), c.complete) << c.letters;
        EXPECT_EQ(list.contains(c.letters), c.complete) << c.letters;
    }
}

TEST(WordList, SpellsTheWordANodeEndsAsFarAsThereIsRoom) {
    const WordList list({"antenna", "ant"});
    std::array<char, 8> room{};
    // Eight places hold all seven letters, and spell returns the number it wrote.
    ASSERT_EQ(list.spell(nodeOf(list, "antenna"), room), 7U);
    EXPECT_EQ(std::string_view(room.data(), 7), "antenna");
    std::array<char, 3> small{};
    // With room for three, spell writes only the first three letters and returns 3, not the length
    // of the word.
    ASSERT_EQ(list.spell(nodeOf(list, "antenna"), small), 3U);
    EXPECT_EQ(std::string_view(small.data(), 3), "ant");
    // The root ends no word, so nothing is spelled.
    EXPECT_EQ(list.spell(WordList::kRoot, room), 0U);
}

TEST(WordList, TheShippedTextsGiveCommonWordsButNoCallSigns) {
    const WordList& list = WordList::shipped();
    for (const char* word : {"the", "people", "antenna", "weather", "qth", "tnx", "antenne"}) {
        EXPECT_TRUE(list.contains(word)) << word;
    }
    // Digits and call-sign fragments such as "dl" must not come from the shipped texts.
    for (const char* word : {"dl", "tieink", "599"}) {
        EXPECT_FALSE(list.contains(word)) << word;
    }
}

} // namespace
} // namespace dittaro
