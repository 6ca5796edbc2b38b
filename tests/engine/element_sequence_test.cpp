// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/element_sequence.h"

#include <climits>
#include <gtest/gtest.h>

namespace dittaro {
namespace {

// A sign starts each token and anything else separates them. In the third case the unsigned "3"
// and the bare "+" at the end give nothing.
TEST(TimingText, ParsesSignedTokens) {
    EXPECT_EQ(parseTimingText("-1000+100-100+300-500"),
              (std::vector<int>{-1000, 100, -100, 300, -500}));
    EXPECT_EQ(parseTimingText("-1500 +100 -700"), (std::vector<int>{-1500, 100, -700}));
    EXPECT_EQ(parseTimingText("x+1y-2 3 +"), (std::vector<int>{1, -2}));
    EXPECT_TRUE(parseTimingText("").empty());
}

// A magnitude beyond int's range clamps to INT_MAX, and the negative side clamps to -INT_MAX
// rather than INT_MIN, so both signs share one magnitude.
TEST(TimingText, HugeTokensSaturate) {
    EXPECT_EQ(parseTimingText("+99999999999-99999999999"), (std::vector<int>{INT_MAX, -INT_MAX}));
}

// The total adds magnitudes whatever their sign: 1000+100+100+300+500 = 2000. Joining puts one
// space between the entries, and an empty list joins to empty text.
TEST(TimingText, TotalIsTheSumOfMagnitudes) {
    EXPECT_EQ(timingTextTotalMs("-1000+100-100+300-500"), 2000);
    EXPECT_EQ(joinTimingList({"-1500", "+100"}), "-1500 +100");
    EXPECT_EQ(joinTimingList({}), "");
}

// Below one second, including 500 ms and zero, the text is empty. Both 1500 and 2500 give 2
// seconds, and 59999 rounds to 60 seconds, which carries into the minute.
TEST(DurationText, RoundsToWholeSeconds) {
    const struct {
        long long ms;
        const char* text;
    } cases[] = {
        {125400, "2 Min 5 Sek"},
        {400, ""},
        {500, ""},
        {1500, "0 Min 2 Sek"},
        {2500, "0 Min 2 Sek"},
        {59999, "1 Min 0 Sek"},
        {0, ""},
        {3600000, "60 Min 0 Sek"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(durationText(c.ms), c.text) << c.ms;
    }
}

// The cases read the factor in tenths. 65000 ms at 10 stays 65 s, at 5 becomes 130 s, and at 15
// becomes 43.3, shown as 43 s. Unlike durationText, 499 and 400 still show "0 Min 0 Sek", and 500
// rounds up to 1 s.
TEST(ScaledDurationText, DividesBySpeedFactorAndRoundsUpFromHalfASecond) {
    const struct {
        long long ms;
        int factor;
        const char* text;
    } cases[] = {
        {65000, 10, "1 Min 5 Sek"},    {65000, 5, "2 Min 10 Sek"}, {65000, 15, "0 Min 43 Sek"},
        {400, 10, "0 Min 0 Sek"},      {499, 10, "0 Min 0 Sek"},   {500, 10, "0 Min 1 Sek"},
        {3600000, 10, "60 Min 0 Sek"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(scaledDurationText(c.ms, c.factor), c.text) << c.ms << " at " << c.factor;
    }
}

} // namespace
} // namespace dittaro
