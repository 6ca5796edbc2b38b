// SPDX-License-Identifier: GPL-3.0-or-later
#include "keying/morse_speed_tracker.h"

#include <gtest/gtest.h>

namespace dittaro {
namespace {

// Lengths all of one class tell no speed: "5" (five dots) sounds exactly like "ttttt" three
// times as fast, and only a length of another class settles which it is.
TEST(MorseSpeedTracker, SettlesOnlyOnceLengthsOfTwoClassesAreHeard) {
    const struct {
        const char* name;
        double dashMs;
        bool settled;
    } cases[] = {{"five dots", 0, false}, {"and a dash", 400, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MorseSpeedTracker tracker;
        for (int i = 0; i < 6; ++i) {
            tracker.addMark(133);
            tracker.addPause(133);
        }
        if (c.dashMs > 0) {
            tracker.addMark(c.dashMs);
        }
        EXPECT_EQ(tracker.settled(), c.settled);
        if (c.settled) {
            EXPECT_NEAR(tracker.dotMs(), 133, 10);
            EXPECT_LT(tracker.fitMiss(), 0.01);
        }
    }
}

// Lengths scattered as noise makes them fit no speed closely.
TEST(MorseSpeedTracker, TellsHowCloselyTheLengthsFit) {
    MorseSpeedTracker steady;
    MorseSpeedTracker scattered;
    const double lengths[] = {60, 180, 60, 60, 180, 180, 60, 60};
    const double noisy[] = {35, 110, 75, 20, 260, 140, 48, 95};
    for (std::size_t i = 0; i < std::size(lengths); ++i) {
        steady.addMark(lengths[i]);
        steady.addPause(60);
        scattered.addMark(noisy[i]);
        scattered.addPause(noisy[(i + 3) % std::size(noisy)]);
    }
    EXPECT_LT(steady.fitMiss(), 0.01);
    EXPECT_GT(scattered.fitMiss(), 0.01);
}

} // namespace
} // namespace dittaro
