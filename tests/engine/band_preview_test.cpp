// SPDX-License-Identifier: GPL-3.0-or-later
// "Probehören" of the band conditions: ten seconds of "cq de dittaro" in whole characters,
// played on the band chosen.

#include "engine/band_preview.h"
#include "fake_audio_output.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <string>

namespace dittaro {
namespace {

// The characters of a sample list: the shortest tone is a dot, a longer one than two dots a
// dash; a silence of more than two dots ends a character, one of more than five a word.
std::string decoded(const std::vector<int>& samples) {
    static const std::map<std::string, char> kCodes = {{"-.-.", 'c'}, {"--.-", 'q'}, {"-..", 'd'},
                                                       {".", 'e'},    {"..", 'i'},   {"-", 't'},
                                                       {".-", 'a'},   {".-.", 'r'},  {"---", 'o'}};
    int dot = 0;
    for (int count : samples) {
        if (count > 0 && (dot == 0 || count < dot)) {
            dot = count;
        }
    }
    std::string text;
    std::string character;
    const auto endCharacter = [&] {
        if (!character.empty()) {
            const auto code = kCodes.find(character);
            text += code == kCodes.end() ? '?' : code->second;
            character.clear();
        }
    };
    for (int count : samples) {
        if (count > 0) {
            character += count > 2 * dot ? '-' : '.';
        } else if (-count > 2 * dot) {
            endCharacter();
            if (-count > 5 * dot && !text.empty() && text.back() != ' ') {
                text += ' ';
            }
        }
    }
    endCharacter();
    while (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
    return text;
}

TEST(BandPreview, TenSecondsOfWholeCharactersAtEverySpeed) {
    for (int speed : {30, 60, 100, 160, 400}) {
        SCOPED_TRACE(speed);
        const std::vector<int> samples = bandPreviewSamples(speed);
        long long total = 0;
        for (int count : samples) {
            total += std::abs(count);
        }
        EXPECT_EQ(total, kBandPreviewSeconds * 8000LL);
        ASSERT_FALSE(samples.empty());
        EXPECT_LT(samples.back(), 0) << "the band goes on after the last character";

        const std::string text = decoded(samples);
        std::string repeated;
        while (repeated.size() < text.size() + 20) {
            repeated += "cq de dittaro ";
        }
        // A character cut short would read as another one, or as none ("?").
        EXPECT_EQ(repeated.compare(0, text.size(), text), 0) << text;
        // The ten seconds are used: the closing silence is shorter than a few characters.
        const double closingSeconds = -samples.back() / 8000.0;
        EXPECT_LT(closingSeconds, 6 * 60.0 / speed + 1) << text;
        EXPECT_GE(text.size(), 2u);
    }
}

// A silence of this many samples or more in which every sample is 0.
std::size_t longestSilentRun(const std::vector<std::int16_t>& samples) {
    std::size_t longest = 0;
    std::size_t run = 0;
    for (std::int16_t s : samples) {
        run = s == 0 ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

TEST(BandPreview, PlaysOnTheBandChosenAndAgainFromTheStart) {
    testing::FakeAudioOutput audio;
    BandPreview preview(audio);
    const PreviewSound sound{100, 700, 5, false, 10};

    ASSERT_TRUE(preview.play(bandPreset(BandPreset::Poor), 7, sound));
    EXPECT_TRUE(preview.playing());
    const StreamHandle first = audio.last();
    // The first half: noise everywhere, the silences between the characters too.
    const std::vector<std::int16_t> noisy = audio.pull(first, 40000);
    ASSERT_EQ(noisy.size(), 40000u);
    EXPECT_LT(longestSilentRun({noisy.begin() + 800, noisy.end()}), 10u);

    // Pressed again while it plays: the first stream stops, a new one plays from the start.
    ASSERT_TRUE(preview.play(BandConditions{}, 7, sound));
    EXPECT_GE(audio.streams.at(first).stops, 1);
    const StreamHandle second = audio.last();
    EXPECT_NE(second, first);
    const std::vector<std::int16_t> clean = audio.pull(second, 200000);
    EXPECT_NEAR(static_cast<double>(clean.size()), kBandPreviewSeconds * 8000.0, 8000.0);
    // Ideal: the clean tone, the character gaps (3 dots at 100 BpM: 216 ms) in silence.
    EXPECT_GT(longestSilentRun(clean), 1000u);
    EXPECT_FALSE(preview.playing());
}

} // namespace
} // namespace dittaro
