// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The history entry of a marked listening practice ("Fehler anzeigen"): the marking's
// figures, and per character how often it was sent and missed, with the confusions found by
// aligning each wrong word with the word sent.

#include "material/answer_marking.h"
#include "progress/history_entry.h"

#include <optional>
#include <string>

namespace dittaro {

// What the marking does not know about the practice.
struct ListeningFacts {
    PracticeType source = PracticeType::TextField; // Groups, RandomTexts, TextField or KochMode
    TimePoint markedAt;
    std::optional<int> characterSpeed;
    std::optional<int> effectiveSpeed; // the character speed when not given
    std::optional<double> ratio;
    std::optional<std::string> bandConditions;
    // The playing time; without it, the time the characters take at the effective speed.
    std::optional<int> durationMs;
    std::optional<int> kochLevel; // Koch mode
};

// The counts per character and the confusions of one marking. The characters of the marked
// reference words count as sent (an intro group the marking dropped is not marked, so it is
// not counted); each wrong word's alignment gives the misses and confusions.
CharacterTally tallyMarking(const MarkingResult& marking, const MarkingOptions& options);

// Nothing when the marking marked nothing (the numbers of words differ, or nothing was sent).
std::optional<HistoryEntry> listeningEntry(const MarkingResult& marking,
                                           const MarkingOptions& options,
                                           const ListeningFacts& practice);

} // namespace dittaro
