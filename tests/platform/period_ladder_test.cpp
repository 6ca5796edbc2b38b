// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audio/period_ladder.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace dittaro::audio {
namespace {

// Each step is one second: the gaps of that second, or -1 for a pause of the small period.
struct Case {
    const char* name;
    std::vector<int> gapsPerSecond;
    std::vector<int> periodsAfterEachSecond;
};

class PeriodLadderTest : public testing::TestWithParam<Case> {};

TEST_P(PeriodLadderTest, GrowsOnlyWhileTheDeviceKeepsMissingOurSamples) {
    const Case& c = GetParam();
    PeriodLadder ladder(64, 512);
    int total = 1000; // the device counted gaps before the operator started keying
    ladder.observe(total);
    std::vector<int> periods;
    for (const int gaps : c.gapsPerSecond) {
        if (gaps < 0) {
            total += 7; // whatever happens meanwhile is not held against the small period
            ladder.pause(total);
        } else {
            total += gaps;
            ladder.observe(total);
        }
        periods.push_back(ladder.period());
    }
    EXPECT_EQ(periods, c.periodsAfterEachSecond);
}

INSTANTIATE_TEST_SUITE_P(
    Seconds, PeriodLadderTest,
    testing::Values(
        Case{"Clean", {0, 0, 0, 0, 0, 0, 0}, {64, 64, 64, 64, 64, 64, 64}},
        Case{"OneGapASecondDoublesUpToTheCap",
             {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
             {64, 64, 64, 64, 128, 128, 128, 128, 128, 256, 256, 256, 256, 256, 512, 512}},
        Case{"AGapEveryOtherSecondIsBorne",
             {1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0},
             {64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64}},
        Case{"AStallOfManyGaps", {0, 6, 0}, {64, 128, 128}},
        Case{"APauseForgetsTheSecondsBefore", {2, 2, -1, 1, 0}, {64, 64, 64, 64, 64}},
        Case{"OnlyTheLastFiveSecondsCount", {4, 0, 0, 0, 0, 1, 0}, {64, 64, 64, 64, 64, 64, 64}}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

} // namespace
} // namespace dittaro::audio
