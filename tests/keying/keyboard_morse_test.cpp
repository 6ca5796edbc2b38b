// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/fake_audio_output.h"
#include "engine/sound_settings.h"
#include "keying/keyboard_morse.h"
#include "support/tone_spans.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace dittaro {
namespace {

using testing::FakeAudioOutput;

// toneSpans counts a sample as tone above kVolume * 1000.
constexpr int kVolume = 10;
// So one second of the device is 8000 samples, the unit of the sample ranges and offsets below.
constexpr int kSamplesPerMs = 8;

// Keyboard Morse at 60 characters per minute (dot 100 ms, character gap 300 ms), with a
// device that takes 8 samples of the playing stream every millisecond.
class KeyboardMorseTest : public ::testing::Test {
protected:
    KeyboardMorseTest() {
        sound.volume = kVolume;
        // reference is set to the same 60, so the expected lengths come from its table.
        morse.switchOn({60, 60, false, 3});
        reference.setSpeed(60);
    }

    // `ms` of the device; a stalled device takes nothing meanwhile.
    void run(int ms, bool stalled = false) {
        for (int i = 0; i < ms; ++i) {
            std::vector<std::int16_t> block;
            const StreamHandle stream = audio.last();
            // Samples are pulled only from the newest stream, and only while it plays and the
            // device is not stalled.
            if (!stalled && stream != 0 &&
                audio.streams.at(stream).state == FakeAudioOutput::State::Playing) {
                block = audio.pull(stream, kSamplesPerMs);
            }
            // Padded with silence, so heard grows by exactly 8 samples per millisecond and a
            // sample index stays at ms × 8.
            block.resize(kSamplesPerMs);
            heard.insert(heard.end(), block.begin(), block.end());
        }
    }

    void type(const std::string& text) {
        for (char c : text) {
            // keyPressed returns whether the character was taken; false here marks a first press,
            // not a repeat.
            EXPECT_TRUE(morse.keyPressed(static_cast<unsigned char>(c), false)) << c;
        }
    }

    // Where the tones sound, in samples from the start.
    std::vector<std::pair<long, long>> spans() const {
        return test::toneSpans(heard, kVolume * 1000);
    }
    // From each tone's start to the next one's, in samples: the tone and the gap after it.
    // (The envelope's rise and fall shift a tone's edges, not its start against the others.)
    std::vector<long> steps() const {
        // For spans starting at 0, 1600 and 4000, the result is {1600, 2400}.
        const auto s = spans();
        std::vector<long> result;
        for (std::size_t i = 1; i < s.size(); ++i) {
            result.push_back(s[i].first - s[i - 1].first);
        }
        return result;
    }

    const TMorseSpeed2& table() const { return reference.standardTable()[12]; }
    // The element's sample count may carry a sign, so its absolute value is the length.
    long samplesOf(const TimedElement& element) const { return std::abs(element.samples); }

    FakeAudioOutput audio;
    SoundSettings sound;
    // Declared after audio and sound, so both already exist when it is constructed.
    KeyboardMorse morse{audio, sound};
    std::vector<std::int16_t> heard;
    TMorse2 reference;
};

void expectSteps(const std::vector<long>& heard, const std::vector<long>& expected) {
    ASSERT_EQ(heard.size(), expected.size());
    for (std::size_t i = 0; i < heard.size(); ++i) {
        // Within a millisecond; the tone detector finds an edge to a quarter of a period.
        EXPECT_NEAR(heard[i], expected[i], 6) << i;
    }
}

TEST_F(KeyboardMorseTest, TypedWhileASoundPlaysEveryGapIsTheGeneratorsOwn) {
    type("a");
    EXPECT_TRUE(morse.playing()) << "started from the key press itself";
    run(20);
    type("bc");
    run(400);
    type(" ");
    type(" ");
    type("e");
    run(8000);

    const long dot = samplesOf(table().dot);
    const long dash = samplesOf(table().dash);
    const long gap = samplesOf(table().elementGap);
    const long characterGap = samplesOf(table().characterGap);
    const long wordGap = samplesOf(table().wordGap[0]);
    // a .-   b -...   c -.-.   e .
    expectSteps(steps(), {dot + gap, dash + characterGap, dash + gap, dot + gap, dot + gap,
                          dot + characterGap, dash + gap, dot + gap, dash + gap, dot + wordGap});
    // a has two elements, b four, c four and e one: 11 tones.
    ASSERT_EQ(spans().size(), 11u);
    EXPECT_NEAR(spans()[0].first, 0, 20);
    EXPECT_EQ(audio.streams.size(), 1u) << "one sound, handed on from character to character";
    EXPECT_FALSE(morse.playing());
}

TEST_F(KeyboardMorseTest, AHeldKeySendsItsCharacterOnce) {
    EXPECT_TRUE(morse.keyPressed('a', false));
    // About a second of repeats, 33 ms apart, each refused.
    for (int i = 0; i < 30; ++i) {
        run(33);
        EXPECT_FALSE(morse.keyPressed('a', true));
    }
    run(2000);
    EXPECT_EQ(spans().size(), 2u) << "one a: a dot and a dash";
    EXPECT_EQ(audio.streams.size(), 1u);
}

TEST_F(KeyboardMorseTest, AcceptsExactlyTheSendableCharacters) {
    std::string sendable = " '()+,-./0123456789:=?@ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    sendable += "abcdefghijklmnopqrstuvwxyz";
    // Byte values above 127 that are also accepted; every other value of the 256 must be refused.
    sendable += "\xC0\xC1\xC4\xC5\xC8\xC9\xD6\xDC\xDF\xE0\xE1\xE4\xE5\xE8\xE9\xF6\xFC";
    for (int c = 0; c < 256; ++c) {
        const bool expected = sendable.find(static_cast<char>(c)) != std::string::npos;
        EXPECT_EQ(KeyboardMorse::accepted(static_cast<unsigned char>(c)), expected) << c;
    }
}

TEST_F(KeyboardMorseTest, RefusedCharactersAndALoneSpaceLeaveNothingBehind) {
    const struct {
        const char* name;
        unsigned char key;
        bool taken;
    } cases[] = {{"#", '#', false},          {"euro sign", 0x80, false}, {"Enter", '\r', false},
                 {"Backspace", '\b', false}, {"Tab", '\t', false},       {"space", ' ', true}};
    for (const auto& c : cases) {
        EXPECT_EQ(morse.keyPressed(c.key, false), c.taken) << c.name;
        EXPECT_FALSE(morse.playing()) << c.name;
        run(10);
    }
    EXPECT_TRUE(audio.streams.empty()) << "no sound, not even a silent one";
    type("e");
    EXPECT_TRUE(morse.playing()) << "the next character is sent at once";
    run(1000);
    EXPECT_EQ(spans().size(), 1u);
}

TEST_F(KeyboardMorseTest, SwitchedOffWhilePlayingWhatSoundsPlaysOutAndNothingTypedAfterIt) {
    type("a");
    run(20);
    type("bc");
    // b and c are dropped; only a, already playing, sounds out.
    morse.switchOff();
    EXPECT_FALSE(morse.keyPressed('d', false)) << "nothing is taken while off";
    run(3000);
    EXPECT_EQ(spans().size(), 2u) << "a alone";
    morse.switchOn({60, 60, false, 3});
    type("e");
    EXPECT_TRUE(morse.playing());
    run(1000);
    EXPECT_EQ(spans().size(), 3u);
}

TEST_F(KeyboardMorseTest, WhatIsTypedWhileTheDeviceStallsFollowsOnceItGoesOn) {
    type("e");
    run(150);
    // After 150 ms the dot of e (100 ms) has ended, so the stall falls inside its character gap.
    run(1000, true); // the device takes nothing, in e's character gap
    type("t");
    run(3000);
    ASSERT_EQ(spans().size(), 2u);
    // The stall is heard as silence inside e's character gap; t follows that gap.
    expectSteps(steps(),
                {samplesOf(table().dot) + samplesOf(table().characterGap) + 1000 * kSamplesPerMs});
    EXPECT_EQ(audio.streams.size(), 1u);
}

TEST_F(KeyboardMorseTest, AKeyTypedAfterTheSoundHasEndedStartsAnewAtOnce) {
    type("e");
    run(1000);
    EXPECT_FALSE(morse.playing());
    type("t");
    EXPECT_TRUE(morse.playing());
    run(1000);
    EXPECT_EQ(spans().size(), 2u);
    // The first stream ended, so t opens a second one, starting at 1000 ms, which is 8000 samples.
    EXPECT_EQ(audio.streams.size(), 2u);
    EXPECT_NEAR(spans()[1].first, 1000 * kSamplesPerMs, 20);
}

TEST_F(KeyboardMorseTest, ToneTablesFollowTheSoundSettingsOfEachSound) {
    type("e");
    run(1000);
    sound.volume = 2;
    type("e");
    run(1000);
    const auto peak = [&](std::size_t from, std::size_t to) {
        int p = 0;
        for (std::size_t i = from; i < to; ++i) {
            p = std::max(p, std::abs(static_cast<int>(heard[i])));
        }
        return p;
    };
    // The second e played at volume 2, so scaling its peak by 10/2 should match the first e's peak
    // within 50.
    EXPECT_NEAR(peak(8000, 16000) * kVolume / 2, peak(0, 8000), 50);
}

} // namespace
} // namespace dittaro
