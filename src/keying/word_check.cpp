// SPDX-License-Identifier: GPL-3.0-or-later
#include "keying/word_check.h"

#include <utility>

namespace dittaro {
namespace {

// A word is read again from this many dots before its first tone (a first character lost in
// the noise lies there) to this many after its last. A word of the list is taken where it is
// less likely than the reading as anything by at most so much (in nats). Two words split by a
// blank shorter than so many dots may be one.
constexpr double kLeadDots = 7;
constexpr double kEndDots = 5.5;
constexpr double kListedWordBonus = 4;
constexpr double kSplitWordDots = 10;
// A word whose every character came at least this many times above the noise (the tone's
// amplitude over the noise's in half a dot) is taken as heard.
constexpr double kClearWord = 12;

} // namespace

WordCheck::WordCheck(const CharacterSearch& search)
    : levels_(search), words_(WordList::shipped()) {}

void WordCheck::keyDown(std::int64_t tick, std::int64_t upSince) {
    if (word_.firstDown < 0) {
        word_.from = upSince;
        word_.firstDown = tick;
    }
}

void WordCheck::character(std::string_view text, bool letter, std::int64_t end) {
    Spelling& spelling = word_.spelling;
    for (const char c : text) {
        if (spelling.length < kLongestWord) {
            spelling.characters[spelling.length] = c;
        }
        ++spelling.length;
    }
    word_.to = end;
    word_.lettersOnly = word_.lettersOnly && letter;
    word_.weakest = std::min(word_.weakest, levels_.signalAmplitude() / levels_.noiseAmplitude());
}

std::optional<WordCheck::Correction> WordCheck::end(std::int64_t tick, bool check,
                                                    CharacterSearch& search) {
    std::optional<Correction> correction;
    if (check) {
        correction = this->check(tick, search);
    }
    lastWord_ = word_;
    word_ = {};
    return correction;
}

void WordCheck::restart(bool wordGoesOn) {
    word_ = {};
    word_.tracked = !wordGoesOn;
    lastWord_ = {};
}

std::optional<WordCheck::Correction> WordCheck::check(std::int64_t tick, CharacterSearch& search) {
    if (!word_.checkable() || word_.firstDown < 0) {
        return std::nullopt;
    }
    const double dot = search.dotTicks();
    const std::int64_t to =
        std::min(word_.to + static_cast<std::int64_t>(kEndDots * dot), tick - 1);
    const auto read = [&](const ShownWord& first) {
        const std::int64_t from =
            std::max(first.from + static_cast<std::int64_t>(dot),
                     first.firstDown - static_cast<std::int64_t>(kLeadDots * dot));
        const CharacterSearch::StretchReading reading = search.readStretch(from, to, words_);
        return reading.listed + kListedWordBonus > reading.any ? reading.word : WordList::kNone;
    };
    const bool listed = words_.contains(word_.spelling.text());
    // Two words that make one of the list are one: a blank within a word is the likelier
    // mistake. Otherwise the word alone.
    if (lastWord_.checkable() && (!listed || !words_.contains(lastWord_.spelling.text())) &&
        std::min(word_.weakest, lastWord_.weakest) <= kClearWord &&
        static_cast<double>(word_.firstDown - lastWord_.to) < kSplitWordDots * dot) {
        if (const int word = read(lastWord_); word != WordList::kNone) {
            const std::size_t shown = lastWord_.spelling.length + 1 + word_.spelling.length;
            word_.from = lastWord_.from;
            word_.firstDown = lastWord_.firstDown;
            lastWord_ = {};
            return corrected(word, shown);
        }
    }
    if (!listed && word_.weakest <= kClearWord) {
        if (const int word = read(word_); word != WordList::kNone) {
            return corrected(word, word_.spelling.length);
        }
    }
    return std::nullopt;
}

// The word going on becomes a word of the list, replacing so many characters shown.
WordCheck::Correction WordCheck::corrected(int word, std::size_t withdrawn) {
    Correction correction;
    correction.withdrawn = static_cast<int>(withdrawn);
    correction.word.length = words_.spell(word, correction.word.characters);
    word_.spelling = correction.word;
    return correction;
}

} // namespace dittaro
