// SPDX-License-Identifier: GPL-3.0-or-later
#include "progress/copy_alignment.h"

#include "common/cp1252.h"

#include <algorithm>

namespace dittaro {
namespace {

bool same(char a, char b) {
    // Letters that differ only in Windows-1252 case compare equal, because both bytes go through
    // lowerCp1252.
    return lowerCp1252(static_cast<unsigned char>(a)) == lowerCp1252(static_cast<unsigned char>(b));
}

} // namespace

std::optional<std::vector<AlignedCharacter>> alignCopy(std::string_view sent,
                                                       std::string_view copied) {
    const std::size_t rows = sent.size() + 1;
    const std::size_t columns = copied.size() + 1;
    // The limit is checked by division so that rows * columns cannot overflow, and columns is at
    // least 1. For example, two words of 1024 characters need 1025 * 1025 cells, which is over
    // 2^20, so they are refused.
    if (rows > kMaxAlignmentCells / columns) {
        return std::nullopt;
    }
    // cost[i * columns + j]: the distance of the first i sent and the first j copied characters.
    std::vector<int> cost(rows * columns);
    const auto at = [&](std::size_t i, std::size_t j) -> int& { return cost[i * columns + j]; };
    // Edge row and column: the first i sent characters against nothing cost i missing characters,
    // and j copied characters against nothing cost j extra ones.
    for (std::size_t i = 0; i < rows; ++i) {
        at(i, 0) = static_cast<int>(i);
    }
    for (std::size_t j = 0; j < columns; ++j) {
        at(0, j) = static_cast<int>(j);
    }
    for (std::size_t i = 1; i < rows; ++i) {
        for (std::size_t j = 1; j < columns; ++j) {
            // The diagonal is free on a match, a step down is a missing character and a step right
            // an extra one.
            at(i, j) = std::min({at(i - 1, j - 1) + (same(sent[i - 1], copied[j - 1]) ? 0 : 1),
                                 at(i - 1, j) + 1, at(i, j - 1) + 1});
        }
    }

    std::vector<AlignedCharacter> steps;
    std::size_t i = sent.size();
    std::size_t j = copied.size();
    // Walks back from the full words to the empty ones, trying the diagonal, then missing, then
    // extra; this order gives the preference among ties. For example, sent "ab" and copied "b"
    // yield Match b and then Missing a, which the final reverse turns into text order.
    while (i > 0 || j > 0) {
        if (i > 0 && j > 0) {
            const bool match = same(sent[i - 1], copied[j - 1]);
            if (at(i, j) == at(i - 1, j - 1) + (match ? 0 : 1)) {
                steps.push_back(
                    {match ? CopyStep::Match : CopyStep::Substitution, sent[i - 1], copied[j - 1]});
                --i;
                --j;
                continue;
            }
        }
        // Since every cell equals one of its three candidates, falling through to Extra means the
        // step left matches. When i is 0, only Extra is possible.
        if (i > 0 && at(i, j) == at(i - 1, j) + 1) {
            steps.push_back({CopyStep::Missing, sent[i - 1], '\0'});
            --i;
        } else {
            steps.push_back({CopyStep::Extra, '\0', copied[j - 1]});
            --j;
        }
    }
    std::reverse(steps.begin(), steps.end());
    return steps;
}

} // namespace dittaro
