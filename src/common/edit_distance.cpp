// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/edit_distance.h"

#include "common/cp1252.h"

#include <array>
#include <vector>

namespace dittaro {
namespace {

// Computes the edit distance with the bit-vector method. The shorter string is the pattern, split
// into 64-bit blocks, and each byte of the longer string advances one column of the distance
// table: every block's vertical difference bits are updated, and the horizontal difference at its
// last row is carried into the next block. score follows the bottom cell of the column and ends as
// the distance. Case folding goes through a 256-entry byte table built once per mode;
// editDistanceWork counts the block steps for given lengths.
constexpr std::size_t kBits = 64;

std::array<unsigned char, 256> foldTable(LetterCase letterCase) {
    std::array<unsigned char, 256> table{};
    for (std::size_t c = 0; c < table.size(); ++c) {
        table[c] = letterCase == LetterCase::Ignored ? lowerCp1252(static_cast<unsigned char>(c))
                                                     : static_cast<unsigned char>(c);
    }
    return table;
}

} // namespace

std::uint64_t editDistanceWork(std::size_t lengthA, std::size_t lengthB) {
    const std::size_t pattern = std::min(lengthA, lengthB);
    const std::size_t text = std::max(lengthA, lengthB);
    // Blocks of the shorter length times the longer length; e.g. lengths 100 and 1000 give 2
    // blocks times 1000, so 2000 steps.
    return static_cast<std::uint64_t>((pattern + kBits - 1) / kBits) * text;
}

int editDistance(std::string_view a, std::string_view b, LetterCase letterCase) {
    // The shorter string is the pattern held in the bit vectors: fewer blocks per column.
    const std::string_view pattern = a.size() <= b.size() ? a : b;
    const std::string_view text = a.size() <= b.size() ? b : a;
    const std::size_t m = pattern.size();
    // An empty pattern needs one insertion per text byte, so the distance is the text's length;
    // returning here also keeps m - 1 below from wrapping.
    if (m == 0) {
        return static_cast<int>(text.size());
    }
    // Both tables are built on the first call; fold maps each byte to itself or, when case is
    // ignored, to its lowerCp1252 form.
    static const std::array<unsigned char, 256> kMatters = foldTable(LetterCase::Matters);
    static const std::array<unsigned char, 256> kIgnored = foldTable(LetterCase::Ignored);
    const auto& fold = letterCase == LetterCase::Ignored ? kIgnored : kMatters;

    const std::size_t blocks = (m + kBits - 1) / kBits;
    // For each character, the pattern positions holding it, block by block.
    std::vector<std::uint64_t> equal(256 * blocks, 0);
    for (std::size_t i = 0; i < m; ++i) {
        // Sets bit i % 64 of block i / 64 in the row of the folded byte; e.g. the pattern "aba"
        // sets bits 0 and 2 for 'a' and bit 1 for 'b'.
        equal[fold[static_cast<unsigned char>(pattern[i])] * blocks + i / kBits] |= std::uint64_t{1}
                                                                                    << (i % kBits);
    }
    // The vertical differences of the current column: +1 (positive) or -1 (negative) bits.
    std::vector<std::uint64_t> positive(blocks, ~std::uint64_t{0});
    std::vector<std::uint64_t> negative(blocks, 0);
    // Only bits up to m - 1 are real in the last block, so its carry is read at the pattern's last
    // position; e.g. m = 70 puts it at bit 5 of block 1.
    const std::uint64_t lastBit = std::uint64_t{1} << ((m - 1) % kBits);
    const std::uint64_t highBit = std::uint64_t{1} << (kBits - 1);
    long long score = static_cast<long long>(m);

    for (const char c : text) {
        const std::uint64_t* eqColumn = &equal[fold[static_cast<unsigned char>(c)] * blocks];
        // The top row grows by one per character: its horizontal difference is +1.
        int carry = 1;
        for (std::size_t block = 0; block < blocks; ++block) {
            std::uint64_t eq = eqColumn[block];
            const std::uint64_t pv = positive[block];
            const std::uint64_t mv = negative[block];
            const std::uint64_t xv = eq | mv;
            // A negative horizontal difference entering from the block above acts as a match at
            // the block's first row, so bit 0 of eq is set.
            if (carry < 0) {
                eq |= 1;
            }
            const std::uint64_t xh = (((eq & pv) + pv) ^ pv) | eq;
            std::uint64_t ph = mv | ~(xh | pv);
            std::uint64_t mh = pv & xh;
            const std::uint64_t high = block + 1 == blocks ? lastBit : highBit;
            // The horizontal difference at the block's last real row, +1, -1 or 0, becomes the
            // carry into the next block; after the last block it is the change of the bottom cell.
            const int out = (ph & high) != 0 ? 1 : (mh & high) != 0 ? -1 : 0;
            // Shifting moves each horizontal difference down one row, and bit 0 then takes the
            // incoming carry.
            ph <<= 1;
            mh <<= 1;
            if (carry < 0) {
                mh |= 1;
            } else if (carry > 0) {
                ph |= 1;
            }
            positive[block] = mh | ~(xv | ph);
            negative[block] = ph & xv;
            carry = out;
        }
        // score starts at m, the bottom cell of column 0, and moves by the last block's carry once
        // per text byte.
        score += carry;
    }
    return static_cast<int>(score);
}

} // namespace dittaro
