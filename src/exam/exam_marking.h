// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// "Fehler anzeigen" of the examiner's window: the typed text against the exam text, word by
// word. Unequal words are padded to the same length, so that both texts stay aligned and one
// offset finds a word in either; each wrong pair counts its character edits. Windows-1252.

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace dittaro {

// Windows-1252 lower case: A-Z, the accented capitals and the others of the code page.
std::string lowerCaseCp1252(std::string_view text);

// Line breaks become blanks, then the text splits at every run of blanks. A leading or
// trailing blank gives an empty first or last word; an empty text is one empty word.
std::vector<std::string> markingWords(std::string_view text);

// The number of characters of the text without its blanks and line breaks.
int markingCharacterCount(std::string_view text);

// Levenshtein distance, 0 for words equal but for case; otherwise case counts.
int wordDistance(std::string_view a, std::string_view b);

// A wrong word: the same place in both rewritten texts.
struct WordHighlight {
    std::size_t offset = 0;
    std::size_t length = 0;
};

struct ExamMarking {
    int characters = 0; // of the exam text, without blanks
    // Nothing else is filled: the examiner has to even out the typed text first.
    bool wordCountDiffers = false;
    // Nothing else is filled either: words too long to be compared in reasonable time
    // (kMarkingWorkLimit).
    bool tooLong = false;
    // Padded pairwise to equal lengths.
    std::vector<std::string> examWords;
    std::vector<std::string> typedWords;
    // The padded words, each followed by one blank: what the two text fields show.
    std::string examText;
    std::string typedText;
    std::vector<WordHighlight> wrongWords;
    int characterErrors = 0;

    int wordErrors() const { return static_cast<int>(wrongWords.size()); }
    // The errors shown: with nothing to get wrong (no characters) there are none, and no
    // more than there are characters (typed extras cannot make more than all of it wrong).
    int shownErrors() const { return std::min(characterErrors, characters); }
    // "6,7 %": the share of errors in the characters, one decimal, at most 100 %; "0,0 %"
    // without characters.
    std::string percentage(std::string_view decimalSeparator) const;
};

ExamMarking markExam(std::string_view examText, std::string_view typedText);

} // namespace dittaro
