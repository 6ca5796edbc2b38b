// SPDX-License-Identifier: GPL-3.0-or-later
#include "exam/exam_marking.h"

#include "common/cp1252.h"
#include "common/edit_distance.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

namespace dittaro {
namespace {

// Carriage return and line feed count one by one, so a CRLF pair is two break characters.
// markingWords folds them into the same run of blanks.
bool isLineBreak(char c) {
    return c == '\r' || c == '\n';
}

// Compares byte by byte through lowerCp1252, and only when the lengths are equal. This lets
// wordDistance give 0 for words that differ only in case.
bool equalButCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return lowerCp1252(static_cast<unsigned char>(x)) ==
                      lowerCp1252(static_cast<unsigned char>(y));
           });
}

// Only blanks are trimmed: "ab  " gives "ab", and "   " gives an empty view. markExam uses it to
// remove the padding it added before measuring edits.
std::string_view trimmedBlanks(std::string_view word) {
    const std::size_t first = word.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    return word.substr(first, word.find_last_not_of(' ') - first + 1);
}

} // namespace

std::string lowerCaseCp1252(std::string_view text) {
    std::string lower(text);
    // Each byte is cast to unsigned char so that code-page bytes above 127 reach lowerCp1252 as
    // positive values.
    for (char& c : lower) {
        c = static_cast<char>(lowerCp1252(static_cast<unsigned char>(c)));
    }
    return lower;
}

std::vector<std::string> markingWords(std::string_view text) {
    // The list starts with one empty word, so the first character always has a word to join.
    // inBlanks makes a whole run of blanks open just one new word. Traces: " a" gives "" and "a";
    // "a  b" gives "a" and "b"; "a " gives "a" and "".
    std::vector<std::string> words(1);
    bool inBlanks = false;
    for (const char c : text) {
        if (c == ' ' || isLineBreak(c)) {
            if (!inBlanks) {
                words.emplace_back();
            }
            inBlanks = true;
        } else {
            words.back() += c;
            inBlanks = false;
        }
    }
    return words;
}

int markingCharacterCount(std::string_view text) {
    return static_cast<int>(std::count_if(text.begin(), text.end(),
                                          [](char c) { return c != ' ' && !isLineBreak(c); }));
}

int wordDistance(std::string_view a, std::string_view b) {
    // The case check comes first because editDistance with LetterCase::Matters would count each
    // case difference as an edit.
    if (equalButCase(a, b)) {
        return 0;
    }
    return editDistance(a, b, LetterCase::Matters);
}

std::string ExamMarking::percentage(std::string_view decimalSeparator) const {
    // shownErrors caps the errors at the character count, so the share never passes 100. For
    // example, 3 errors in 45 characters is 6.666..., which is written as "6.7"; with "," as
    // separator this gives "6,7 %". If to_chars fails, the number stays empty.
    const double percent = characters == 0 ? 0.0 : shownErrors() * 100.0 / characters;
    char buffer[64];
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, percent, std::chars_format::fixed, 1);
    std::string number(buffer, error == std::errc() ? end : buffer);
    if (const std::size_t point = number.find('.'); point != std::string::npos) {
        number.replace(point, 1, decimalSeparator);
    }
    return number + " %";
}

namespace {

// The words that are paired: an empty or blank text stays one empty word.
std::vector<std::string> markedWords(std::string_view text) {
    std::vector<std::string> words = markingWords(text);
    // A marking rewrites both texts with a blank after every word, and the examiner who then
    // types a word at the very end leaves no blank after it: an empty piece at an end must
    // not stand in for that word, or the extra word is scored as character errors instead
    // of being reported as a differing word count.
    if (words.size() > 1 && words.back().empty()) {
        words.pop_back();
    }
    // A leading blank's empty first word is dropped too, but only when another word remains. A
    // blank text therefore still ends as one empty word.
    if (words.size() > 1 && words.front().empty()) {
        words.erase(words.begin());
    }
    return words;
}

} // namespace

ExamMarking markExam(std::string_view examText, std::string_view typedText) {
    ExamMarking marking;
    marking.characters = markingCharacterCount(examText);
    marking.examWords = markedWords(examText);
    marking.typedWords = markedWords(typedText);
    if (marking.examWords.size() != marking.typedWords.size()) {
        marking.wordCountDiffers = true;
        marking.examWords.clear();
        marking.typedWords.clear();
        return marking;
    }
    // The cost of every unequal pair is summed from the word lengths alone before any distance is
    // computed. An oversized text is thus refused without spending the time.
    std::uint64_t work = 0;
    for (std::size_t i = 0; i < marking.examWords.size(); ++i) {
        if (marking.examWords[i] != marking.typedWords[i]) {
            work += editDistanceWork(marking.examWords[i].size(), marking.typedWords[i].size());
        }
    }
    if (work > kMarkingWorkLimit) {
        marking.tooLong = true;
        marking.examWords.clear();
        marking.typedWords.clear();
        return marking;
    }
    // offset is where word i starts in both rewritten texts. For example, "abc" against "ab" pads
    // to length 3 and gives "abc " and "ab  ", so the next offset is 4.
    std::size_t offset = 0;
    for (std::size_t i = 0; i < marking.examWords.size(); ++i) {
        std::string& exam = marking.examWords[i];
        std::string& typed = marking.typedWords[i];
        const std::size_t length = std::max(exam.size(), typed.size());
        exam.resize(length, ' ');
        typed.resize(length, ' ');
        marking.examText += exam + ' ';
        marking.typedText += typed + ' ';
        // The padded words are compared as they stand, so "Ab" against "ab" is still highlighted
        // as a wrong word. wordDistance then adds no character errors for it.
        if (exam != typed) {
            // The padding is trimmed off again so that the added blanks are not counted as edits.
            marking.characterErrors += wordDistance(trimmedBlanks(exam), trimmedBlanks(typed));
            marking.wrongWords.push_back({offset, length});
        }
        offset += length + 1;
    }
    return marking;
}

} // namespace dittaro
