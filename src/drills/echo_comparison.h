// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The echo trainer's verdict on an answer: the word played against what the decoder read from
// the learner's key, character for character (letters of either case alike). The answer is
// right only as the word itself: an extra or missing character is wrong, and so is a pause
// inside the word long enough for the decoder to read a word gap there, as a receiver would
// copy two words. The difference aligns the two the way the listening marking does.

#include "progress/copy_alignment.h"

#include <string>
#include <string_view>
#include <vector>

namespace dittaro {

// One column of the difference: what was keyed and what was asked for there. A sign the
// decoder reads but the word cannot hold (a prosign, an unknown pattern) is keyed as its
// decoded text ("[sk]", "[ · - ]").
struct EchoColumn {
    CopyStep step = CopyStep::Match;
    std::string keyed; // empty for Missing
    char asked = '\0'; // nothing for Extra
};

struct EchoComparison {
    bool right = false;
    // The keyed text as decoded, without the blanks before and after it.
    std::string keyed;
    // A word gap inside the answer, with the characters themselves right.
    bool pauseInWord = false;
    // Nothing was keyed (only blanks).
    bool nothing = false;
    // The characters to add, remove or change (a pause inside the word is not counted).
    int errors = 0;
    std::vector<EchoColumn> columns;
};

// `word`: the word played (Windows-1252). `keyedText`: the decoder's text of the answer, word
// spaces included.
EchoComparison compareEcho(std::string_view word, std::string_view keyedText);

} // namespace dittaro
