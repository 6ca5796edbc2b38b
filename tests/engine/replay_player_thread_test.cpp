// SPDX-License-Identifier: GPL-3.0-or-later
// The replay with its real threads: the audio library's paced null device pulls the sound,
// the timer thread keys the line, this thread plays the window and restarts, pauses and
// stops while both run. Only outcomes are checked, no timing.

#include "../platform/audio_test_support.h"
#include "engine/playback_sequence.h"
#include "engine/replay_player.h"
#include "platform/audio/audio_library.h"
#include "platform/timers/steady_timer_service.h"
#include "player_test_support.h"

#include <atomic>
#include <gtest/gtest.h>

namespace dittaro {
namespace {

using testing::PostQueue;

class ReplayPlayerThreadTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(library.load(std::filesystem::path(DITTARO_BINARY_DIR) / "dist"))
            << library.error();
        ASSERT_TRUE(library.init());
        player = std::make_unique<ReplayPlayer>(library, timers, sound,
                                                ReplayHooks{[this](bool high) {
                                                                rtsChanges.fetch_add(1);
                                                                rtsHigh.store(high);
                                                            },
                                                            [this] { ++ended; }, [](int, int) {}},
                                                queue.poster());
    }
    void TearDown() override { player.reset(); }

    bool serveUntil(const std::function<bool()>& done) {
        return testing::waitUntil([&] {
            queue.drain();
            return done();
        });
    }

    AudioLibrary library;
    SteadyTimerService timers;
    SoundSettings sound;
    PostQueue queue;
    std::atomic<int> rtsChanges{0};
    std::atomic<bool> rtsHigh{false};
    int ended = 0;
    std::unique_ptr<ReplayPlayer> player;
};

TEST_F(ReplayPlayerThreadTest, PlaysToTheEndWithTheLineLowAtLast) {
    player->start(*replayFromTimingText("-100+60-60+180-100", 15));
    ASSERT_TRUE(serveUntil([&] { return ended == 2; }));
    EXPECT_FALSE(player->playing());
    EXPECT_FALSE(rtsHigh.load());
    EXPECT_GE(rtsChanges.load(), 5);
}

TEST_F(ReplayPlayerThreadTest, RestartPauseAndStopWhileItPlays) {
    const std::string text = "-100+300-100+300-100+300-100";
    player->start(*replayFromTimingText(text, 10));
    ASSERT_TRUE(serveUntil([&] { return rtsHigh.load(); }));
    // A new start replaces the replay; the ends of the one before are dropped.
    player->start(*replayFromTimingText(text, 10));
    ASSERT_TRUE(serveUntil([&] { return rtsHigh.load(); }));
    EXPECT_TRUE(player->togglePause());
    EXPECT_FALSE(rtsHigh.load());
    EXPECT_FALSE(player->togglePause());
    player->stop();
    EXPECT_FALSE(rtsHigh.load());
    ASSERT_TRUE(serveUntil([&] { return ended == 1; }));
    EXPECT_FALSE(player->playing());
    // Destroyed while a replay runs.
    player->start(*replayFromTimingText(text, 5));
}

} // namespace
} // namespace dittaro
