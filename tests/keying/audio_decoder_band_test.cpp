// SPDX-License-Identifier: GPL-3.0-or-later
// Morse from sound as it comes off the air: below the noise, through fading, beside another
// station, through static crashes, at Farnsworth spacing, from the very first character at
// any speed, at the ends of the pitch range, and nothing at all from the dither of a digital
// silence.

#include "engine/element_sequence.h"
#include "engine/tmorse.h"
#include "heard_audio.h"
#include "keying/audio_decoder.h"
#include "keying/word_list.h"
#include "support/reference_audio.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <iterator>
#include <numbers>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace dittaro {
namespace {

using test::atRate;
using test::decode;
using test::Heard;
using test::ReferenceSound;
using test::render;

// Characters (or words) inserted, dropped or changed to make one sequence of the other.
template <typename Sequence> int editDistance(const Sequence& a, const Sequence& b) {
    std::vector<int> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) {
        row[j] = static_cast<int>(j);
    }
    for (std::size_t i = 1; i <= a.size(); ++i) {
        int diagonal = row[0];
        row[0] = static_cast<int>(i);
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const int above = row[j];
            row[j] =
                std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// The tone's samples while the key is down, its peak as the reference renders it.
constexpr double kTone = test::kReferenceAmplitude;

TEST(AudioDecoderOnTheAir, CopiesAWeakSignalWithFewErrors) {
    std::string text;
    for (const char* line : {"cq cq de dl2abc dl2abc pse k", "dl2abc de g4xyz ur rst 579 579",
                             "name tom qth london hw cpy", "r r fb tom ur 599 qth bonn",
                             "rig ft 817 es ant dipole 73"}) {
        text += text.empty() ? line : std::string(" ") + line;
    }
    text = text + " " + text + " " + text;
    ReferenceSound sound;
    sound.snrDb = -8;
    sound.sampleRate = 8000;
    sound.seed = 21;
    const Heard heard = decode(render(test::machineTiming(text, 20), sound), atRate(8000));
    EXPECT_LE(editDistance(heard.text, text), static_cast<int>(0.03 * text.size())) << heard.text;
}

// A character under the noise can look like nothing until it has ended: the gap before it
// is no word gap for that, nor is a gap after characters that seldom end a word.
TEST(AudioDecoderOnTheAir, AWeakCharacterAfterALetterGapStartsNoWord) {
    std::string text;
    for (int i = 0; i < 4; ++i) {
        text += std::string(text.empty() ? "" : " ") +
                "thanks which station weather because people antenna report signal contact";
    }
    const auto words = [](const std::string& heard) {
        std::istringstream in(heard);
        return static_cast<int>(std::distance(std::istream_iterator<std::string>(in),
                                              std::istream_iterator<std::string>()));
    };
    for (const std::uint64_t seed : {3, 4, 5}) {
        ReferenceSound sound;
        sound.snrDb = -6;
        sound.sampleRate = 8000;
        sound.seed = seed;
        const Heard heard = decode(render(test::machineTiming(text, 20), sound), atRate(8000));
        EXPECT_LE(words(heard.text), words(text)) << "seed " << seed << ": " << heard.text;
    }
}

// Words as words apart: the heard words that are not the sent ones.
std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    return std::vector<std::string>{std::istream_iterator<std::string>(in), {}};
}

int wrongWords(const std::string& heard, const std::string& sent) {
    return editDistance(words(heard), words(sent));
}

// Deep in the noise a trained ear copies the words it knows as those words, where a dot
// lost or a blank too many would spell none ("peogle", "antenn a").
TEST(AudioDecoderOnTheAir, CopiesAWeakWordAsAWordTheTextsKnow) {
    std::string text;
    for (int i = 0; i < 3; ++i) {
        text += std::string(text.empty() ? "" : " ") +
                "thanks which station weather because people antenna report signal contact "
                "think power would their about";
    }
    // Without the word check, one word in three would be wrong.
    int wrong = 0;
    int sent = 0;
    for (const std::uint64_t seed : {1, 2, 4, 5, 6}) {
        ReferenceSound sound;
        sound.snrDb = -10;
        sound.sampleRate = 8000;
        sound.seed = seed;
        const Heard heard = decode(render(test::machineTiming(text, 20), sound), atRate(8000));
        wrong += wrongWords(heard.text, text);
        sent += wrongWords("", text);
    }
    EXPECT_LE(wrong, sent / 6);
}

// What the texts lack stands as heard, weak as it is: words that are no word of the texts,
// call signs, numbers. This deep in the noise a character is misheard now and then (the
// decoder may miss a quarter of a percent at this level), and a word the texts lack may then
// be taken for one of theirs; only seldom, not as a rule.
TEST(AudioDecoderOnTheAir, CopiesWhatTheTextsLackAsHeard) {
    const std::string text = "jumps lazy fox copy watts dl2xyz 599 ok2qz these";
    const std::string sent = text + " " + text + " " + text;
    const std::vector<std::string> sentWords = words(sent);
    int lacking = 0;
    int wrongCharacters = 0;
    int takenForTheirs = 0;
    std::size_t characters = 0;
    std::string heardWrong;
    for (std::uint64_t seed = 1; seed <= 10; ++seed) {
        ReferenceSound sound;
        sound.snrDb = -6;
        sound.sampleRate = 8000;
        sound.seed = seed;
        const Heard heard = decode(render(test::machineTiming(sent, 20), sound), atRate(8000));
        const std::vector<std::string> heardWords = words(heard.text);
        // A blank lost or added would shift every word after it.
        ASSERT_EQ(heardWords.size(), sentWords.size()) << heard.text;
        for (std::size_t i = 0; i < sentWords.size(); ++i) {
            if (WordList::shipped().contains(sentWords[i])) {
                continue;
            }
            ++lacking;
            if (heardWords[i] != sentWords[i]) {
                wrongCharacters += editDistance(heardWords[i], sentWords[i]);
                takenForTheirs += WordList::shipped().contains(heardWords[i]) ? 1 : 0;
                heardWrong += " " + heardWords[i];
            }
        }
        characters += sent.size();
    }
    ASSERT_GE(lacking, 100);
    EXPECT_LE(wrongCharacters, static_cast<int>(0.005 * static_cast<double>(characters)))
        << heardWrong;
    EXPECT_LE(takenForTheirs, lacking / 100) << heardWrong;
}

// The level sinks by 20 dB and rises again every five seconds; the tracking follows it.
TEST(AudioDecoderOnTheAir, FollowsASignalFadingByTwentyDecibels) {
    const std::string text = "cq cq de dl2abc dl2abc = name tom qth bonn = 73 es gl";
    ReferenceSound sound;
    sound.sampleRate = 8000;
    std::vector<float> samples = render(test::machineTiming(text, 20), sound);
    std::mt19937_64 random(5);
    // Noise 20 dB below the tone at its strongest, in 2500 Hz.
    const double sigma = kTone / std::sqrt(2.0) * std::sqrt(0.01 * 4000 / 2500.0);
    std::normal_distribution<double> noise(0, sigma);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double t = static_cast<double>(i) / 8000;
        const double db = -10 * (1 - std::cos(2 * std::numbers::pi * t / 5));
        samples[i] = static_cast<float>(samples[i] * std::pow(10.0, db / 20) + noise(random));
    }
    EXPECT_EQ(decode(samples, atRate(8000)).text, text);
}

// Another station 150 Hz above, 3 dB weaker, sending on throughout: only the stronger is
// read, unless the other's pitch is given.
TEST(AudioDecoderOnTheAir, KeepsToOneOfTwoStations) {
    const std::string wanted = "cq cq de dl2abc dl2abc pse k";
    const std::string other = "test de g4xyz g4xyz ar";
    ReferenceSound strong;
    strong.pitch = 700;
    strong.sampleRate = 16000;
    strong.snrDb = 10;
    ReferenceSound weak;
    weak.pitch = 850;
    weak.sampleRate = 16000;
    std::vector<float> samples = render(test::machineTiming(wanted, 20), strong);
    std::vector<float> second = render(test::machineTiming(other + " " + other, 24), weak);
    for (std::size_t i = 0; i < std::min(samples.size(), second.size()); ++i) {
        samples[i] += static_cast<float>(std::pow(10.0, -3 / 20.0)) * second[i];
    }
    AudioDecoderStatus status;
    EXPECT_EQ(decode(samples, atRate(16000), &status).text, wanted);
    EXPECT_NEAR(status.pitchHz.value_or(0), 700, 2);

    AudioDecoderSettings atOther = atRate(16000);
    atOther.pitchHz = 850;
    const Heard heard = decode(samples, atOther);
    EXPECT_EQ(heard.text.substr(0, other.size()), other) << heard.text;
    EXPECT_EQ(heard.text.find("dl2abc"), std::string::npos) << heard.text;
}

// The weaker station starts two and a half seconds before the stronger: what was read of it goes
// again once the stronger is found, and only the stronger's text stands.
TEST(AudioDecoderOnTheAir, WithdrawsTheWeakerStationWhenAStrongerOneComes) {
    const std::string wanted = "cq cq de dl2abc dl2abc pse k";
    ReferenceSound strong;
    strong.pitch = 700;
    strong.sampleRate = 8000;
    ReferenceSound weak;
    weak.pitch = 900;
    weak.sampleRate = 8000;
    const std::vector<float> first = render(test::machineTiming("test de g4xyz g4xyz", 24), weak);
    std::vector<float> samples(20000, 0.0f);
    const std::vector<float> second = render(test::machineTiming(wanted, 20), strong);
    samples.insert(samples.end(), second.begin(), second.end());
    for (std::size_t i = 0; i < std::min(samples.size(), first.size()); ++i) {
        samples[i] += 0.5f * first[i];
    }
    Heard heard;
    AudioDecoder decoder(atRate(8000), heard);
    heard.decoder = &decoder;
    for (std::size_t at = 0; at < samples.size(); at += 1000) {
        decoder.process(std::span<const float>(samples).subspan(
            at, std::min<std::size_t>(1000, samples.size() - at)));
        if (at == 20000) {
            ASSERT_FALSE(test::trimmed(heard.text).empty())
                << "the weaker station is read at first";
        }
    }
    decoder.finish();
    EXPECT_EQ(test::trimmed(heard.text), wanted);
    EXPECT_GT(heard.withdrawals, 0);
}

// Bursts of noise three times as strong as the tone, rising within milliseconds and dying
// away over tens, in the gaps between words and between characters.
TEST(AudioDecoderOnTheAir, AStaticCrashIsNoDash) {
    const std::string text = "cq cq de dl2abc = test k";
    const std::string timing = test::machineTiming(text, 20);
    ReferenceSound sound;
    sound.sampleRate = 8000;
    sound.snrDb = 20;
    std::vector<float> samples = render(timing, sound);
    std::mt19937_64 random(9);
    std::normal_distribution<double> noise(0, 3 * kTone);
    long long at = 0;
    int crashes = 0;
    for (const int ms : parseTimingText(timing)) {
        const long long length = std::llabs(ms) * 8;
        if (ms < -150 && at > 0 && at + length < static_cast<long long>(samples.size())) {
            const long long start = at + length / 3;
            for (long long i = 0; i < 8 * 80; ++i) {
                const double envelope = std::min(1.0, static_cast<double>(i) / 24) *
                                        std::exp(-static_cast<double>(i) / 320);
                samples[static_cast<std::size_t>(start + i)] +=
                    static_cast<float>(envelope * noise(random));
            }
            ++crashes;
        }
        at += length;
    }
    ASSERT_GE(crashes, 5);
    EXPECT_EQ(decode(samples, atRate(8000)).text, text);
}

// Characters at 25 words per minute, gaps stretched for 10 (Farnsworth spacing), as the
// program's own practice audio is made: letter gaps are not read as word gaps, not even
// within a long word, where equal gaps follow one another.
TEST(AudioDecoderOnTheAir, TellsLetterGapsFromWordGapsAtFarnsworthSpacing) {
    const std::string text = "cq cq de dl2abc antenna report test 599";
    TMorse morse;
    morse.setSpeedFromBpm(50);
    morse.setFarnsworthSpeedFromBpm(125);
    morse.setText(text);
    ASSERT_TRUE(morse.convert());
    ReferenceSound sound;
    sound.sampleRate = 8000;
    EXPECT_EQ(decode(render(morse.timingText(), sound), atRate(8000)).text, text);
}

// However the text opens and whatever the speed, the first characters come out right: shown
// within a letter gap and 50 ms of their last element, and corrected once the speed has
// settled, the key changes passed on matching the text that stands. Fast, the first tones
// pass before the pitch is found; a lone "5" sounds like "ttttt" three times as fast.
TEST(AudioDecoderOnTheAir, ReadsTheFirstCharactersRightAtAnySpeed) {
    const struct {
        const char* text;
        int wpm;
    } cases[] = {{"vvv vvv test", 10}, {"cq cq de dl2abc", 8},  {"5 tu", 9},
                 {"599 599 de", 11},   {"599 could power", 27}, {"cq cq de dl2abc", 40},
                 {"73 73 tu", 36},     {"599 tu 73", 45}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " at " << c.wpm << " WpM");
        const std::string timing = test::machineTiming(c.text, c.wpm);
        ReferenceSound sound;
        sound.sampleRate = 8000;
        const Heard heard = decode(render(timing, sound), atRate(8000));
        EXPECT_EQ(heard.text, c.text);
        const std::vector<int> sent = parseTimingText(timing);
        EXPECT_EQ(std::count_if(heard.lengths.begin(), heard.lengths.end(),
                                [](int ms) { return ms > 0; }),
                  std::count_if(sent.begin(), sent.end(), [](int ms) { return ms > 0; }));
        // The first character ends with the first pause of three dots or more.
        double end = 0;
        for (std::size_t i = 0; i < sent.size(); ++i) {
            end += std::abs(sent[i]);
            if (i > 0 && sent[i] > 0 && i + 1 < sent.size() && -sent[i + 1] > 2 * 1200 / c.wpm) {
                break;
            }
        }
        ASSERT_GE(heard.firstShown, 0);
        EXPECT_LE(static_cast<double>(heard.firstShown) / 8000,
                  end / 1000 + 3 * 1.2 / c.wpm + 0.05);
    }
}

// An uneven fist may shorten a letter gap below two and a half dots and clip the next
// character's first dot to half of one; once that dot has ended, the letter before is shown
// within a letter gap and 50 ms, not only when the next character is decided.
TEST(AudioDecoderOnTheAir, ShowsALetterOnTimeBeforeAClippedDot) {
    // "o", 140 ms to a "u" whose first dot lasts 30 ms, at 20 WpM.
    const std::string timing = test::machineTiming("paris paris paris", 20) +
                               "-420+180-60+180-60+180-140+30-60+60-60+180-1000";
    ReferenceSound sound;
    sound.sampleRate = 8000;
    const Heard heard = decode(render(timing, sound), atRate(8000));
    ASSERT_EQ(heard.text, "paris paris paris ou");
    // The "o" ends with the eighth length from the end.
    const std::vector<int> lengths = parseTimingText(timing);
    double oEnds = 0;
    for (std::size_t i = 0; i + 7 < lengths.size(); ++i) {
        oEnds += std::abs(lengths[i]);
    }
    const std::size_t o = heard.text.find('o');
    EXPECT_LE(static_cast<double>(heard.shownAt[o]) / 8000, oEnds / 1000 + 3 * 0.06 + 0.05);
}

// Triangular dither of one step of 16 bits, as sox adds to silence.
std::vector<float> dither(double seconds, int rate, std::uint64_t seed) {
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> uniform(0, 1);
    std::vector<float> samples(static_cast<std::size_t>(seconds * rate));
    for (float& x : samples) {
        x = static_cast<float>(std::round(uniform(random) + uniform(random) - 1) / 32768);
    }
    return samples;
}

TEST(AudioDecoderOnTheAir, DitheredSilenceIsNoMorse) {
    const Heard silent = decode(dither(600, 8000, 1), atRate(8000));
    EXPECT_EQ(silent.text, "");
    EXPECT_TRUE(silent.lengths.empty());

    // The same silence between two passages leaves both as they were.
    ReferenceSound sound;
    sound.sampleRate = 8000;
    const std::vector<float> passage = render(test::machineTiming("cq cq de test", 20), sound);
    std::vector<float> samples = passage;
    const std::vector<float> pause = dither(60, 8000, 2);
    samples.insert(samples.end(), pause.begin(), pause.end());
    samples.insert(samples.end(), passage.begin(), passage.end());
    EXPECT_EQ(decode(samples, atRate(8000)).text, "cq cq de test cq cq de test");
}

TEST(AudioDecoderOnTheAir, FindsTonesAtTheEndsOfTheSearchRange) {
    for (const int rate : {8000, 48000}) {
        for (const int pitch : {300, 1200}) {
            SCOPED_TRACE(testing::Message() << pitch << " Hz at " << rate << " per second");
            ReferenceSound sound;
            sound.pitch = pitch;
            sound.sampleRate = rate;
            AudioDecoderStatus status;
            EXPECT_EQ(decode(render(test::machineTiming("cq cq de test", 20), sound), atRate(rate),
                             &status)
                          .text,
                      "cq cq de test");
            EXPECT_NEAR(status.pitchHz.value_or(0), pitch, 2);
        }
    }
}

} // namespace
} // namespace dittaro
