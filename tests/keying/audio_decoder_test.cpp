// SPDX-License-Identifier: GPL-3.0-or-later
// Morse from sound, on reference audio rendered by the engine: the text at various speeds,
// rates and pitches, the lengths heard, speed changes, a held speed, and sound that is hard
// to hear (clipped, offset, hum, noise, a second signal, damaged samples, nothing at all).

#include "engine/element_sequence.h"
#include "heard_audio.h"
#include "keying/audio_decoder.h"
#include "support/reference_audio.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace dittaro {
namespace {

using test::atRate;
using test::decode;
using test::Heard;
using test::ReferenceSound;
using test::render;
using test::trimmed;

constexpr const char* kText = "cq de dl2abc = test 599 ? 73";

TEST(AudioDecoder, DecodesTheTextFindingPitchAndSpeedAtAnyRate) {
    const struct {
        int wpm;
        int rate;
        int pitch;
    } cases[] = {
        {12, 8000, 450}, {20, 44100, 700}, {28, 22050, 950}, {40, 48000, 1150}, {20, 11025, 600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.wpm << " WpM, " << c.rate << " Hz, " << c.pitch);
        ReferenceSound sound;
        sound.pitch = c.pitch;
        sound.sampleRate = c.rate;
        AudioDecoderStatus status;
        const Heard heard =
            decode(render(test::machineTiming(kText, c.wpm), sound), atRate(c.rate), &status);
        EXPECT_EQ(heard.text, kText);
        ASSERT_TRUE(status.pitchHz.has_value());
        EXPECT_NEAR(*status.pitchHz, c.pitch, 2);
        ASSERT_TRUE(status.wpm.has_value());
        EXPECT_NEAR(*status.wpm, c.wpm, 0.1 * c.wpm);
    }
}

// Umlauts, ß and procedure signs come out as the live decoders show them (Windows-1252).
TEST(AudioDecoder, ShowsSpecialCharactersAsTheLiveDecoders) {
    const std::string text = "\xE4 \xF6 \xFC \xDF [sk] [ve] [ka]";
    const Heard heard =
        decode(render(test::machineTiming(text, 20), ReferenceSound{}), atRate(44100));
    EXPECT_EQ(heard.text, text);
}

// The lengths passed on are those sent, as a recording takes them: the leading pause
// aside, every tone and pause within a few milliseconds.
TEST(AudioDecoder, PassesOnTheLengthsItHeard) {
    const std::string timing = test::machineTiming("paris 73", 18);
    std::vector<int> sent = parseTimingText(timing);
    const Heard heard = decode(render(timing, ReferenceSound{}), atRate(44100));
    // Sent: leading pause, elements, trailing pause. Heard: the pause before each tone and
    // each tone.
    ASSERT_EQ(heard.lengths.size(), sent.size() - 1);
    for (std::size_t i = 1; i < heard.lengths.size(); ++i) {
        EXPECT_NEAR(heard.lengths[i], sent[i], 5) << "element " << i;
    }
}

TEST(AudioDecoder, FollowsAChangeOfSpeedWithinAFewCharacters) {
    const std::string slow = "the quick brown fox jumps over the lazy dog ";
    const std::string fast = "now is the time for all good men to come";
    // The converter's in-text command switches from 15 to 30 words per minute.
    const std::string timing = test::machineTiming(slow + "<150>" + fast, 15);
    const Heard heard = decode(render(timing, ReferenceSound{}), atRate(22050));
    ASSERT_GE(heard.text.size(), fast.size());
    // All but the first word after the change come out right.
    const std::string tail = fast.substr(fast.find(' '));
    EXPECT_EQ(heard.text.substr(heard.text.size() - tail.size()), tail) << heard.text;
}

TEST(AudioDecoder, AHeldSpeedReadsTheElementsAtThatSpeed) {
    const std::string timing = test::machineTiming("ee tt ee tt", 20);
    const std::vector<float> samples = render(timing, ReferenceSound{});
    AudioDecoderSettings held = atRate(44100);
    held.wpm = 20;
    AudioDecoderStatus status;
    EXPECT_EQ(decode(samples, held, &status).text, "ee tt ee tt");
    EXPECT_DOUBLE_EQ(status.wpm.value_or(0), 20);
    // Held at half the speed, the gaps run together: those between characters are read as
    // gaps within one, those between words as those between characters. Which of the
    // characters of two elements each one is, the lengths hardly tell at that speed.
    held.wpm = 10;
    const std::string slow = decode(samples, held).text;
    EXPECT_EQ(slow.size(), 4u) << slow;
    EXPECT_EQ(slow.find_first_not_of("iamn"), std::string::npos) << slow;
}

// A pitch given by ear may be off by a few hertz: over a dash that turns the tone's phase
// away, and the first words came out as "5h55e".
TEST(AudioDecoder, AGivenPitchFindsTheToneNearItFromTheStart) {
    ReferenceSound sound;
    sound.pitch = 850;
    sound.sampleRate = 16000;
    const std::vector<float> samples = render(test::machineTiming(kText, 20), sound);
    for (const double given : {850.0, 847.0, 870.0}) {
        SCOPED_TRACE(testing::Message() << "given " << given << " Hz");
        AudioDecoderSettings settings = atRate(16000);
        settings.pitchHz = given;
        AudioDecoderStatus status;
        EXPECT_EQ(decode(samples, settings, &status).text, kText);
        EXPECT_NEAR(status.pitchHz.value_or(0), 850, 1);
    }
}

// Sound that is hard to hear still gives the text.
TEST(AudioDecoder, HearsTheTextThroughDamagedSound) {
    const std::vector<float> clean = render(test::machineTiming(kText, 20), ReferenceSound{});
    const struct {
        const char* name;
        float (*change)(float sample, std::size_t index);
    } cases[] = {
        {"clipped", [](float x, std::size_t) { return std::clamp(20 * x, -1.0f, 1.0f); }},
        {"DC offset", [](float x, std::size_t) { return x + 0.4f; }},
        {"50 Hz hum, twice as loud as the tone",
         [](float x, std::size_t i) {
             return x + 0.6f * static_cast<float>(std::sin(2 * std::numbers::pi * 50 *
                                                           static_cast<double>(i) / 44100));
         }},
        {"damaged samples",
         [](float x, std::size_t i) {
             if (i % 9973 == 0) {
                 return std::numeric_limits<float>::quiet_NaN();
             }
             if (i % 10007 == 0) {
                 return std::numeric_limits<float>::infinity();
             }
             return x;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<float> samples = clean;
        for (std::size_t i = 0; i < samples.size(); ++i) {
            samples[i] = c.change(samples[i], i);
        }
        EXPECT_EQ(decode(samples, atRate(44100)).text, kText);
    }
}

TEST(AudioDecoder, HearsTheTextInNoise) {
    ReferenceSound sound;
    sound.snrDb = 0;
    sound.seed = 7;
    EXPECT_EQ(decode(render(test::machineTiming(kText, 20), sound), atRate(44100)).text, kText);
}

TEST(AudioDecoder, FollowsTheStrongerOfTwoSignals) {
    ReferenceSound strong;
    strong.pitch = 700;
    ReferenceSound weak;
    weak.pitch = 1000;
    std::vector<float> samples = render(test::machineTiming("strong signal here", 18), strong);
    const std::vector<float> other = render(test::machineTiming("weak one there", 24), weak);
    for (std::size_t i = 0; i < std::min(samples.size(), other.size()); ++i) {
        samples[i] += 0.3f * other[i];
    }
    AudioDecoderStatus status;
    EXPECT_EQ(decode(samples, atRate(44100), &status).text, "strong signal here");
    EXPECT_NEAR(status.pitchHz.value_or(0), 700, 2);
}

TEST(AudioDecoder, HearsNothingInSilenceOrNoise) {
    const std::vector<float> silence(30 * 8000, 0.0f);
    const Heard quiet = decode(silence, atRate(8000));
    EXPECT_EQ(quiet.text, "");
    EXPECT_TRUE(quiet.lengths.empty());

    // Half a minute of noise alone, as loud as the tone at 0 dB.
    ReferenceSound noise;
    noise.snrDb = 0;
    noise.sampleRate = 8000;
    noise.seed = 3;
    const Heard noisy = decode(render("-30000-1", noise), atRate(8000));
    EXPECT_LE(noisy.text.size(), 2u) << noisy.text;
}

// Sound that ends right after a short character: the end decides it, even before the
// pitch was held.
TEST(AudioDecoder, TheEndOfTheSoundDecidesTheLastCharacter) {
    for (const char* text : {"e", "k", "dl2abc"}) {
        SCOPED_TRACE(text);
        std::string timing = test::machineTiming(text, 20);
        // No trailing pause: the sound stops with the last tone.
        timing.erase(timing.rfind('-'));
        EXPECT_EQ(decode(render(timing, ReferenceSound{}), atRate(44100)).text, text);
    }
}

TEST(AudioDecoder, SixteenBitSamplesDecodeAlike) {
    const std::vector<float> samples = render(test::machineTiming(kText, 25), ReferenceSound{});
    std::vector<std::int16_t> pcm(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        pcm[i] = static_cast<std::int16_t>(std::lround(samples[i] * 32767));
    }
    Heard heard;
    AudioDecoder decoder(atRate(44100), heard);
    decoder.process(std::span<const std::int16_t>(pcm));
    decoder.finish();
    EXPECT_EQ(trimmed(heard.text), kText);
}

} // namespace
} // namespace dittaro
