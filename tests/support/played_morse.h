// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Morse played into a sound server's sink as a user's key and buzzer would sound it: a WAV
// file at the server's rate with silence around the text, played by pw-play in the
// background, and the lengths heard compared with those sent.

#include "engine/element_sequence.h"
#include "support/reference_audio.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace dittaro::test {

// How far a length heard through the sound server may lie from the length sent, in ms.
constexpr int kHeardLengthTolerance = 10;

struct PlayedMorse {
    std::filesystem::path file;
    std::string timing; // as sent, with its leading and trailing pause
    std::string text;
};

inline PlayedMorse writePlayedMorse(const std::filesystem::path& file, const std::string& text,
                                    int wpm, int rate = 48000) {
    PlayedMorse played{file, machineTiming(text, wpm), text};
    ReferenceWavFile wav(file.string(), rate);
    ReferenceSound sound;
    sound.sampleRate = rate;
    renderReference("-500" + played.timing + "-1000", sound,
                    [&wav](std::span<const float> block) { wav.write(block); });
    return played;
}

// pw-play on a thread of its own; joined (the sound played out) when it goes.
class Playing {
public:
    explicit Playing(const std::filesystem::path& file)
        : thread_([command = "pw-play '" + file.string() + "' >/dev/null 2>&1"] {
              [[maybe_unused]] const int status = std::system(command.c_str());
          }) {}
    ~Playing() { thread_.join(); }
    Playing(const Playing&) = delete;
    Playing& operator=(const Playing&) = delete;

private:
    std::thread thread_;
};

// The lengths of a recording's timing text against those sent: the leading and trailing
// pauses aside, each within the tolerance. Empty when they agree, else what differs.
inline std::string heardAgainstSent(const std::string& heard, const std::string& sent) {
    const std::vector<int> h = parseTimingText(heard);
    const std::vector<int> s = parseTimingText(sent);
    if (h.size() != s.size()) {
        return "heard " + std::to_string(h.size()) + " lengths, sent " + std::to_string(s.size()) +
               ": " + heard;
    }
    std::string differences;
    for (std::size_t i = 1; i + 1 < h.size(); ++i) {
        if (std::abs(h[i] - s[i]) > kHeardLengthTolerance) {
            differences += "length " + std::to_string(i) + ": heard " + std::to_string(h[i]) +
                           ", sent " + std::to_string(s[i]) + "\n";
        }
    }
    return differences;
}

} // namespace dittaro::test
