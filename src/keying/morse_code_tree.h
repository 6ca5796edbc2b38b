// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The code table as a tree of elements, each node the elements heard so far of a character
// (the code of character_code.h: a leading 1, then 0 for a dot and 1 for a dash), weighed by
// how often each character is sent: counted over the program's shipped texts, flattened so
// that call signs, numbers and signs still count. The decoder reads a character as a path
// through the tree, each element and each gap a step whose probability the tree gives, so
// that a pattern no character has, or a rare one, needs clearer evidence than a common one.
// Within a word the two characters before tell more: after "q" a "u" is likely, after "th"
// an "e", and at a word's start a "t" more than an "e"; a word ends more often after "he"
// than after "wh".

#include "keying/character_code.h"

#include <array>
#include <string>
#include <vector>

namespace dittaro {

class MorseCodeTree {
public:
    static constexpr int kRoot = 1;
    // What comes before the first character of a word: the context of the two characters
    // before one, as a number.
    static constexpr int kWordStart = 0;
    // Codes of up to eight elements.
    static constexpr int kNodes = 1 << (kLiveElementLimit + 1);

    MorseCodeTree();

    static int child(int node, bool dash) { return 2 * node + (dash ? 1 : 0); }
    static int elements(int node);

    // The log-probability that the next element is a dash (or a dot), given that another
    // follows these; -inf where no character goes on so.
    double next(int node, bool dash) const { return next_[static_cast<std::size_t>(node)][dash]; }
    // The log-probability that another element follows these, and that the character ends
    // with them.
    double goOn(int node) const { return goOn_[static_cast<std::size_t>(node)]; }
    double end(int node) const { return end_[static_cast<std::size_t>(node)]; }
    // The context after a character ends with these elements in a context.
    int after(int context, int node) const {
        return context % kSlots * kSlots + slots_[static_cast<std::size_t>(node)];
    }
    // How much the log-probability that the character ends with these elements rises (or
    // falls) in a context.
    double contextBonus(int context, int node) const {
        const int slot = slots_[static_cast<std::size_t>(node)];
        return slot == kUncounted ? 0.0 : bonus_[static_cast<std::size_t>(context * kSlots + slot)];
    }
    // How much likelier (as a log-odds ratio) a word ends after the characters of a context
    // than after any character.
    double wordEndBonus(int context) const { return wordEnd_[static_cast<std::size_t>(context)]; }
    // The letter ('a' .. 'z') these elements spell, or 0 for any other character.
    char letter(int node) const { return letters_[static_cast<std::size_t>(node)]; }
    // The character as the live decoders show it (Windows-1252, the table's lower-case form).
    const std::string& text(int node) const { return texts_[static_cast<std::size_t>(node)]; }

private:
    // Each character counted has a slot, as the start of a word has; all others share one.
    static constexpr int kSlots = 38;
    static constexpr int kUncounted = kSlots - 1;

    void learnContexts();

    std::array<std::array<double, 2>, kNodes> next_{};
    std::array<double, kNodes> goOn_{};
    std::array<double, kNodes> end_{};
    std::array<std::string, kNodes> texts_;
    std::array<int, kNodes> slots_{};
    std::array<char, kNodes> letters_{};
    std::vector<float> bonus_;   // by context and slot
    std::vector<float> wordEnd_; // by context
};

} // namespace dittaro
