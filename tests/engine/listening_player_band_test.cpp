// SPDX-License-Identifier: GPL-3.0-or-later
// The listening player on the band, as the "Abspielen" tab plays it: heard through the fake
// device a millisecond at a time.

#include "band_measure.h"
#include "engine/sidetone.h"
#include "engine/tmorse.h"
#include "engine/tmorse2.h"
#include "player_test_support.h"

#include <gtest/gtest.h>

namespace dittaro {
namespace {

using testing::decodeMorse;
using testing::PlayerRig;
using testing::Stretch;

constexpr int kUnit60 = 800; // samples of one dot unit at 60 characters per minute

std::string timingOf(const std::string& text) {
    TMorse morse;
    morse.setSpeedFromBpm(60);
    morse.setFarnsworth(false);
    morse.setText(text);
    morse.convert();
    return morse.timingText();
}

BandConditions noisyWithAStation() {
    BandConditions c;
    c.noise = true;
    c.snrDb = 6;
    c.bandwidthHz = 500;
    c.qrmStations = 1;
    return c;
}

std::vector<std::int16_t> playToEnd(PlayerRig& rig) {
    rig.out.clear();
    rig.player->start();
    EXPECT_TRUE(rig.runToEnd());
    return rig.out;
}

TEST(ListeningPlayerOnTheBand, EveryStartOfThePracticeHasTheSameBandAndEndsAsBefore) {
    PlayerRig rig;
    rig.player->loadTimingText(timingOf("paris paris"));
    rig.player->setBandConditions(noisyWithAStation(), 21);
    const auto first = playToEnd(rig);
    const auto second = playToEnd(rig);
    // The leading second holds the band alone (the tone's phase runs on from start to start).
    const std::vector<std::int16_t> band(first.begin(), first.begin() + 8000);
    EXPECT_EQ(std::vector<std::int16_t>(second.begin(), second.begin() + 8000), band);
    EXPECT_EQ(second.size(), first.size());
    EXPECT_EQ(rig.events.ended, 2);
    EXPECT_EQ(rig.events.buttons, (ListeningButtons{true, false, false, false}));

    // Noise where the practice is silent, fading in over the first tens of milliseconds and
    // out again after the last element.
    const auto rms = [&first](std::size_t from, std::size_t to) {
        return std::sqrt(testing::meanPower(first, {Stretch{from, to}}));
    };
    EXPECT_GT(rms(4000, 8000), 50);
    EXPECT_LT(rms(0, 40), rms(4000, 8000) / 3);
    EXPECT_LT(std::abs(first.back()), rms(4000, 8000) / 10);

    // Another seed, another band.
    rig.player->setBandConditions(noisyWithAStation(), 22);
    const auto other = playToEnd(rig);
    EXPECT_NE(std::vector<std::int16_t>(other.begin(), other.begin() + 8000), band);
    // Back to ideal: the clean tone in clean silence.
    rig.player->setBandConditions({}, 22);
    const auto clean = playToEnd(rig);
    EXPECT_EQ(testing::peakOf({clean.begin(), clean.begin() + 8000}), 0);
    EXPECT_EQ(decodeMorse(clean, 0, kUnit60), "paris paris");
}

// The band of a start is built ahead, when the conditions are set; the pitch moved after that
// still takes the receiver's passband with it.
TEST(ListeningPlayerOnTheBand, TheBandBuiltAheadFollowsThePitchMovedBeforeTheStart) {
    BandConditions narrow;
    narrow.noise = true;
    narrow.snrDb = 0;
    narrow.bandwidthHz = 250;
    for (const int pitch : {800, 500}) {
        SCOPED_TRACE(pitch);
        PlayerRig rig;
        rig.player->loadTimingText(timingOf("paris"));
        rig.player->setBandConditions(narrow, 5);
        rig.sound.pitch = pitch;
        const auto played = playToEnd(rig);
        // The lead-in before the first tone: the band alone.
        const std::vector<Stretch> leadIn{{800, 7600}};
        const double at = testing::densityAt(played, 8000, pitch, leadIn, 1024);
        const double away = testing::densityAt(played, 8000, 1300 - pitch, leadIn, 1024);
        EXPECT_GT(at, 100 * away) << "the noise lies around the pitch of the start";
    }
}

TEST(ListeningPlayerOnTheBand, TheSignalToNoiseRatioHoldsLive) {
    const std::string practice = "-1000+600-1400+600-1400+600-1400+600-1400+600-1400+600-1400-500";
    BandConditions c;
    c.noise = true;
    c.snrDb = 0;
    c.bandwidthHz = 500;
    auto play = [&c](const std::string& timing) {
        PlayerRig rig;
        rig.sound.volume = 10;
        rig.player->loadTimingText(timing);
        rig.player->setBandConditions(c, 4);
        return playToEnd(rig);
    };
    const auto mixed = play(practice);
    // The same band with every tone keyed up (its closing silence may last longer).
    const auto bandAlone = play(testing::keyedUp(practice));
    ASSERT_GE(bandAlone.size(), 6 * 16000u);
    std::vector<Stretch> keyDown;
    for (std::size_t tone = 0; tone < 6; ++tone) {
        const std::size_t start = 8000 + tone * 16000;
        keyDown.emplace_back(start + 40, start + 4800);
    }
    const std::vector<Stretch> quiet{{800, 6 * 16000}};
    double density = 0;
    for (double f = 650; f <= 950; f += 50) {
        density += testing::densityAt(bandAlone, 8000, f, quiet, 1024) / 7;
    }
    EXPECT_NEAR(testing::measuredSnrDb(testing::wantedPower(mixed, bandAlone, keyDown), density), 0,
                0.5);
}

TEST(ListeningPlayerOnTheBand, ThePauseSilencesTheBandUntilTheResume) {
    PlayerRig rig;
    rig.player->loadTimingText(timingOf("paris paris paris"));
    rig.player->setBandConditions(noisyWithAStation(), 3);
    rig.player->start();
    rig.run(3000);
    rig.player->togglePause();
    ASSERT_TRUE(rig.runUntil([&] { return rig.events.buttons.steps; }, 2000));
    rig.run(100); // the band's fade
    const std::size_t held = rig.out.size();
    rig.run(500);
    EXPECT_TRUE(std::all_of(rig.out.begin() + static_cast<long>(held), rig.out.end(),
                            [](std::int16_t s) { return s == 0; }));
    rig.player->togglePause();
    rig.run(500);
    EXPECT_GT(testing::peakOf({rig.out.end() - 800, rig.out.end()}), 0);
    EXPECT_TRUE(rig.runToEnd());
}

TEST(ListeningPlayerOnTheBand, TheFistAloneMovesTheElementsAndAddsNoSound) {
    BandConditions fist;
    fist.jitter = 0.15;
    fist.dashWeight = 1.1;
    PlayerRig rig;
    rig.player->loadTimingText(timingOf("paris"));
    rig.player->setBandConditions(fist, 8);
    const auto keyed = playToEnd(rig);
    PlayerRig clean;
    clean.player->loadTimingText(timingOf("paris"));
    const auto table = playToEnd(clean);
    EXPECT_NE(keyed, table);
    EXPECT_EQ(testing::peakOf(keyed), testing::peakOf(table));
    EXPECT_EQ(decodeMorse(keyed, 0, kUnit60), "paris");
}

TEST(ListeningPlayerOnTheBand, AnExamAndTheSidetoneNeverPlayOnTheBand) {
    TMorse2 exam;
    exam.setSpeed(60);
    exam.groups() = {"cq de dl1abc", "test"};
    ASSERT_TRUE(exam.convertExamText());
    PlayerRig onBand;
    PlayerRig clean;
    ASSERT_TRUE(onBand.player->loadGenerated(exam));
    ASSERT_TRUE(clean.player->loadGenerated(exam));
    onBand.player->setBandConditions(bandPreset(BandPreset::Poor), 1);
    EXPECT_EQ(playToEnd(onBand), playToEnd(clean));

    // The sidetone keyed while a practice plays on the band.
    Sidetone sidetone(onBand.audio, onBand.sound);
    ASSERT_TRUE(sidetone.prepare());
    const StreamHandle sidetoneStream = onBand.audio.last();
    onBand.player->loadTimingText(timingOf("paris"));
    onBand.player->start();
    EXPECT_GT(testing::peakOf(onBand.audio.pull(onBand.audio.last(), 4000)), 0);
    sidetone.start();
    const auto keyed = onBand.audio.pull(sidetoneStream, 4000);
    testing::FakeAudioOutput alone;
    Sidetone reference(alone, onBand.sound);
    ASSERT_TRUE(reference.prepare());
    reference.start();
    EXPECT_EQ(keyed, alone.pull(alone.last(), 4000));
}

TEST(ListeningPlayerOnTheBand, VolumeZeroIsSilentWhateverTheBand) {
    PlayerRig rig;
    rig.sound.volume = 0;
    rig.player->loadTimingText(timingOf("e"));
    rig.player->setBandConditions(bandPreset(BandPreset::Contest), 2);
    EXPECT_EQ(testing::peakOf(playToEnd(rig)), 0);
}

} // namespace
} // namespace dittaro
