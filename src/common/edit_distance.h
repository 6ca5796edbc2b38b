// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The Levenshtein distance (insertion, deletion and substitution at cost 1) of two byte
// strings, computed 64 cells of the table at a time (Myers' bit-vector algorithm, in Hyyrö's
// form for the whole-string distance): the same figure as the textbook table, in time
// proportional to the product of the lengths divided by 64, and memory linear in them.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace dittaro {

enum class LetterCase {
    Matters,
    Ignored, // Windows-1252 letters that differ only in case are equal
};

// What one marking may spend on its word pairs, in editDistanceWork steps: a few seconds at
// most on a slow machine. Two words of 100 000 characters each take about a third of it.
inline constexpr std::uint64_t kMarkingWorkLimit = 500'000'000;

int editDistance(std::string_view a, std::string_view b, LetterCase letterCase);

// The steps editDistance takes for two strings of these lengths: a measure of its time.
std::uint64_t editDistanceWork(std::size_t lengthA, std::size_t lengthB);

} // namespace dittaro
