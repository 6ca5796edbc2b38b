// SPDX-License-Identifier: GPL-3.0-or-later
// The bit-parallel edit distance against the textbook table, across the 64-character blocks
// it works in.

#include "common/cp1252.h"
#include "common/edit_distance.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace dittaro {
namespace {

// Reference distance for the tests below: the plain Levenshtein table, kept as a single row that
// is overwritten as it goes, so it costs the product of both lengths in time and b's length in
// memory.
int tableDistance(std::string_view a, std::string_view b, LetterCase letterCase) {
    const auto same = [letterCase](char x, char y) {
        const auto ux = static_cast<unsigned char>(x);
        const auto uy = static_cast<unsigned char>(y);
        // With letter case ignored, both bytes are lowered as Windows-1252 before comparing, so
        // 0xC4 and 0xE4 count as the same letter.
        return letterCase == LetterCase::Ignored ? lowerCp1252(ux) == lowerCp1252(uy) : ux == uy;
    };
    std::vector<int> row(b.size() + 1);
    // The row starts as the distances from an empty prefix of a to each prefix of b: 0, 1, 2, … up
    // to b's length.
    std::iota(row.begin(), row.end(), 0);
    for (std::size_t i = 1; i <= a.size(); ++i) {
        // Before the row is overwritten, diagonal holds the previous row's value at j - 1, which a
        // substitution or a match needs.
        int diagonal = row[0];
        // Turning the first i characters of a into an empty prefix of b takes i deletions.
        row[0] = static_cast<int>(i);
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const int above = row[j];
            // Deletion from the row above, insertion from the cell to the left, or substitution
            // from the diagonal at no cost when the bytes match; for kitten and sitting this ends
            // at 3.
            row[j] = std::min(
                {above + 1, row[j - 1] + 1, diagonal + (same(a[i - 1], b[j - 1]) ? 0 : 1)});
            // The old value above becomes the diagonal for the next column.
            diagonal = above;
        }
    }
    return row[b.size()];
}

TEST(EditDistance, KnownPairs) {
    const struct {
        const char* a;
        const char* b;
        LetterCase letterCase;
        int distance;
    } cases[] = {
        {"", "", LetterCase::Matters, 0},
        {"", "abc", LetterCase::Matters, 3},
        {"kitten", "sitting", LetterCase::Matters, 3},
        {"flaw", "lawn", LetterCase::Matters, 2},
        {"ABC", "abc", LetterCase::Matters, 3},
        {"ABC", "abc", LetterCase::Ignored, 0},
        {"\xC4rger", "\xE4rger", LetterCase::Ignored, 0}, // Ärger, ärger
        {"\xC4rger", "\xE4rger", LetterCase::Matters, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(editDistance(c.a, c.b, c.letterCase), c.distance) << c.a << " / " << c.b;
        // The same pair swapped must give the same distance.
        EXPECT_EQ(editDistance(c.b, c.a, c.letterCase), c.distance) << c.b << " / " << c.a;
    }
}

// Lengths around the block size, from a small alphabet so that the strings share a lot.
TEST(EditDistance, AgreesWithTheTableOnRandomStrings) {
    // A fixed seed makes every failing pair come back on the next run.
    std::mt19937 random(20261213);
    const std::string alphabet = "abcAB \xE4\xC4";
    const auto randomString = [&](std::size_t length) {
        std::string s(length, ' ');
        for (char& c : s) {
            c = alphabet[random() % alphabet.size()];
        }
        return s;
    };
    // 63, 64 and 65, and 127 to 129, lie on both sides of one and two 64-character blocks, where
    // the bit-parallel code changes its number of words.
    const std::size_t lengths[] = {1, 2, 63, 64, 65, 127, 128, 129, 200, 300};
    for (const std::size_t la : lengths) {
        for (const std::size_t lb : lengths) {
            const std::string a = randomString(la);
            std::string b = randomString(lb);
            // Half of the pairs as a copy with a few changes: small distances too.
            if (random() % 2 == 0) {
                b = a;
                for (int k = 0; k < 3 && !b.empty(); ++k) {
                    b[random() % b.size()] = alphabet[random() % alphabet.size()];
                }
                // Three substitutions and one inserted 'c' keep the distance at 4 or less, and b
                // always ends one character longer than a.
                b.insert(random() % (b.size() + 1), 1, 'c');
            }
            for (const LetterCase letterCase : {LetterCase::Matters, LetterCase::Ignored}) {
                // The message gives b.size() rather than lb, because b may have been rebuilt from
                // a.
                ASSERT_EQ(editDistance(a, b, letterCase), tableDistance(a, b, letterCase))
                    << la << " x " << b.size();
            }
        }
    }
}

TEST(EditDistance, WorkGrowsWithTheBlocksOfTheShorterString) {
    // An empty string costs no work at all.
    EXPECT_EQ(editDistanceWork(0, 10), 0u);
    // 64 characters fill one block, so the work is 1 × 1000.
    EXPECT_EQ(editDistanceWork(64, 1000), 1000u);
    // 65 characters need two blocks, whichever argument holds the shorter string: 2 × 1000 = 2000.
    EXPECT_EQ(editDistanceWork(1000, 65), 2000u);
    // Two words of 100 000 characters are marked; two of a million are not.
    EXPECT_LE(editDistanceWork(100000, 100000), kMarkingWorkLimit);
    EXPECT_GT(editDistanceWork(1000000, 1000000), kMarkingWorkLimit);
}

} // namespace
} // namespace dittaro
