// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Which sent character became which copied one: a wrong word aligned with the word that was
// sent, by the same edit distance the marking counts (insertion, deletion and substitution
// at cost 1, letters that differ only in case equal). Words are as the marking normalised
// them, so a prosign typed as "+" or an umlaut spelt "ae" count as the marking counts them.

#include <optional>
#include <string_view>
#include <vector>

namespace dittaro {

enum class CopyStep {
    Match,        // copied as sent
    Substitution, // copied as another character
    Missing,      // sent, not copied
    Extra,        // copied, never sent
};

struct AlignedCharacter {
    CopyStep step = CopyStep::Match;
    char sent = '\0';   // nothing for Extra
    char copied = '\0'; // nothing for Missing
    bool operator==(const AlignedCharacter&) const = default;
};

// Beyond this many table cells (words of about a thousand characters each) a pair is not
// aligned: no practice has such words, and the table would cost too much memory.
inline constexpr std::size_t kMaxAlignmentCells = std::size_t{1} << 20;

// One alignment of least cost, in text order; among equal ones a substitution is preferred
// to a missing character, and that to an extra one. Nothing when the words are too long.
std::optional<std::vector<AlignedCharacter>> alignCopy(std::string_view sent,
                                                       std::string_view copied);

} // namespace dittaro
