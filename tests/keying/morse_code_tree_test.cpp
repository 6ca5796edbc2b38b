// SPDX-License-Identifier: GPL-3.0-or-later
// What the character before tells the decoder about the next one, as counted over the
// shipped texts.

#include "keying/morse_code_tree.h"

#include <gtest/gtest.h>
#include <string>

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

TEST(MorseCodeTree, TheCharacterBeforeMakesTheNextMoreOrLessLikely) {
    const MorseCodeTree tree;
    constexpr const char* kWordStart = "";
    struct Case {
        const char* before;
        const char* character;
        double least;
        double most;
    };
    const Case cases[] = {
        {"q", "u", 1, 3},           // "qu", "qth", "qrm": far likelier than anywhere
        {"t", "h", 1, 3},           // "the", "that"
        {kWordStart, "e", -1, 0},   // prose words seldom begin with it
        {"z", "z", -1, 0},          // never doubled in the texts, yet it may be sent
        {"5", "9", 0, 3},           // "599", "579"
        {kWordStart, "\xe4", 0, 0}, // an umlaut is not counted: the context says nothing
        {"\xe4", "e", 0, 0},        // after one neither
        {"[sk]", "e", 0, 0},        // nor after a sign of two letters
        {kWordStart, "/", 0, 0},    // signs stand where a writer's habit puts them
        {"/", "p", 0, 0},           // and tell nothing of what follows
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " then " + c.character);
        const int before = *c.before == '\0' ? MorseCodeTree::kWordStart : nodeOf(tree, c.before);
        const double bonus = tree.pairBonus(before, nodeOf(tree, c.character));
        EXPECT_GE(bonus, c.least);
        EXPECT_LE(bonus, c.most);
        if (c.least != c.most) {
            EXPECT_NE(bonus, 0); // the texts do tell
        }
    }
}

} // namespace
} // namespace dittaro
