// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The audio decoder's tests: what a listener is told (the text as it stands after every
// withdrawal, the lengths of the key changes, where the first character came out), and
// reference audio decoded in blocks of an awkward size, as a capture callback might
// deliver them.

#include "keying/audio_decoder.h"
#include "support/reference_audio.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <span>
#include <string>
#include <vector>

namespace dittaro::test {

struct Heard : AudioDecoderListener {
    explicit Heard(const AudioDecoder* decoder = nullptr) : decoder(decoder) {}
    void keyDown(int pauseMs) override { lengths.push_back(-pauseMs); }
    void keyUp(int toneMs) override { lengths.push_back(toneMs); }
    void decoded(std::string_view piece) override {
        if (firstShown < 0 && decoder != nullptr && piece != " ") {
            firstShown = decoder->position();
        }
        text += piece;
        shownAt.insert(shownAt.end(), piece.size(), decoder != nullptr ? decoder->position() : -1);
    }
    void withdraw(int count) override {
        ASSERT_LE(static_cast<std::size_t>(count), text.size());
        text.erase(text.size() - static_cast<std::size_t>(count));
        shownAt.resize(text.size());
        ++withdrawals;
    }

    const AudioDecoder* decoder;
    std::string text;
    std::vector<int> lengths;          // pauses negative, tones positive
    std::int64_t firstShown = -1;      // the sample the first character came out at
    std::vector<std::int64_t> shownAt; // the sample each character of the text came out at
    int withdrawals = 0;
};

inline std::vector<float> render(const std::string& timing, const ReferenceSound& sound) {
    std::vector<float> samples;
    renderReference(timing, sound, [&samples](std::span<const float> block) {
        samples.insert(samples.end(), block.begin(), block.end());
    });
    return samples;
}

inline std::string trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string()
                                      : text.substr(first, text.find_last_not_of(' ') - first + 1);
}

inline AudioDecoderSettings atRate(int rate) {
    AudioDecoderSettings settings;
    settings.sampleRate = rate;
    return settings;
}

// Decodes in blocks of an awkward size; the text without blanks at either end.
inline Heard decode(const std::vector<float>& samples, const AudioDecoderSettings& settings,
                    AudioDecoderStatus* status = nullptr) {
    Heard heard;
    AudioDecoder decoder(settings, heard);
    heard.decoder = &decoder;
    for (std::size_t at = 0; at < samples.size(); at += 1000) {
        decoder.process(std::span<const float>(samples).subspan(
            at, std::min<std::size_t>(1000, samples.size() - at)));
    }
    decoder.finish();
    if (status != nullptr) {
        *status = decoder.status();
    }
    heard.decoder = nullptr;
    const std::size_t blanks = std::min(heard.text.find_first_not_of(' '), heard.text.size());
    heard.text = trimmed(heard.text);
    heard.shownAt.erase(heard.shownAt.begin(),
                        heard.shownAt.begin() + static_cast<std::ptrdiff_t>(blanks));
    heard.shownAt.resize(heard.text.size());
    return heard;
}

} // namespace dittaro::test
