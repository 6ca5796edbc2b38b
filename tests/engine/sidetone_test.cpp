// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/sequence_tone.h"
#include "engine/sidetone.h"
#include "fake_audio_output.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace dittaro {
namespace {

using testing::FakeAudioOutput;

// Fixture for Sidetone on a fake audio output. With pitch 2000, each sample moves the phase a
// quarter of the 8000-step period. With volume 3, the crest is 3000, so a started tone reads 0,
// 3000, 0, -3000 and repeats. Every test begins with a successful prepare.
class SidetoneTest : public ::testing::Test {
protected:
    void SetUp() override {
        settings.pitch = 2000; // a quarter period per sample: 0, crest, 0, trough
        settings.volume = 3;
        ASSERT_TRUE(sidetone.prepare());
    }
    // Gives the fake stream that was opened last. at() throws if no stream exists yet, so this
    // needs a prepare that opened one.
    FakeAudioOutput::Stream& stream() { return audio.streams.at(audio.last()); }

    FakeAudioOutput audio;
    SoundSettings settings;
    // Declared after audio and settings, so both are already built when the sidetone is
    // constructed with them.
    Sidetone sidetone{audio, settings};
};

// A second prepare with changed overtones must reuse the one stream and leave it stopped rather
// than open another.
TEST_F(SidetoneTest, PrepareLeavesOneStreamPlayedOnceAndStopped) {
    EXPECT_EQ(audio.streams.size(), 1u);
    EXPECT_EQ(stream().plays, 1);
    EXPECT_EQ(stream().state, FakeAudioOutput::State::Stopped);
    settings.overtones = true;
    ASSERT_TRUE(sidetone.prepare());
    EXPECT_EQ(audio.streams.size(), 1u) << "the stream lives until shut-down";
    EXPECT_EQ(stream().state, FakeAudioOutput::State::Stopped);
}

TEST_F(SidetoneTest, PrepareIsSilentEvenWhenTheDevicePullsAtOnce) {
    std::vector<std::int16_t> heard;
    // Makes the fake device pull 8 samples as soon as a stream is played. This is the case where
    // prepare must not leak sound.
    audio.afterPlay = [&](StreamHandle stream) {
        const auto block = audio.pull(stream, 8);
        heard.insert(heard.end(), block.begin(), block.end());
    };
    ASSERT_TRUE(sidetone.prepare());
    // The 8 samples pulled during prepare are all zero.
    ASSERT_EQ(heard.size(), 8u);
    EXPECT_EQ(heard, std::vector<std::int16_t>(8, 0));
    sidetone.start();
    EXPECT_EQ(heard.size(), 16u);
    // The second block starts at index 8. Index 9 is its second sample: phase 2000, the crest,
    // times volume 3.
    EXPECT_EQ(heard[9], 3000) << "a real start sounds from phase 0";
}

TEST_F(SidetoneTest, StartsHardAtPhaseZeroEveryTime) {
    const std::vector<std::int16_t> expected{0, 3000, 0, -3000, 0, 3000, 0};
    sidetone.start();
    // Seven samples step the phase by 2000 each: 0, crest, 0, trough and round again, each scaled
    // to ±3000.
    EXPECT_EQ(audio.pull(audio.last(), 7), expected);
    sidetone.start();
    EXPECT_EQ(audio.pull(audio.last(), 7), expected) << "a restart begins at phase 0 again";
    EXPECT_TRUE(sidetone.running());
    sidetone.stop();
    EXPECT_FALSE(sidetone.running());
    // A stopped sidetone gives no samples at all.
    EXPECT_TRUE(audio.pull(audio.last(), 7).empty());
}

TEST_F(SidetoneTest, PitchAndVolumeChangesAreHeardAtOnce) {
    sidetone.start();
    // After two samples, 0 and 3000, the phase stands at 4000.
    audio.pull(audio.last(), 2);
    settings.volume = 20;
    // The next two samples sit at phases 4000 and 6000, scaled by the new volume: 0 and -20000.
    EXPECT_EQ(audio.pull(audio.last(), 2), (std::vector<std::int16_t>{0, -20000}));
    settings.pitch = 4000; // half a period per sample, from phase 8000 = 0
    // From phase 8000, half-period steps land on 8000, 4000 and 8000 again, so every sample is 0.
    EXPECT_EQ(audio.pull(audio.last(), 3), (std::vector<std::int16_t>{0, 0, 0}));
}

TEST_F(SidetoneTest, NeverEndsAndFillsWholeSamplesOnly) {
    sidetone.start();
    std::int16_t buffer[4];
    // proc counts in bytes. 7 bytes hold only 3 whole 16-bit samples, so 6 come back, and 8 bytes
    // give 8. It never returns an end marker.
    EXPECT_EQ(stream().proc(audio.last(), buffer, 7, stream().user), 6u);
    EXPECT_EQ(stream().proc(audio.last(), buffer, 8, stream().user), 8u);
}

TEST_F(SidetoneTest, OvertonesFlattenTheCrestAfterPrepare) {
    settings.overtones = true;
    sidetone.prepare();
    const auto& table = sidetone.toneTable();
    // The table holds unit-volume values, so the crest is 1000. Overtones clip it to a flat top of
    // more than 100 equal entries.
    EXPECT_GT(std::count(table.begin(), table.end(), 1000.0), 100);
    EXPECT_EQ(*std::max_element(table.begin(), table.end()), 1000);
}

TEST(SidetoneWithoutDevice, PrepareFailsAndTheOtherCallsDoNothing) {
    FakeAudioOutput audio;
    audio.deviceMissing = true;
    SoundSettings settings;
    Sidetone sidetone(audio, settings);
    // Without a device, prepare fails. The later calls must not crash, and running stays false.
    EXPECT_FALSE(sidetone.prepare());
    sidetone.start();
    sidetone.stop();
    EXPECT_FALSE(sidetone.running());
    SoundTest test(sidetone);
    test.setTicked(true);
    // Even after setTicked(true), the sound test reports the tone controls as disabled.
    EXPECT_FALSE(test.toneControlsEnabled());
}

TEST_F(SidetoneTest, SoundTestRunsTheSidetoneAndLocksTheToneControls) {
    SoundTest test(sidetone);
    EXPECT_TRUE(test.toneControlsEnabled());
    test.setTicked(true);
    EXPECT_TRUE(sidetone.running());
    EXPECT_FALSE(test.toneControlsEnabled());
    // 4000 samples are asked for and all 4000 come back, because the sidetone never ends while
    // ticked.
    EXPECT_EQ(audio.pull(audio.last(), 4000).size(), 4000u) << "continuously";
    test.setTicked(false);
    EXPECT_FALSE(sidetone.running());
    EXPECT_TRUE(test.toneControlsEnabled());
}

class SequenceToneTest : public ::testing::Test {
protected:
    // Plays a list and pulls up to 100000 samples from the newest stream, far more than any list
    // here. The result is the whole sequence up to its end.
    std::vector<std::int16_t> playToEnd(SequenceTone& tone, const std::vector<int>& samples) {
        EXPECT_TRUE(tone.play(audio, samples));
        return audio.pull(audio.last(), 100000);
    }

    FakeAudioOutput audio;
    std::atomic<int> pitch{700};
};

TEST_F(SequenceToneTest, KochToneStartsEveryCharacterAtPhaseZeroKeyboardToneRunsOn) {
    // 70 + 500 + 200 = 770 samples. With the one silent end sample, each play yields 771.
    const std::vector<int> dit{-70, 500, -200};
    const struct {
        SequenceTone::Phase phase;
        bool same;
    } cases[] = {{SequenceTone::Phase::ResetAtPlay, true}, {SequenceTone::Phase::Continue, false}};
    for (const auto& c : cases) {
        SequenceTone tone(pitch, c.phase);
        tone.prepare(5, false, 10);
        const auto first = playToEnd(tone, dit);
        const auto second = playToEnd(tone, dit);
        EXPECT_EQ(first.size(), 771u);
        // ResetAtPlay starts both plays at phase 0, so they sound alike. Continue carries the
        // phase on, so the second play differs.
        EXPECT_EQ(first == second, c.same);
    }
}

TEST_F(SequenceToneTest, RefusesANewListWhileOnePlaysAndStopsTheOldStream) {
    SequenceTone tone(pitch, SequenceTone::Phase::Continue);
    int ends = 0;
    tone.setEndHandler([&ends] { ++ends; });
    ASSERT_TRUE(tone.play(audio, {100, -100}));
    const StreamHandle first = audio.last();
    EXPECT_FALSE(tone.ended());
    // A second play is refused while the first stream has not ended.
    EXPECT_FALSE(tone.play(audio, {100}));
    EXPECT_EQ(audio.pull(first, 150).size(), 150u);
    // The list holds 200 samples plus the silent end sample, so the second pull of 150 gets only
    // 51.
    EXPECT_EQ(audio.pull(first, 150).size(), 51u);
    EXPECT_TRUE(tone.ended());
    EXPECT_EQ(ends, 1);
    ASSERT_TRUE(tone.play(audio, {100}));
    EXPECT_NE(audio.last(), first);
    // The earlier stream was stopped at least once.
    EXPECT_GE(audio.streams.at(first).stops, 1);
}

TEST_F(SequenceToneTest, WithoutDeviceThePlayFailsAndCountsAsEnded) {
    audio.deviceMissing = true;
    SequenceTone tone(pitch, SequenceTone::Phase::Continue);
    // Without a device, play fails, and the tone still reports ended.
    EXPECT_FALSE(tone.play(audio, {100, -100}));
    EXPECT_TRUE(tone.ended());
}

} // namespace
} // namespace dittaro
