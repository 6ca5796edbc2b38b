// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audio/rest_watch.h"

#include <gtest/gtest.h>

namespace dittaro::audio {
namespace {

constexpr long long kMs = 1'000'000;

// Buffers of 2 ms; `playing` for the first `playingMs`, then quiet until `untilMs`. The times
// at which a rest was due.
std::vector<long long> restsDue(RestWatch& watch, long long fromMs, long long playingMs,
                                long long untilMs) {
    std::vector<long long> due;
    for (long long t = fromMs; t < untilMs; t += 2) {
        if (watch.restDue(t < playingMs, t * kMs)) {
            due.push_back(t);
        }
    }
    return due;
}

// Due after each quiet stretch, and every second while the stream stays awake.
TEST(RestWatch, ARestIsDueAfterEachQuietStretchAndAgainWhileItLasts) {
    RestWatch watch;
    EXPECT_EQ(restsDue(watch, 0, 0, 500), std::vector<long long>{100}) << "quiet from the start";
    EXPECT_EQ(restsDue(watch, 500, 0, 2200), (std::vector<long long>{1100, 2100}));
    // A playback: due again once it has ended and the quiet lasted.
    EXPECT_EQ(restsDue(watch, 2500, 2700, 3000), std::vector<long long>{2800});
    // Playbacks that follow each other closely: no rest in between.
    EXPECT_TRUE(restsDue(watch, 3000, 3050, 3100).empty());
    EXPECT_TRUE(restsDue(watch, 3100, 3150, 3200).empty());
    EXPECT_EQ(restsDue(watch, 3200, 0, 3300), std::vector<long long>{3250});
}

// The time from a wake to the stream's first cycle: within a few milliseconds the graph woke
// for it; later, another client kept it running at its own, longer period.
TEST(RestWatch, TheFirstCycleAfterAWakeTellsWhetherTheGraphIsShared) {
    const struct {
        const char* name;
        long long wakeMs;
        bool shared;
    } cases[] = {
        {"the graph woke for the stream", 4, false},
        {"just as slow as a first element may be", 8, false},
        {"another client's next cycle", 15, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RestWatch watch;
        EXPECT_FALSE(watch.cycle(0)) << "no wake yet";
        watch.woke(1000 * kMs);
        EXPECT_TRUE(watch.cycle((1000 + c.wakeMs) * kMs));
        EXPECT_EQ(watch.graphShared(), c.shared);
        EXPECT_FALSE(watch.cycle(2000 * kMs)) << "only the first cycle after the wake counts";
        EXPECT_EQ(watch.graphShared(), c.shared);
    }
}

// After a wake the quiet counts afresh.
TEST(RestWatch, AWakeStartsTheQuietAfresh) {
    RestWatch watch;
    ASSERT_EQ(restsDue(watch, 0, 0, 200), std::vector<long long>{100});
    watch.woke(250 * kMs);
    ASSERT_TRUE(watch.cycle(254 * kMs));
    EXPECT_EQ(restsDue(watch, 300, 0, 500), std::vector<long long>{400});
}

} // namespace
} // namespace dittaro::audio
