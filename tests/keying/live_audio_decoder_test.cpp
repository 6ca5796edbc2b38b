// SPDX-License-Identifier: GPL-3.0-or-later
// Morse from a live input: a stand-in input hands reference audio over from its own thread,
// as a sound server does, and the decoder's worker turns it into text and measured lengths;
// the input's rate, a missing input, the end of the input and the holds of pitch and speed.

#include "engine/element_sequence.h"
#include "keying/live_audio_decoder.h"
#include "support/reference_audio.h"

#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <vector>

namespace dittaro {
namespace {

using namespace std::chrono_literals;

constexpr int kAllAtOnce = 1 << 20;

class StandInInput : public SoundCapture {
public:
    explicit StandInInput(int rate) : rate_(rate) {}

    int startCapture(Proc proc, void* user) override {
        proc_ = proc;
        user_ = user;
        ++starts;
        return rate_;
    }
    void stopCapture() override {
        proc_ = nullptr;
        ++stops;
    }

    // Hands the samples over in blocks of a sound server's period of 10 ms, `faster` times
    // faster than they would come; kAllAtOnce does not wait between them.
    void play(const std::vector<float>& samples, int faster = 4) {
        const std::size_t period = static_cast<std::size_t>(rate_) / 100;
        for (std::size_t at = 0; at < samples.size() && proc_ != nullptr; at += period) {
            const std::size_t n = std::min(period, samples.size() - at);
            proc_(samples.data() + at, static_cast<std::uint32_t>(n), 0, user_);
            std::this_thread::sleep_for(10000us / faster);
        }
    }

    int starts = 0;
    int stops = 0;

private:
    int rate_;
    SoundCapture::Proc proc_ = nullptr;
    void* user_ = nullptr;
};

class Heard : public AudioDecoderListener {
public:
    void keyDown(int pauseMs) override {
        std::lock_guard lock(mutex_);
        lengths_.push_back(-pauseMs);
    }
    void keyUp(int toneMs) override {
        std::lock_guard lock(mutex_);
        lengths_.push_back(toneMs);
    }
    void decoded(std::string_view text) override {
        std::lock_guard lock(mutex_);
        text_ += text;
    }
    void withdraw(int count) override {
        std::lock_guard lock(mutex_);
        text_.resize(text_.size() - std::min(text_.size(), static_cast<std::size_t>(count)));
    }

    std::string text() const {
        std::lock_guard lock(mutex_);
        const std::size_t first = text_.find_first_not_of(' ');
        return first == std::string::npos
                   ? std::string()
                   : text_.substr(first, text_.find_last_not_of(' ') - first + 1);
    }
    std::vector<int> lengths() const {
        std::lock_guard lock(mutex_);
        return lengths_;
    }

private:
    mutable std::mutex mutex_;
    std::string text_;
    std::vector<int> lengths_;
};

std::vector<float> render(const std::string& timing, int rate, int pitch = 700) {
    test::ReferenceSound sound;
    sound.sampleRate = rate;
    sound.pitch = pitch;
    std::vector<float> samples;
    test::renderReference(timing, sound, [&samples](std::span<const float> block) {
        samples.insert(samples.end(), block.begin(), block.end());
    });
    return samples;
}

// Waits for the worker to report what `seen` looks for, at most 20 s.
template <typename Seen> bool waitFor(const LiveAudioDecoder& decoder, Seen seen) {
    for (int i = 0; i < 2000; ++i) {
        if (seen(decoder.status())) {
            return true;
        }
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

constexpr const char* kText = "cq de dl2abc 73";

// Rates above the decoder's highest are averaged down; the lengths are those sent.
TEST(LiveAudioDecoder, DecodesWhatTheInputHandsOverAtItsRate) {
    const std::string timing = test::machineTiming(kText, 20);
    const std::vector<int> sent = parseTimingText(timing);
    for (const int rate : {8000, 96000}) {
        SCOPED_TRACE(rate);
        StandInInput input(rate);
        Heard heard;
        LiveAudioDecoder decoder(input, heard);
        ASSERT_TRUE(decoder.start());
        EXPECT_TRUE(decoder.running());
        EXPECT_EQ(decoder.inputRate(), rate);
        // At its own pace: a decoder slowed down by a sanitizer keeps up with it.
        input.play(render(timing, rate), rate > kAudioDecoderHighestRate ? 1 : 4);
        EXPECT_TRUE(waitFor(decoder, [](const LiveAudioStatus& s) { return s.wpm.has_value(); }));
        decoder.stop();
        EXPECT_FALSE(decoder.running());
        EXPECT_EQ(input.stops, 1);
        EXPECT_EQ(heard.text(), kText);
        const std::vector<int> lengths = heard.lengths();
        ASSERT_EQ(lengths.size(), sent.size() - 1);
        for (std::size_t i = 1; i < lengths.size(); ++i) {
            EXPECT_NEAR(lengths[i], sent[i], 5) << "element " << i;
        }
        const LiveAudioStatus status = decoder.status();
        EXPECT_FALSE(status.running);
        EXPECT_NEAR(status.pitchHz.value_or(0), 700, 3);
        EXPECT_NEAR(status.wpm.value_or(0), 20, 2);
        EXPECT_EQ(status.droppedSamples, 0u);
    }
}

// The input closes right after the last tone: its character is still decided.
TEST(LiveAudioDecoder, StoppingDecidesTheLastCharacter) {
    std::string timing = test::machineTiming("paris paris k", 20);
    // No trailing pause: the sound ends with the last dash.
    timing = timing.substr(0, timing.rfind('-'));
    StandInInput input(8000);
    Heard heard;
    LiveAudioDecoder decoder(input, heard);
    ASSERT_TRUE(decoder.start());
    input.play(render(timing, 8000));
    decoder.stop();
    EXPECT_EQ(heard.text(), "paris paris k");
}

TEST(LiveAudioDecoder, WithoutAnInputItSaysSoAndCanTryAgain) {
    for (const int rate : {0, 4000}) {
        SCOPED_TRACE(rate);
        StandInInput input(rate);
        Heard heard;
        LiveAudioDecoder decoder(input, heard);
        EXPECT_FALSE(decoder.start());
        EXPECT_FALSE(decoder.running());
        EXPECT_FALSE(decoder.status().running);
        // An input too slow for the decoder is closed again.
        EXPECT_EQ(input.stops, rate > 0 ? 1 : 0);
        EXPECT_FALSE(decoder.start());
        EXPECT_EQ(input.starts, 2);
        decoder.stop();
    }
}

// A hold takes the value heard when it is asked for (or, asked for early, once it is heard)
// and keeps it through a change of the sender's speed; let go, the decoder follows again.
TEST(LiveAudioDecoder, HoldsThePitchAndTheSpeedHeard) {
    StandInInput input(8000);
    Heard heard;
    LiveAudioDecoder decoder(input, heard);
    decoder.hold({true, false});
    ASSERT_TRUE(decoder.start());
    EXPECT_FALSE(decoder.status().held.pitch) << "nothing heard yet";
    // All at once, as to a worker that has fallen behind: the hold still takes the pitch where
    // it was heard, and the rest is decoded with it.
    input.play(render(test::machineTiming("paris paris paris", 20), 8000, 650), kAllAtOnce);
    ASSERT_TRUE(waitFor(decoder, [](const LiveAudioStatus& s) { return s.held.pitch && s.wpm; }));
    EXPECT_NEAR(decoder.status().pitchHz.value_or(0), 650, 3);

    decoder.hold({true, true});
    ASSERT_TRUE(waitFor(decoder, [](const LiveAudioStatus& s) { return s.held.speed; }));
    const double held = decoder.status().wpm.value_or(0);
    EXPECT_NEAR(held, 20, 2);
    input.play(render(test::machineTiming("paris paris paris paris", 26), 8000, 650));
    ASSERT_TRUE(waitFor(decoder, [](const LiveAudioStatus& s) { return !s.keyDown; }));
    EXPECT_DOUBLE_EQ(decoder.status().wpm.value_or(0), held);

    decoder.hold({false, false});
    ASSERT_TRUE(
        waitFor(decoder, [](const LiveAudioStatus& s) { return !s.held.pitch && !s.held.speed; }));
    input.play(render(test::machineTiming("paris paris paris paris paris", 26), 8000, 650));
    EXPECT_TRUE(waitFor(
        decoder, [](const LiveAudioStatus& s) { return s.wpm && std::abs(*s.wpm - 26) < 2.5; }));
    decoder.stop();
    EXPECT_EQ(decoder.status().droppedSamples, 0u);
}

} // namespace
} // namespace dittaro
