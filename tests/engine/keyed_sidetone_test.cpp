// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/fake_audio_output.h"
#include "engine/keyed_sidetone.h"
#include "support/tone_spans.h"

#include <gtest/gtest.h>
#include <random>

namespace dittaro {
namespace {

constexpr long long kMs = 1'000'000;

// A device that pulls buffers of `bufferMs` at their real-time pace with jitter; the key
// events are told the sidetone at their time, or a little after it as a timer thread would.
// While the sidetone's stream rests the device plays silence in its place.
struct JitteryDevice {
    testing::FakeAudioOutput audio;
    SoundSettings sound;
    long long nowNs = 0;
    KeyedSidetone sidetone{audio, sound, [this] { return nowNs; }};
    std::vector<std::int16_t> heard;
    long long deviceNs = 0; // where the next run goes on
    // At least 0: the device tells when each buffer is heard, this long after its schedule.
    int heardAfterMs = -1;

    // Runs to `untilMs`, delivering each (time, on) event when the clock passes it.
    // A stall: from `stallFromMs` the device asks for nothing for `stallMs`, then goes on at
    // its pace from where it was, as a device does after an underrun.
    // From `smallerFromMs` on the device asks for buffers of `smallerBufferMs` instead.
    void run(const std::vector<std::pair<long long, bool>>& events, int bufferMs, int jitterMs,
             long long untilMs, long long stallFromMs = -1, long long stallMs = 0,
             long long smallerFromMs = -1, int smallerBufferMs = 0) {
        std::mt19937 random(7);
        std::uniform_int_distribution<int> jitter(0, jitterMs * 1000);
        std::size_t next = 0;
        const auto deliverUpTo = [&](long long ns) {
            for (; next < events.size() && events[next].first * kMs <= ns; ++next) {
                const long long at = events[next].first * kMs;
                events[next].second ? sidetone.toneOn(at) : sidetone.toneOff(at);
            }
        };
        for (; deviceNs < untilMs * kMs; deviceNs += bufferMs * kMs) {
            const long long t = deviceNs;
            if (smallerFromMs >= 0 && t >= smallerFromMs * kMs) {
                bufferMs = smallerBufferMs;
            }
            if (t >= stallFromMs * kMs && t < (stallFromMs + stallMs) * kMs) {
                continue;
            }
            const long long call = t + jitter(random) * 1000LL;
            // Every event due by the time of the callback has arrived, up to 0.3 ms late.
            deliverUpTo(call - 300'000);
            nowNs = call;
            if (heardAfterMs >= 0) {
                audio.heardNs = t + heardAfterMs * kMs;
            }
            auto block = audio.pull(1, static_cast<std::size_t>(bufferMs) * 8);
            block.resize(static_cast<std::size_t>(bufferMs) * 8);
            heard.insert(heard.end(), block.begin(), block.end());
        }
    }
};

TEST(KeyedSidetone, ElementsSoundTheirLengthWhateverTheBuffers) {
    const struct { int bufferMs, jitterMs; } devices[] = {{1, 0}, {5, 2}, {10, 4}, {20, 3}};
    // Dots and dashes of 100 BpM, and a straight key's odd lengths.
    const std::vector<std::pair<long long, long long>> tones = {
        {100, 160}, {220, 400}, {460, 520}, {580, 760}, {1000, 1047}, {1300, 1511}};
    for (const auto& d : devices) {
        JitteryDevice device;
        device.sound.volume = 20;
        ASSERT_TRUE(device.sidetone.prepare());
        device.sidetone.activate();
        std::vector<std::pair<long long, bool>> events;
        for (const auto& [on, off] : tones) {
            events.emplace_back(on, true);
            events.emplace_back(off, false);
        }
        device.run(events, d.bufferMs, d.jitterMs, 2000);
        const auto spans = dittaro::test::toneSpans(device.heard, 20 * 1000);
        ASSERT_EQ(spans.size(), tones.size()) << d.bufferMs;
        const long latency = spans[0].first - tones[0].first * 8;
        EXPECT_GE(latency, 0) << d.bufferMs;
        for (std::size_t i = 0; i < tones.size(); ++i) {
            // Within 1 ms, and all at one latency.
            EXPECT_NEAR(spans[i].second - spans[i].first, (tones[i].second - tones[i].first) * 8, 8)
                << d.bufferMs << " buffer, tone " << i;
            EXPECT_NEAR(spans[i].first - tones[i].first * 8, latency, 8) << d.bufferMs;
        }
    }
}

// After a device stalled, tones keyed once it runs again sound at the usual latency and
// length instead of waiting as long as the stall lasted.
TEST(KeyedSidetone, ADeviceThatStalledIsFollowedAtOnce) {
    JitteryDevice device;
    device.sound.volume = 20;
    ASSERT_TRUE(device.sidetone.prepare());
    device.sidetone.activate();
    device.run({{100, true}, {160, false}, {2500, true}, {2560, false}}, 5, 2, 3000, 300, 2000);
    const auto spans = dittaro::test::toneSpans(device.heard, 20 * 1000);
    ASSERT_EQ(spans.size(), 2U);
    const long latency = spans[0].first - 100 * 8;
    // 2000 ms of samples were never asked for.
    EXPECT_NEAR(spans[1].first - (2500 - 2000) * 8, latency, 8);
    EXPECT_NEAR(spans[1].second - spans[1].first, 60 * 8, 8);
}

// A device whose period shrinks while the operator keys on (the graph granted the small period
// again): every element keeps its length, no gap loses more than an eighth, and within a few
// gaps the latency is the small period's.
TEST(KeyedSidetone, FollowsAShrinkingPeriodWithinAFewGaps) {
    JitteryDevice device;
    device.sound.volume = 20;
    ASSERT_TRUE(device.sidetone.prepare());
    device.sidetone.activate();
    // Dots of 200 BpM, 30 ms on and 30 ms off, from before the change to well after it.
    std::vector<std::pair<long long, bool>> events;
    for (long long at = 500; at < 2500; at += 60) {
        events.emplace_back(at, true);
        events.emplace_back(at + 30, false);
    }
    device.run(events, 20, 0, 3000, -1, 0, 1000, 1);
    const auto spans = dittaro::test::toneSpans(device.heard, 20 * 1000);
    ASSERT_EQ(spans.size(), events.size() / 2);
    for (std::size_t i = 0; i < spans.size(); ++i) {
        EXPECT_NEAR(spans[i].second - spans[i].first, 30 * 8, 8) << "tone " << i;
        if (i > 0) {
            EXPECT_GE(spans[i].first - spans[i - 1].second, 30 * 8 * 7 / 8 - 8) << "gap " << i;
        }
    }
    // To the half-amplitude point: the buffer, the margin and half the 5 ms ramp.
    const long firstLatency = spans.front().first - events.front().first * 8;
    const long lastLatency = spans.back().first - events[events.size() - 2].first * 8;
    EXPECT_GT(firstLatency, (20 + 2) * 8) << "a 20 ms buffer's latency";
    EXPECT_LT(lastLatency, (1 + 1 + 3) * 8) << "a 1 ms buffer's latency";
}

// After a second without keying the stream rests, so that an idle device need not run for
// it; the next element wakes it and sounds its length, whatever the device's buffers.
TEST(KeyedSidetone, RestsWhileNotKeyedAndTheNextElementWakesIt) {
    const struct { int bufferMs, jitterMs; } devices[] = {{1, 0}, {5, 2}, {10, 4}, {20, 3}};
    const std::vector<std::pair<long long, long long>> tones = {
        {3000, 3060}, {3120, 3300}, {3360, 3420}};
    for (const auto& d : devices) {
        JitteryDevice device;
        device.sound.volume = 20;
        ASSERT_TRUE(device.sidetone.prepare());
        device.sidetone.activate();
        device.run({{100, true}, {160, false}}, d.bufferMs, d.jitterMs, 1000);
        EXPECT_FALSE(device.sidetone.resting()) << d.bufferMs << ": a second not yet over";
        device.run({}, d.bufferMs, d.jitterMs, 2900);
        EXPECT_TRUE(device.sidetone.resting()) << d.bufferMs;
        EXPECT_EQ(device.audio.streams.at(1).state, testing::FakeAudioOutput::State::Paused);
        std::vector<std::pair<long long, bool>> events;
        for (const auto& [on, off] : tones) {
            events.emplace_back(on, true);
            events.emplace_back(off, false);
        }
        device.run(events, d.bufferMs, d.jitterMs, 4000);
        const auto spans = dittaro::test::toneSpans(device.heard, 20 * 1000);
        ASSERT_EQ(spans.size(), tones.size() + 1) << d.bufferMs;
        const long awake = spans[0].first - 100 * 8;
        const long woken = spans[1].first - tones[0].first * 8;
        // Woken, the device goes on a buffer later and the clock a latency later at most.
        EXPECT_GE(woken, awake) << d.bufferMs;
        EXPECT_LE(woken - awake, (2 * d.bufferMs + 3) * 8) << d.bufferMs;
        for (std::size_t i = 0; i < tones.size(); ++i) {
            const auto& heard = spans[i + 1];
            EXPECT_NEAR(heard.second - heard.first, (tones[i].second - tones[i].first) * 8, 8)
                << d.bufferMs << " buffer, tone " << i;
            EXPECT_NEAR(heard.first - tones[i].first * 8, woken, 8) << d.bufferMs;
        }
        EXPECT_NEAR(spans[2].first - spans[1].second, 60 * 8, 8) << d.bufferMs;
    }
}

// The device's period grew while the stream rested (a sound server relaxing it after a long
// silence): the elements that wake the stream wait for the longer latency instead of losing
// their beginning.
TEST(KeyedSidetone, ElementsWakingTheStreamKeepTheirLengthWhenTheDeviceSlowedMeanwhile) {
    JitteryDevice device;
    device.sound.volume = 20;
    ASSERT_TRUE(device.sidetone.prepare());
    device.sidetone.activate();
    device.run({{100, true}, {160, false}}, 1, 0, 2900);
    ASSERT_TRUE(device.sidetone.resting());
    device.run({{3000, true}, {3060, false}, {3120, true}, {3300, false}}, 20, 2, 4000);
    const auto spans = dittaro::test::toneSpans(device.heard, 20 * 1000);
    ASSERT_EQ(spans.size(), 3U);
    EXPECT_NEAR(spans[1].second - spans[1].first, 60 * 8, 8);
    EXPECT_NEAR(spans[2].first - spans[1].second, 60 * 8, 8);
    EXPECT_NEAR(spans[2].second - spans[2].first, 180 * 8, 8);
}

// A device that tells when its buffers are heard, and wakes late after a rest (its graph ran
// for another client, whose next cycle came first): the element that woke the stream is not
// cut short, nor is the one after it.
TEST(KeyedSidetone, AnElementWakingADeviceThatTellsItsTimesLateKeepsItsLength) {
    JitteryDevice device;
    device.sound.volume = 20;
    device.heardAfterMs = 5;
    ASSERT_TRUE(device.sidetone.prepare());
    device.sidetone.activate();
    device.run({{100, true}, {160, false}}, 5, 0, 2900);
    ASSERT_TRUE(device.sidetone.resting());
    // The dot at 3000 ms wakes the stream; the device's next buffer comes at 3020 ms.
    device.run({{3000, true}, {3060, false}, {3120, true}, {3300, false}}, 5, 0, 4000, 2900, 120);
    const auto spans = dittaro::test::toneSpans(device.heard, 20 * 1000);
    ASSERT_EQ(spans.size(), 3U);
    EXPECT_NEAR(spans[1].second - spans[1].first, 60 * 8, 8);
    EXPECT_NEAR(spans[2].second - spans[2].first, 180 * 8, 8);
}

TEST(KeyedSidetone, SilentUntilKeyedAndAfterDeactivation) {
    JitteryDevice device;
    ASSERT_TRUE(device.sidetone.prepare());
    device.sidetone.activate();
    device.run({}, 5, 0, 200);
    EXPECT_TRUE(std::all_of(device.heard.begin(), device.heard.end(),
                            [](std::int16_t s) { return s == 0; }));
    device.sidetone.toneOn(device.nowNs);
    device.sidetone.deactivate();
    EXPECT_FALSE(device.audio.isActive(1));
    EXPECT_FALSE(device.sidetone.active());
}

TEST(KeyedSidetone, StartsAndEndsWithoutAClick) {
    JitteryDevice device;
    device.sound.volume = 20;
    ASSERT_TRUE(device.sidetone.prepare());
    device.sidetone.activate();
    device.run({{50, true}, {150, false}}, 5, 0, 300);
    // No step between neighbouring samples is larger than the full tone makes.
    int largest = 0;
    for (std::size_t i = 1; i < device.heard.size(); ++i) {
        largest = std::max(largest, std::abs(device.heard[i] - device.heard[i - 1]));
    }
    const int fullStep = static_cast<int>(20 * 1000 * 2 * 3.1416 * 800 / 8000) + 1;
    EXPECT_LE(largest, fullStep);
    EXPECT_EQ(device.heard.front(), 0);
    EXPECT_EQ(device.heard.back(), 0);
}

} // namespace
} // namespace dittaro
