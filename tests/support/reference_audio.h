// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Reference Morse audio for the audio decoder's tests and benchmark, made by the engine's
// own converter and renderer: a text sent by machine at a speed, optionally with the
// uneven lengths of a hand-sent fist, white noise at a signal-to-noise ratio measured in
// 2500 Hz, another rate than the renderer's, and written as a WAV file of any layout.
//
// The signal power in the ratio is the tone's power while the key is down.

#include "engine/tmorse.h"
#include "engine/wav_render.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace dittaro::test {

// The renderer's tone as a float sample: its peak of 10000 in 16 bits.
constexpr double kReferenceAmplitude = kRenderPeak / 32768.0;

// The timing text of a text sent by machine at `wpm` words per minute (PARIS), with the
// program's converter at 5 × wpm characters per minute, ratio 3, no Farnsworth spacing.
inline std::string machineTiming(std::string_view text, int wpm) {
    TMorse morse;
    morse.setFarnsworth(false);
    morse.setSpeedFromBpm(5 * wpm);
    morse.setText(std::string(text));
    if (!morse.convert()) {
        throw std::runtime_error("the reference text gives no Morse");
    }
    return morse.timingText();
}

// A hand-sent fist: every length between the leading and the trailing pause varies
// with a standard deviation of `spread` dots (at least 1 ms remains).
inline std::string handSent(std::string_view timing, double dotMs, double spread,
                            std::uint64_t seed) {
    std::mt19937_64 random(seed);
    std::normal_distribution<double> deviation(0, spread * dotMs);
    std::vector<std::pair<char, long long>> tokens;
    std::size_t i = 0;
    while (i < timing.size()) {
        if ((timing[i] == '+' || timing[i] == '-') && i + 1 < timing.size() &&
            timing[i + 1] >= '0' && timing[i + 1] <= '9') {
            const char sign = timing[i++];
            long long ms = 0;
            while (i < timing.size() && timing[i] >= '0' && timing[i] <= '9') {
                ms = ms * 10 + (timing[i++] - '0');
            }
            tokens.emplace_back(sign, ms);
        } else {
            ++i;
        }
    }
    std::string out;
    for (std::size_t t = 0; t < tokens.size(); ++t) {
        long long ms = tokens[t].second;
        if (t > 0 && t + 1 < tokens.size()) {
            ms = std::max(1LL, std::llround(static_cast<double>(ms) + deviation(random)));
        }
        out += tokens[t].first;
        out += std::to_string(ms);
    }
    return out;
}

struct ReferenceSound {
    int pitch = 700;
    std::optional<double> snrDb; // none: clean
    std::uint64_t seed = 1;
    int sampleRate = kRenderRate;
};

// The timing text rendered at 44100 per second, noise added and the rate changed, handed
// to `sink` in blocks as float samples.
inline void renderReference(std::string_view timing, const ReferenceSound& sound,
                            const std::function<void(std::span<const float>)>& sink) {
    std::mt19937_64 random(sound.seed);
    std::normal_distribution<double> gaussian(0, 1);
    double sigma = 0;
    if (sound.snrDb) {
        // Noise power in 2500 Hz = tone power / ratio; white noise spreads over half the rate.
        const double tonePower = kReferenceAmplitude * kReferenceAmplitude / 2;
        sigma = std::sqrt(tonePower / std::pow(10.0, *sound.snrDb / 10) * (sound.sampleRate / 2.0) /
                          2500.0);
    }
    // Linear interpolation to the target rate: the tone lies far below every rate's limit.
    const double step = static_cast<double>(kRenderRate) / sound.sampleRate;
    double at = 0;       // position of the next output sample in input samples
    double consumed = 0; // input samples before `previous`
    float previous = 0;
    bool havePrevious = false;
    std::vector<float> block;
    const RenderTables tables = buildRenderTables(1.0, 5);
    SampleRenderer renderer(tables, sound.pitch, [&](std::span<const std::int16_t> samples) {
        block.clear();
        for (const std::int16_t s : samples) {
            const float x = static_cast<float>(s) / 32768.0f;
            if (!havePrevious) {
                previous = x;
                havePrevious = true;
                continue;
            }
            while (at <= consumed + 1) {
                const double share = at - consumed;
                const double clean = previous + share * (x - previous);
                block.push_back(static_cast<float>(clean + sigma * gaussian(random)));
                at += step;
            }
            previous = x;
            consumed += 1;
        }
        sink(block);
    });
    for (const long long count : renderSampleCounts(timing)) {
        renderer.element(count);
    }
    renderer.flush();
}

// A WAV file written as it streams: PCM of 8, 16, 24 or 32 bits or 32-bit float, the
// same sound in every channel.
class ReferenceWavFile {
public:
    ReferenceWavFile(const std::string& path, int rate, int channels = 1, int bits = 16,
                     bool floating = false)
        : out_(path, std::ios::binary), channels_(channels), bits_(bits), floating_(floating) {
        const int frame = channels * bits / 8;
        put("RIFF", 0, 4);
        put("WAVE");
        put("fmt ", 16, 4);
        number(floating ? 3 : 1, 2);
        number(channels, 2);
        number(rate, 4);
        number(rate * frame, 4);
        number(frame, 2);
        number(bits, 2);
        put("data", 0, 4);
    }
    ~ReferenceWavFile() {
        out_.seekp(4);
        number(static_cast<long long>(36 + bytes_), 4);
        out_.seekp(40);
        number(static_cast<long long>(bytes_), 4);
    }

    void write(std::span<const float> samples) {
        for (const float x : samples) {
            for (int c = 0; c < channels_; ++c) {
                sample(x);
            }
        }
    }

private:
    void put(const char* id, long long value = -1, int bytes = 0) {
        out_.write(id, 4);
        if (bytes > 0) {
            number(value, bytes);
        }
    }
    void number(long long value, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            out_.put(static_cast<char>((value >> (8 * i)) & 0xFF));
        }
    }
    void sample(float x) {
        if (floating_) {
            std::uint32_t raw;
            std::memcpy(&raw, &x, 4);
            data(raw, 4);
            return;
        }
        const double full = std::ldexp(1.0, bits_ - 1);
        const long long value =
            std::clamp<long long>(std::llround(x * full), static_cast<long long>(-full),
                                  static_cast<long long>(full - 1));
        data(bits_ == 8 ? static_cast<std::uint32_t>(value + 128)
                        : static_cast<std::uint32_t>(value),
             bits_ / 8);
    }
    void data(std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            out_.put(static_cast<char>((value >> (8 * i)) & 0xFF));
        }
        bytes_ += static_cast<std::uint64_t>(bytes);
    }

    std::ofstream out_;
    int channels_;
    int bits_;
    bool floating_;
    std::uint64_t bytes_ = 0;
};

} // namespace dittaro::test
