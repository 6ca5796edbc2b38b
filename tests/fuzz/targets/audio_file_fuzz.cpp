// SPDX-License-Identifier: GPL-3.0-or-later
// The audio-file reader on any bytes: the kind test, then a WAV file opened, read as it
// streams and decoded for Morse. MP3 and Ogg go to their decoder programs, which are not
// fuzzed here.

#include "engine/sound_file_kind.h"
#include "fuzz/temporary_file.h"
#include "keying/audio_decoder.h"
#include "platform/encoders/audio_file_source.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

struct Ignore : dittaro::AudioDecoderListener {
    void keyDown(int pauseMs) override { check(pauseMs); }
    void keyUp(int toneMs) override { check(toneMs); }
    void decoded(std::string_view text) override {
        if (text.empty()) {
            std::abort();
        }
    }
    static void check(int ms) {
        if (ms < 1 || ms > 3000) {
            std::abort();
        }
    }
};

// Enough sound for a few characters, little enough for many runs a second.
constexpr std::size_t kMostSamples = 48000;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    if (dittaro::soundFileKind(bytes.first(std::min(size, dittaro::kSoundFileKindBytes))) !=
        dittaro::SoundFileKind::Wav) {
        return 0;
    }
    const dittaro::fuzz::TemporaryFile file(
        std::string_view(reinterpret_cast<const char*>(data), size), ".wav");
    try {
        dittaro::AudioFileSource source(file.path(), "/nonexistent");
        if (source.sampleRate() < dittaro::AudioFileSource::kLowestRate ||
            source.sampleRate() > dittaro::AudioFileSource::kHighestRate) {
            std::abort();
        }
        dittaro::AudioDecoderSettings settings;
        settings.sampleRate = source.sampleRate();
        Ignore listener;
        dittaro::AudioDecoder decoder(settings, listener);
        std::vector<float> block(4096);
        std::size_t total = 0;
        while (total < kMostSamples) {
            const std::size_t n = source.read(block);
            if (n == 0) {
                break;
            }
            // Every sample of a frame comes from the file's bytes: never more than they hold.
            total += n;
            if (total > size) {
                std::abort();
            }
            decoder.process(std::span<const float>(block.data(), n));
        }
        decoder.finish();
    } catch (const dittaro::AudioFileError&) {
        // Named and refused: what the reader is for.
    }
    return 0;
}
