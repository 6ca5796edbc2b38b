// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/fake_audio_output.h"
#include "engine/sound_settings.h"
#include "keying/keyboard_morse.h"
#include "platform/timers/manual_timer_service.h"
#include "support/tone_spans.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace dittaro {
namespace {

using testing::FakeAudioOutput;

constexpr int kVolume = 10;
constexpr int kSamplesPerMs = 8;

// Keyboard Morse at 60 characters per minute (dot 100 ms, character gap 300 ms) on the manual
// clock, with a device that takes 8 samples of the playing stream every millisecond.
class KeyboardMorseTest : public ::testing::Test {
protected:
    KeyboardMorseTest() {
        sound.volume = kVolume;
        morse.switchOn({60, 60, false, 3});
        reference.setSpeed(60);
    }

    // Moves the clock on by `ms`; a stalled device takes nothing meanwhile.
    void run(int ms, bool stalled = false) {
        for (int i = 0; i < ms; ++i) {
            std::vector<std::int16_t> block;
            const StreamHandle stream = audio.last();
            if (!stalled && stream != 0 &&
                audio.streams.at(stream).state == FakeAudioOutput::State::Playing) {
                block = audio.pull(stream, kSamplesPerMs);
            }
            block.resize(kSamplesPerMs);
            heard.insert(heard.end(), block.begin(), block.end());
            timers.advance(1);
        }
    }

    void type(const std::string& text) {
        for (char c : text) {
            EXPECT_TRUE(morse.keyPressed(static_cast<unsigned char>(c), false)) << c;
        }
    }

    // Where the tones sound, in samples from the start.
    std::vector<std::pair<long, long>> spans() const {
        return test::toneSpans(heard, kVolume * 1000);
    }

    int samplesOf(const TimedElement& element) const { return std::abs(element.samples); }

    FakeAudioOutput audio;
    SoundSettings sound;
    ManualTimerService timers;
    KeyboardMorse morse{audio, sound, timers, [](std::function<void()> task) { task(); }};
    std::vector<std::int16_t> heard;
    TMorse2 reference;
};

TEST_F(KeyboardMorseTest, TypedQuicklyTheFirstSoundsAtOnceAndTheRestFollowsWithTheGeneratorsGaps) {
    type("a");
    EXPECT_TRUE(morse.playing()) << "started from the key press itself";
    run(20);
    type("bc");
    EXPECT_EQ(morse.queue(), "bc") << "waits for a";
    run(5000);

    const TMorseSpeed2& t = reference.standardTable()[12];
    const long dot = samplesOf(t.dot);
    const long dash = samplesOf(t.dash);
    const long gap = samplesOf(t.elementGap);
    const long characterGap = samplesOf(t.characterGap);
    // a .-   b -...   c -.-.
    const std::vector<long> lengths{dot, dash, dash, dot, dot, dot, dash, dot, dash, dot};
    const auto s = spans();
    ASSERT_EQ(s.size(), lengths.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        EXPECT_NEAR(s[i].second - s[i].first, lengths[i], 40) << i;
    }
    EXPECT_NEAR(s[0].first, 0, 20);
    EXPECT_NEAR(s[1].first - s[0].second, gap, 40);
    // a's sound carries its character gap; b and c are sent by the check after it, the key
    // press margin on top.
    const long aSound = dot + gap + dash + characterGap;
    EXPECT_NEAR(s[2].first, aSound + KeyboardMorse::kKeyPressMarginMs * kSamplesPerMs, 20);
    EXPECT_NEAR(s[2].first - s[1].second,
                characterGap + KeyboardMorse::kKeyPressMarginMs * kSamplesPerMs, 40);
    EXPECT_NEAR(s[6].first - s[5].second, characterGap, 40) << "b to c in one sound";
    EXPECT_TRUE(morse.queue().empty());
    EXPECT_FALSE(morse.startInProgress());
    EXPECT_EQ(audio.streams.size(), 2u);
}

TEST_F(KeyboardMorseTest, AHeldKeySendsItsCharacterOnce) {
    EXPECT_TRUE(morse.keyPressed('a', false));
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
        EXPECT_TRUE(morse.queue().empty()) << c.name;
        EXPECT_FALSE(morse.startInProgress()) << c.name;
        EXPECT_FALSE(morse.playing()) << c.name;
        run(10);
    }
    EXPECT_TRUE(audio.streams.empty()) << "no sound, not even a silent one";
    type("e");
    EXPECT_TRUE(morse.playing()) << "the next character is sent at once";
}

TEST_F(KeyboardMorseTest,
       SwitchedOffWhilePlayingTheSoundPlaysOutAndTheQueueWaitsForTheNextSwitchOn) {
    type("a");
    run(20);
    type("bc");
    morse.switchOff();
    EXPECT_FALSE(morse.keyPressed('d', false)) << "nothing is taken while off";
    run(3000);
    EXPECT_EQ(spans().size(), 2u) << "a alone";
    EXPECT_EQ(morse.queue(), "bc");
    morse.switchOn({60, 60, false, 3});
    EXPECT_TRUE(morse.queue().empty());
    type("e");
    EXPECT_TRUE(morse.playing());
    run(1000);
    EXPECT_EQ(spans().size(), 3u);
}

TEST_F(KeyboardMorseTest, WhileTheSoundStillPlaysTheCheckComesBackUntilItHasEnded) {
    type("e"); // 100 ms and a character gap; the check is due after 500 ms
    type("t");
    run(1000, true); // the device takes nothing

    EXPECT_TRUE(morse.startInProgress()) << "t waits";
    EXPECT_EQ(morse.queue(), "t");
    run(3000);
    const auto s = spans();
    ASSERT_EQ(s.size(), 2u);
    // e's sound ends 400 ms after the device takes it again; t follows within one recheck.
    const long eEnds = (1000 + 400) * kSamplesPerMs;
    EXPECT_GE(s[1].first, eEnds);
    EXPECT_LE(s[1].first, eEnds + (KeyboardMorse::kRecheckMs + 1) * kSamplesPerMs + 20);
    EXPECT_FALSE(morse.startInProgress());
}

TEST_F(KeyboardMorseTest, AKeyTypedAfterASoundOutlivedItsCheckIsStillSent) {
    type("e");
    run(700, true); // the check finds the queue empty while the stalled sound still plays
    EXPECT_FALSE(morse.startInProgress());
    type("t");
    run(3000);
    EXPECT_EQ(spans().size(), 2u);
    EXPECT_TRUE(morse.queue().empty());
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
    EXPECT_NEAR(peak(8000, 16000) * kVolume / 2, peak(0, 8000), 50);
}

} // namespace
} // namespace dittaro
