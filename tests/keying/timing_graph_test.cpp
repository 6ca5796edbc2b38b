// SPDX-License-Identifier: GPL-3.0-or-later
#include "keying/timing_graph.h"

#include <gtest/gtest.h>

namespace dittaro {
namespace {

// At speed 100 the cases scale 60 ms to 24, so 0.4 per ms, but keep the size between 2 and 98.
// Pauses are negative. From 125 ms up a pause counts as a boundary, and the long ones (600 and
// 3000) draw nothing.
TEST(TimingGraph, MarksAndPausesScaleToTheDecoderSpeed) {
    const struct {
        int ms;
        bool mark;
        int value;
        bool boundary;
    } cases[] = {
        {60, true, 24, false},    {180, true, 72, false},  {300, true, 98, false},
        {1, true, 2, false},      {60, false, -24, false}, {4, false, -2, false},
        {120, false, -48, false}, {125, false, -50, true}, {245, false, -98, true},
        {600, false, 0, true},    {3000, false, 0, true},
    };
    for (const auto& c : cases) {
        TimingGraph graph;
        if (c.mark) {
            graph.markEnded(c.ms, 100);
        } else {
            graph.pauseEnded(c.ms, 100);
        }
        // A mark goes into slot 2 (slot 1 waits for the pause before it), a pause into slot 1.
        const GraphSlot slot = graph.slot(c.mark ? 2 : 1);
        EXPECT_EQ(slot.value, c.value) << c.ms;
        EXPECT_EQ(slot.boundary, c.boundary) << c.ms;
    }
}

// The leading boundary pause stays colour 0. The character after it takes colour 1, and the
// letter-gap pause at slot 5 still belongs to it. The next character switches back to 0.
TEST(TimingGraph, CharactersAlternateTheirColourAtEachLongPause) {
    TimingGraph graph;
    graph.pauseEnded(2000, 100); // slot 1: leading pause, a boundary
    graph.markEnded(60, 100);    // slot 2
    graph.pauseEnded(60, 100);   // slot 3
    graph.markEnded(180, 100);   // slot 4
    graph.pauseEnded(180, 100);  // slot 5: letter gap
    graph.markEnded(60, 100);    // slot 6
    EXPECT_EQ(graph.slot(1).colour, 0);
    EXPECT_EQ(graph.slot(2).colour, 1);
    EXPECT_EQ(graph.slot(3).colour, 1);
    EXPECT_EQ(graph.slot(4).colour, 1);
    EXPECT_EQ(graph.slot(5).colour, 1);
    EXPECT_TRUE(graph.slot(5).boundary);
    EXPECT_EQ(graph.slot(6).colour, 0);
    // length() is one past the last filled slot: six slots give 7.
    EXPECT_EQ(graph.length(), 7);
}

// Each pair of calls fills two slots. The 16th mark fills slot 32 and makes the length 33, one
// more than the 32 slots shown, and that is the first time markEnded returns true. 600 pairs would
// need 1201 slots, so the length stops at 999.
TEST(TimingGraph, GrowthStopsAt999AndReportsWhenLongerThanShown) {
    TimingGraph graph;
    int grownFrom = 0;
    for (int i = 0; i < 600; ++i) {
        graph.pauseEnded(60, 100);
        if (graph.markEnded(60, 100) && grownFrom == 0) {
            grownFrom = graph.length();
        }
    }
    EXPECT_EQ(grownFrom, 33);
    EXPECT_EQ(graph.length(), 999);
    EXPECT_EQ(graph.slot(998).value, 24);
    graph.pauseEnded(60, 100);
    EXPECT_EQ(graph.slot(999).value, -24);
    EXPECT_FALSE(graph.markEnded(60, 100));
    EXPECT_EQ(graph.length(), 999);

    // clearShown empties only the slots on screen: slot 32 drops to 0 and the length returns to 1,
    // while slot 33 keeps its -24 until clearAll.
    graph.clearShown();
    EXPECT_EQ(graph.length(), 1);
    EXPECT_EQ(graph.slot(32).value, 0);
    EXPECT_EQ(graph.slot(33).value, -24);
    graph.clearAll();
    EXPECT_EQ(graph.slot(33).value, 0);
}

TEST(TimingGraph, BarsHaveTheirGeometryAndColours) {
    TimingGraph graph;
    graph.pauseEnded(60, 100);  // slot 1, group 0
    graph.markEnded(60, 100);   // slot 2
    graph.pauseEnded(600, 100); // slot 3: empty, boundary
    graph.markEnded(180, 100);  // slot 4, group 1
    graph.pauseEnded(180, 100); // slot 5: boundary, drawn
    // Slot 3 is an empty pause and gets no bar, so five slots give four bars.
    const std::vector<GraphBar> bars = graphBars(graph.shown(32), 300, 200);
    ASSERT_EQ(bars.size(), 4u);
    // Slot 1 is the first of the 32 shown: x from 2W/100 to 5W/100, from the base line up.
    EXPECT_EQ(bars[0].rect.left, 6);
    EXPECT_EQ(bars[0].rect.right, 15);
    EXPECT_EQ(bars[0].rect.bottom, 197);
    EXPECT_EQ(bars[0].rect.top, 148);
    EXPECT_EQ(bars[0].pen, (Rgb{255, 102, 102}));
    EXPECT_EQ(bars[0].brush, (Rgb{255, 221, 221}));
    EXPECT_EQ(bars[1].rect.left, 15);
    EXPECT_EQ(bars[1].brush, (Rgb{255, 17, 17}));
    EXPECT_EQ(bars[2].rect.left, 33); // slot 4
    EXPECT_EQ(bars[2].rect.top, 52);
    EXPECT_EQ(bars[2].brush, (Rgb{51, 51, 255}));
    EXPECT_EQ(bars[3].pen, (Rgb{221, 221, 0}));
    EXPECT_EQ(bars[3].brush, (Rgb{255, 255, 187}));
    // Scrolled on, slot 5 becomes the first shown.
    EXPECT_EQ(graphBars(graph.shown(36), 300, 200).front().rect.left, 6);

    // The dot and dash lines sit at the tops of bars of 24 and 72: y 148 and 52.
    const std::array<GraphLine, 5> lines = graphLines(300, 200);
    EXPECT_EQ(lines[kDotLine].y, 148);
    EXPECT_EQ(lines[kDashLine].y, 52);
    EXPECT_EQ(lines[kDotLine].left, 6);
    EXPECT_EQ(lines[kDotLine].right, 294);
    // The dot lasts 6000 divided by the speed, so 60 gives 100 ms and 100 gives 60 ms. The dash is
    // three dots. The flag chooses between the German and the English words.
    EXPECT_EQ(dotLabel(60, true), "Punkt 100 ms");
    EXPECT_EQ(dashLabel(60, true), "Strich 300 ms");
    EXPECT_EQ(dotLabel(100, false), "Dot 60 ms");
    EXPECT_EQ(dashLabel(100, false), "Dash 180 ms");
}

} // namespace
} // namespace dittaro
