// SPDX-License-Identifier: GPL-3.0-or-later
// The Koch trainer's tone on the band, when its settings ask for it.

#include "engine/band_measure.h"
#include "engine/fake_audio_output.h"
#include "koch/koch_tone.h"

#include <gtest/gtest.h>

namespace dittaro {
namespace {

using testing::densityAt;
using testing::Stretch;

TEST(KochToneOnTheBand, EachCharacterHasItsOwnStretchOfBandAroundItsPitch) {
    testing::FakeAudioOutput audio;
    KochTone tone(audio, 10, [] {});
    tone.prepare(5, false);
    BandConditions band;
    band.noise = true;
    band.snrDb = 0;
    band.bandwidthHz = 250;
    tone.setBandConditions(band, 5);
    // A long silence, a dash and the closing silence.
    const std::vector<int> character{-8000, 2400, -8000};
    std::vector<std::vector<std::int16_t>> heard;
    for (int pitch : {600, 1000, 600}) {
        ASSERT_TRUE(tone.play(character, pitch));
        heard.push_back(audio.pull(audio.last(), 20000));
        ASSERT_EQ(heard.back().size(), 18401u); // and the silent sample of the end
    }
    const std::vector<Stretch> lead{{400, 8000}};
    for (std::size_t i = 0; i < 2; ++i) {
        const double at = i == 0 ? 600 : 1000;
        const double away = i == 0 ? 1000 : 600;
        EXPECT_GT(densityAt(heard[i], 8000, at, lead, 1024),
                  1e4 * densityAt(heard[i], 8000, away, lead, 1024));
        // The band fades in and out with the character instead of breaking off.
        EXPECT_EQ(heard[i].front(), 0);
        EXPECT_LT(std::abs(heard[i].back()), 20);
    }
    EXPECT_NE(heard[2], heard[0]);

    // Ideal again: the clean tone in silence.
    tone.setBandConditions({}, 5);
    ASSERT_TRUE(tone.play(character, 600));
    EXPECT_EQ(testing::peakOf(audio.pull(audio.last(), 8000)), 0);
}

} // namespace
} // namespace dittaro
