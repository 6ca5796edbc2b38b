// SPDX-License-Identifier: GPL-3.0-or-later
#include "progress/listening_entry.h"

#include "progress/copy_alignment.h"

#include <string_view>
#include <vector>

namespace dittaro {
namespace {

// The words of a normalised text: runs of characters between blanks.
std::vector<std::string_view> wordsOf(std::string_view text) {
    // Skips each run of blanks, then takes the characters up to the next blank; for example " ab
    // c" gives "ab" and "c", while an empty or all-blank text gives no words.
    std::vector<std::string_view> words;
    std::size_t start = 0;
    while (start < text.size()) {
        start = text.find_first_not_of(' ', start);
        if (start == std::string_view::npos) {
            break;
        }
        // For the last word find returns npos, so the end is clamped to the text's size and substr
        // takes the word to the end.
        const std::size_t end = std::min(text.find(' ', start), text.size());
        words.push_back(text.substr(start, end - start));
        start = end;
    }
    return words;
}

// Aligns one wrong word with the word sent and turns each step into tally counts; the sent
// characters were already counted by the caller.
void tallyAlignment(CharacterTally& tally, const WordPair& pair) {
    const auto steps = alignCopy(pair.sent, pair.typed);
    // Without an alignment the characters are taken back out of the sent count with unsent, so the
    // word is neither sent nor missed.
    if (!steps) {
        // Not aligned: the word counts neither way.
        for (char c : pair.sent) {
            tally.unsent(c);
        }
        return;
    }
    for (const AlignedCharacter& step : *steps) {
        switch (step.step) {
        case CopyStep::Match:
            break;
        case CopyStep::Substitution:
        case CopyStep::Missing:
            tally.missed(step.sent);
            tally.confused(step.sent, step.copied);
            break;
        // A typed character with no sent counterpart is recorded as confused with kNoCharacter.
        case CopyStep::Extra:
            tally.confused(kNoCharacter, step.copied);
            break;
        }
    }
}

} // namespace

CharacterTally tallyMarking(const MarkingResult& marking, const MarkingOptions& options) {
    CharacterTally tally;
    std::vector<std::string_view> sentWords = wordsOf(marking.reference);
    // The marking drops an intro group that was not copied; the words then pair up only
    // without it.
    if (options.kochIntro && sentWords.size() == wordsOf(marking.answer).size() + 1) {
        // For example, five sent words against four copied ones drops the first sent word.
        sentWords.erase(sentWords.begin());
    }
    for (std::string_view word : sentWords) {
        for (char c : word) {
            tally.sent(c);
        }
    }
    // Correct words add only to the sent counts; only the wrong words give misses and confusions.
    for (const WordPair& pair : marking.wrongWords) {
        tallyAlignment(tally, pair);
    }
    return tally;
}

std::optional<HistoryEntry> listeningEntry(const MarkingResult& marking,
                                           const MarkingOptions& options,
                                           const ListeningFacts& practice) {
    // These cases give no entry, and neither does a marking with no characters.
    if (marking.wordCountDiffers || marking.tooLong || marking.characters == 0) {
        return std::nullopt;
    }
    HistoryEntry entry;
    entry.type = practice.source;
    entry.started = practice.markedAt;
    entry.characterSpeed = practice.characterSpeed;
    entry.effectiveSpeed =
        practice.effectiveSpeed ? practice.effectiveSpeed : practice.characterSpeed;
    entry.ratio = practice.ratio;
    entry.bandConditions = practice.bandConditions;
    entry.durationMs = practice.durationMs;
    // The estimate is characters * 60000 / speed, so 100 characters at 20 give 300000 ms; the
    // count is widened to long long so the product does not overflow int before the division.
    if (!entry.durationMs && entry.effectiveSpeed && *entry.effectiveSpeed > 0) {
        entry.durationMs = static_cast<int>(static_cast<long long>(marking.characters) * 60000 /
                                            *entry.effectiveSpeed);
    }
    entry.characters = marking.characters;
    entry.errors = marking.errors;
    // A listening practice records the same Koch level at its start and end.
    entry.levelStart = entry.levelEnd = practice.kochLevel;
    const CharacterTally tally = tallyMarking(marking, options);
    entry.characterCounts = tally.counts();
    entry.confusions = tally.confusions();
    return entry;
}

} // namespace dittaro
