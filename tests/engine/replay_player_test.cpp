// SPDX-License-Identifier: GPL-3.0-or-later
// The replay of the keying tab: the sound at the speed factor and the RTS line that follows
// the scaled element array a millisecond at a time, on the manual clock and a fake output.

#include "engine/playback_sequence.h"
#include "engine/replay_player.h"
#include "player_test_support.h"

#include <gtest/gtest.h>

namespace dittaro {
namespace {

using testing::FakeAudioOutput;
using testing::PostQueue;
using testing::RigAudio;

struct ReplayRig {
    RigAudio audio;
    ManualTimerService timers;
    SoundSettings sound;
    PostQueue queue;
    std::vector<std::pair<long long, bool>> rts; // clock ms, level
    int ended = 0;
    std::vector<std::int16_t> out;
    ReplayPlayer player{audio, timers, sound,
                        ReplayHooks{[this](bool high) { rts.emplace_back(timers.nowMs(), high); },
                                    [this] { ++ended; }, nullptr},
                        queue.poster()};

    bool streamPlaying() const {
        return !audio.streams.empty() &&
               audio.streams.rbegin()->second.state == FakeAudioOutput::State::Playing;
    }
    void run(int ms) {
        for (int i = 0; i < ms; ++i) {
            if (streamPlaying()) {
                const auto block = audio.pull(audio.last(), 8);
                out.insert(out.end(), block.begin(), block.end());
            }
            timers.advance(1);
            queue.drain();
        }
    }
    // The RTS levels as (level, ms it was held) after the first report, changes only.
    std::vector<std::pair<bool, long long>> rtsSpans() const {
        std::vector<std::pair<bool, long long>> spans;
        for (std::size_t i = 1; i < rts.size(); ++i) {
            if (rts[i].second != rts[i - 1].second || i + 1 == rts.size()) {
                spans.emplace_back(rts[i - 1].second, rts[i].first - rts[i - 1].first);
            }
        }
        return spans;
    }
    // Lengths in samples of the sound's tones (runs of non-zero samples, zero crossings
    // bridged).
    std::vector<std::size_t> toneLengths() const {
        std::vector<std::size_t> tones;
        std::size_t i = 0;
        while (i < out.size()) {
            while (i < out.size() && out[i] == 0) {
                ++i;
            }
            if (i == out.size()) {
                break;
            }
            const std::size_t start = i;
            std::size_t last = i;
            while (i < out.size() && i - last <= 20) {
                if (out[i] != 0) {
                    last = i;
                }
                ++i;
            }
            tones.push_back(last + 1 - start);
            i = last + 1;
        }
        return tones;
    }
};

TEST(ReplayPlayer, RtsFollowsTheScaledMillisecondsAtEveryFactor) {
    const struct {
        int factor;
        std::vector<std::pair<bool, long long>> spans;
    } cases[] = {
        // Every duration doubled: -400 +120 -120 +360 -400.
        {5, {{false, 401}, {true, 120}, {false, 120}, {true, 360}, {false, 400}}},
        // At 150 %: ms x 10 div 15, so 200 -> 133, 60 -> 40, 180 -> 120.
        {15, {{false, 134}, {true, 40}, {false, 40}, {true, 120}, {false, 133}}},
    };
    for (const auto& c : cases) {
        ReplayRig rig;
        rig.player.start(*replayFromTimingText("-200+60-60+180-200", c.factor));
        rig.run(3000);
        EXPECT_EQ(rig.rtsSpans(), c.spans) << c.factor;
        // Both the sound and the line report their end.
        EXPECT_EQ(rig.ended, 2) << c.factor;
        EXPECT_FALSE(rig.player.playing());
        const std::vector<std::size_t> tones = rig.toneLengths();
        ASSERT_EQ(tones.size(), 2u) << c.factor;
        // The tone lasts its samples plus the ramp's fade.
        EXPECT_NEAR(static_cast<double>(tones[0]), c.spans[1].second * 8.0, 48) << c.factor;
        EXPECT_NEAR(static_cast<double>(tones[1]), c.spans[3].second * 8.0, 48) << c.factor;
    }
}

TEST(ReplayPlayer, PauseHoldsSoundAndLineAndStopEndsTheLineAtOnce) {
    ReplayRig rig;
    rig.player.start(*replayFromTimingText("-100+1000-100+100-100", 10));
    rig.run(300);
    ASSERT_TRUE(rig.rts.back().second);
    EXPECT_TRUE(rig.player.togglePause());
    EXPECT_FALSE(rig.rts.back().second); // low at once
    EXPECT_EQ(rig.audio.streams.rbegin()->second.state, FakeAudioOutput::State::Paused);
    const std::size_t reports = rig.rts.size();
    rig.run(2000);
    EXPECT_EQ(rig.rts.size(), reports);
    EXPECT_FALSE(rig.player.togglePause());
    rig.run(100);
    rig.player.stop();
    EXPECT_FALSE(rig.rts.back().second);
    const std::size_t afterStop = rig.rts.size();
    // The sound plays its dash to the end and stops in the silence after it.
    rig.run(1500);
    EXPECT_EQ(rig.rts.size(), afterStop);
    EXPECT_EQ(rig.ended, 1);
    EXPECT_FALSE(rig.player.playing());
    EXPECT_EQ(rig.toneLengths().size(), 1u);
}

TEST(ReplayPlayer, WithoutASoundDeviceTheLineAloneEndsTheReplay) {
    ReplayRig rig;
    rig.audio.deviceMissing = true;
    rig.player.start(*replayFromTimingText("-200+60-60+180-200", 10));
    rig.run(300);
    EXPECT_EQ(rig.ended, 0) << "the line still runs";
    EXPECT_TRUE(rig.player.playing());
    rig.run(500);
    EXPECT_EQ(rig.ended, 1);
    EXPECT_FALSE(rig.player.playing());
    EXPECT_EQ(rig.rtsSpans(),
              (std::vector<std::pair<bool, long long>>{
                  {false, 201}, {true, 60}, {false, 60}, {true, 180}, {false, 200}}));
}

TEST(ReplayPlayer, ScalingCapsWhatOneTokenCanMean) {
    const auto sequence = replayFromTimingText("-200+99999999999-200", 5);
    ASSERT_TRUE(sequence);
    EXPECT_EQ(sequence->ms, (std::vector<int>{-400, 2 * kLongestElementMs, -400}));
    EXPECT_EQ(sequence->samples[1], 2 * kLongestElementMs * 8);
    EXPECT_FALSE(replayFromTimingText("no tokens", 10));
    // Played at normal speed too, and counted so in the duration.
    EXPECT_EQ(sequenceFromTimingText("-200+99999999999-200").samples[1], kLongestElementMs * 8);
    EXPECT_EQ(playedTotalMs("-200+99999999999-200 -60000"), 400 + kLongestElementMs + 60000);
    EXPECT_FALSE(replayFromLists({"-1000", "+100"}, {-8000, 800}, 10));
    const auto lists = replayFromLists({"-1000", "+100", "-500"}, {-8000, 800, -4000}, 15);
    ASSERT_TRUE(lists);
    EXPECT_EQ(lists->ms, (std::vector<int>{-667, 67, -333}));
    EXPECT_EQ(lists->samples, (std::vector<int>{-5333, 533, -2667}));
}

} // namespace
} // namespace dittaro
