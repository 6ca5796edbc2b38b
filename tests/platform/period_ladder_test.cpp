// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audio/cycle_watch.h"
#include "platform/audio/period_ladder.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace dittaro::audio {
namespace {

// Each step is one second: the misses of that second, or -1 for a second without the small
// period.
struct Case {
    const char* name;
    std::vector<int> missesPerSecond;
    std::vector<int> periodsAfterEachSecond;
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

class PeriodLadderTest : public testing::TestWithParam<Case> {};

TEST_P(PeriodLadderTest, GrowsOnlyWhileTheDeviceKeepsMissingOurSamples) {
    const Case& c = GetParam();
    PeriodLadder ladder(64, 512);
    int total = 1000; // the device counted misses before the operator started keying
    ladder.observe(total);
    std::vector<int> periods;
    for (const int misses : c.missesPerSecond) {
        if (misses < 0) {
            total += 7; // whatever happens meanwhile is not held against the small period
            ladder.pause(total);
        } else {
            total += misses;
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

// The device as the graph's clock shows it, one cycle at a time, at 48 kHz; once a second of
// its clock the ladder looks at the misses, as the output does.
class SimulatedGraph {
public:
    static constexpr int kRate = 48000;

    struct Stretch {
        int seconds;
        bool tone;               // every buffer carries sound, else none
        int missesPerSecond = 0; // cycles the device goes on without our samples
        bool smallInUse = true;  // the small period is in use (the operator keys)
        int period = 0;          // the graph runs at this period, else at the ladder's
        int missAtCycle = -1;    // the first miss of each second at this cycle, else spread
        bool noBuffer = false;   // a miss leaves us without a buffer, else the clock jumps
    };

    explicit SimulatedGraph(PeriodLadder& ladder) : ladder_(ladder) {}

    void run(const Stretch& s) {
        for (int second = 0; second < s.seconds; ++second) {
            const int period = s.period > 0 ? s.period : ladder_.period();
            const int cycles = kRate / period;
            const int spacing = s.missesPerSecond > 0 ? cycles / s.missesPerSecond : cycles;
            const int first = s.missAtCycle >= 0 ? s.missAtCycle : spacing / 2;
            for (int cycle = 0; cycle < cycles; ++cycle) {
                const bool miss = s.missesPerSecond > 0 && cycle >= first &&
                                  (cycle - first) % spacing == 0 &&
                                  (cycle - first) / spacing < s.missesPerSecond;
                if (miss && !s.noBuffer) {
                    position_ += static_cast<std::uint64_t>(period); // a cycle without us
                }
                watch.cycle(position_, static_cast<std::uint64_t>(period));
                position_ += static_cast<std::uint64_t>(period);
                if (miss && s.noBuffer) {
                    watch.noBuffer();
                    continue;
                }
                watch.filled(s.tone);
            }
            if (s.smallInUse) {
                ladder_.observe(watch.audibleMisses());
            } else {
                ladder_.pause(watch.audibleMisses());
            }
        }
    }

    CycleWatch watch;

private:
    PeriodLadder& ladder_;
    std::uint64_t position_ = 1'000'000;
};

struct GraphCase {
    const char* name;
    std::vector<SimulatedGraph::Stretch> stretches;
    std::vector<int> periodsAfterEachStretch;
    int audibleMisses; // of all the misses, those held against the period
};

void PrintTo(const GraphCase& c, std::ostream* out) {
    *out << c.name;
}

class PeriodLadderOnAGraph : public testing::TestWithParam<GraphCase> {};

TEST_P(PeriodLadderOnAGraph, CountsOnlyMissesThatCutIntoATone) {
    const GraphCase& c = GetParam();
    PeriodLadder ladder(64, 256);
    SimulatedGraph graph(ladder);
    std::vector<int> periods;
    int misses = 0;
    for (const auto& stretch : c.stretches) {
        graph.run(stretch);
        periods.push_back(ladder.period());
        misses += stretch.seconds * stretch.missesPerSecond;
    }
    EXPECT_EQ(periods, c.periodsAfterEachStretch);
    EXPECT_EQ(graph.watch.audibleMisses(), c.audibleMisses);
    EXPECT_EQ(graph.watch.misses(), misses) << "every miss is an underrun";
}

using Stretch = SimulatedGraph::Stretch;

INSTANTIATE_TEST_SUITE_P(
    Cycles, PeriodLadderOnAGraph,
    testing::Values(
        GraphCase{"ClockJumpsWhileATonePlaysGrowThePeriod",
                  {{6, true, 1}, {5, true, 1}, {5, true, 0}},
                  {128, 256, 256},
                  11},
        GraphCase{
            "BuffersMissingWhileATonePlaysCountAlike", {{6, true, 1, true, 0, -1, true}}, {128}, 6},
        // A learner keys a letter, rests a few seconds (the sidetone silent, the machine
        // busy) and keys again: the rests raise nothing.
        GraphCase{"MissesInARestAreHeardByNobody",
                  {{1, true}, {3, false, 4}, {1, true}, {5, false, 4}, {1, true}, {2, false, 3}},
                  {64, 64, 64, 64, 64, 64},
                  0},
        // Waking from the waiting period to the small one (and a server that shifts the clock
        // as it changes the period) is no miss of ours.
        GraphCase{"MissesRightAfterAChangeOfPeriodSayNothing",
                  {{1, true, 1, true, 128, 1},
                   {1, true, 1, true, 64, 1},
                   {1, true, 1, true, 128, 1},
                   {1, true, 1, true, 64, 1},
                   {1, true, 1, true, 128, 1},
                   {1, true, 1, true, 64, 1}},
                  {64, 64, 64, 64, 64, 64},
                  0},
        GraphCase{"MissesWhileTheSmallPeriodIsNotInUseAreNotHeldAgainstIt",
                  {{10, true, 2, false}},
                  {64},
                  20},
        // Under load the ladder climbs; once the machine keeps up it comes back within a
        // minute, one step per half-minute.
        GraphCase{"AQuietStretchBringsItBackDown",
                  {{12, true, 2}, {29, true}, {1, true}, {30, false}, {30, false}},
                  {256, 256, 128, 64, 64},
                  24}),
    [](const testing::TestParamInfo<GraphCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace dittaro::audio
