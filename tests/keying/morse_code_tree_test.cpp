// SPDX-License-Identifier: GPL-3.0-or-later
// What the characters before tell the decoder about the next one, as counted over the
// shipped texts.

#include "keying/morse_code_tree.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace dittaro {
namespace {

int nodeOf(const MorseCodeTree& tree, const std::string& text) {
    for (int node = 2; node < MorseCodeTree::kNodes; ++node) {
        if (tree.text(node) == text) {
            return node;
        }
    }
    ADD_FAILURE() << "no node for " << text;
    return MorseCodeTree::kRoot;
}

// The context is the start of a word and the characters sent since, the last of them
// before the character weighed; signs of more than one character are given in brackets.
TEST(MorseCodeTree, TheCharactersBeforeMakeTheNextMoreOrLessLikely) {
    const MorseCodeTree tree;
    struct Case {
        std::vector<std::string> before;
        const char* character;
        double least;
        double most;
    };
    const Case cases[] = {
        {{"q"}, "u", 1, 3},         // "qu", "qth", "qrm": far likelier than anywhere
        {{"t", "h"}, "e", 1, 3},    // "the", "then"
        {{}, "e", -1, 0},           // prose words seldom begin with it
        {{"z"}, "z", -1, 0},        // never so in the texts, yet it may be sent
        {{"5", "9"}, "9", 0, 3},    // "599"
        {{}, "\xe4", 0, 0},         // an umlaut is not counted: the context says nothing
        {{"\xe4"}, "e", 0, 0},      // after one neither
        {{"\xe4", "t"}, "h", 1, 3}, // but after one more the character before does
        {{"[sk]"}, "e", 0, 0},      // a sign of two letters tells nothing either
        {{}, "/", 0, 0},            // signs stand where a writer's habit puts them
        {{"/"}, "p", 0, 0},         // and tell nothing of what follows
    };
    for (const Case& c : cases) {
        int context = MorseCodeTree::kWordStart;
        std::string sent;
        for (const std::string& character : c.before) {
            context = tree.after(context, nodeOf(tree, character));
            sent += character;
        }
        SCOPED_TRACE(sent + " then " + c.character);
        const double bonus = tree.contextBonus(context, nodeOf(tree, c.character));
        EXPECT_GE(bonus, c.least);
        EXPECT_LE(bonus, c.most);
        if (c.least != c.most) {
            EXPECT_NE(bonus, 0); // the texts do tell
        }
    }
}

// A word ends more often after some characters than after others; after a character not
// counted the context says nothing.
TEST(MorseCodeTree, AWordEndsMoreOftenAfterSomeCharactersThanAfterOthers) {
    const MorseCodeTree tree;
    const auto context = [&tree](const std::vector<std::string>& sent) {
        int c = MorseCodeTree::kWordStart;
        for (const std::string& character : sent) {
            c = tree.after(c, nodeOf(tree, character));
        }
        return c;
    };
    EXPECT_GT(tree.wordEndBonus(context({"t", "h", "e"})), 0.5);
    EXPECT_LT(tree.wordEndBonus(context({"w", "h"})), -0.5);
    EXPECT_LT(tree.wordEndBonus(context({"q"})), -0.5);
    EXPECT_EQ(tree.wordEndBonus(context({"t", "\xe4"})), 0);
}

} // namespace
} // namespace dittaro
