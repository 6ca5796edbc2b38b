// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/numeric.h"
#include "common/random.h"

#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace dittaro {
namespace {

TEST(Nearest, RoundsHalvesToTheEvenNeighbour) {
    const struct {
        double x;
        long long expected;
    } cases[] = {
        {0.5, 0},    {1.5, 2},    {2.5, 2},    {3.5, 4},       {-0.5, 0}, {-1.5, -2},
        {-2.5, -2},  {2.4999, 2}, {2.5001, 3}, {165.263, 165}, {-0.4, 0}, {1e9 + 0.5, 1000000000},
        {88.88, 89}, {0.0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(nearest(c.x), c.expected) << c.x;
    }
}

TEST(Random, StaysInRangeAndZeroForEmptyRanges) {
    // A fixed seed keeps the 2000 draws the same on every run.
    seedRandom(42);
    // random(n) gives 0 whenever no range of more than one value is asked for: zero, negative or
    // one.
    EXPECT_EQ(random(0), 0);
    EXPECT_EQ(random(-3), 0);
    EXPECT_EQ(random(1), 0);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int value = random(10);
        ASSERT_GE(value, 0);
        ASSERT_LT(value, 10);
        seen.insert(value);
    }
    // 2000 draws from ten values must reach every one of them, so none of 0 to 9 is left out.
    EXPECT_EQ(seen.size(), 10u);
}

TEST(Random, AFixedSeedRepeatsTheSequence) {
    auto draw = [] {
        std::vector<int> values;
        for (int i = 0; i < 20; ++i) {
            values.push_back(random(1000));
        }
        return values;
    };
    seedRandom(7);
    const auto first = draw();
    // Seeding again with the same number has to repeat all twenty draws exactly.
    seedRandom(7);
    EXPECT_EQ(draw(), first);
    randomize();
    EXPECT_NE(draw(), first); // one chance in 10^60 of a false alarm
}

} // namespace
} // namespace dittaro
