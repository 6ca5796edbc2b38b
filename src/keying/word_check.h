// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The words the audio decoder shows, checked against the words of the shipped texts once
// each has ended. A word of letters the list lacks, heard weakly, is read again whole (not a
// character at a time), as anything and as a word of the list; where the word of the list is
// nearly as likely, it is taken instead, and where a blank split a word of the list, the two
// are read as one. A trained ear copies "tieink" as "think" alike. Words heard clearly, and
// words with digits or signs (call signs, numbers), stand as heard.

#include "keying/character_search.h"
#include "keying/word_list.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace dittaro {

class WordCheck {
public:
    // Longer words are not checked.
    static constexpr std::size_t kLongestWord = 24;

    // Without allocation, as the decoder's blocks of samples cost none.
    struct Spelling {
        std::array<char, kLongestWord> characters{};
        std::size_t length = 0; // beyond kLongestWord: too long to keep
        std::string_view text() const {
            return {characters.data(), std::min(length, kLongestWord)};
        }
    };
    struct Correction {
        int withdrawn = 0; // characters shown (blanks included) to take back
        Spelling word;     // the word to show instead
    };

    explicit WordCheck(const CharacterSearch& search);

    // A tone begins at `tick`, the key up since `upSince`.
    void keyDown(std::int64_t tick, std::int64_t upSince);
    // A character was shown: its text, whether it is a letter, and its last tone's end.
    void character(std::string_view text, bool letter, std::int64_t end);
    // The word has ended: a tone begins at `tick`, or the pause goes on there. Checked
    // (`check`: the text shown stands), it may be corrected, before its blank is shown.
    std::optional<Correction> end(std::int64_t tick, bool check, CharacterSearch& search);
    // The text was told anew: a word going on is not checked, the one before is forgotten.
    void restart(bool wordGoesOn);

private:
    struct ShownWord {
        Spelling spelling;
        std::int64_t from = -1;      // the key-up before its first tone
        std::int64_t firstDown = -1; // its first tone's start
        std::int64_t to = -1;        // its last key-up
        bool lettersOnly = true;
        bool tracked = true;    // from its first character on
        double weakest = 1e300; // the tone over the noise, at its weakest
        bool checkable() const {
            return tracked && lettersOnly && spelling.length > 0 && spelling.length <= kLongestWord;
        }
    };

    std::optional<Correction> check(std::int64_t tick, CharacterSearch& search);
    Correction corrected(int word, std::size_t withdrawn);

    const CharacterSearch& levels_;
    const WordList& words_;
    ShownWord word_;
    ShownWord lastWord_;
};

} // namespace dittaro
