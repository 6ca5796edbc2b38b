// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/wav_reader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

namespace dittaro {
namespace {

// Format tags accepted: plain PCM, IEEE float, and the extensible tag whose real format sits in
// its sub-format.
constexpr std::uint16_t kPcm = 1;
constexpr std::uint16_t kFloat = 3;
constexpr std::uint16_t kExtensible = 0xFFFE;
constexpr int kMostChannels = 64;
constexpr std::size_t kBufferBytes = 1 << 16;
// A data size a streaming writer leaves when it cannot know the length.
constexpr std::uint32_t kUnknownSize = 0;

// Assembles a little-endian number from the last byte down; example: bytes 44 AC 00 00 give 0xAC44
// = 44100.
std::uint32_t little(const std::uint8_t* at, int bytes) {
    std::uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) {
        value = (value << 8) | at[i];
    }
    return value;
}

bool same(const std::uint8_t* at, const char (&id)[5]) {
    return std::memcmp(at, id, 4) == 0;
}

} // namespace

WavReader::WavReader(ByteSource& source) : source_(source) {
    // The header comes first because the frame size, which the buffer must hold at least once, is
    // only known after the format has been read.
    readHeader();
    buffer_.resize(std::max(kBufferBytes, frameBytes_));
}

// Loops over short reads; false when the source ends early, while a failing source's exception
// passes through.
bool WavReader::readExactly(std::span<std::uint8_t> into) {
    std::size_t got = 0;
    while (got < into.size()) {
        const std::size_t n = source_.read(into.subspan(got));
        if (n == 0) {
            return false;
        }
        got += n;
    }
    return true;
}

// Discards by reading, in 4096-byte steps, because a byte source can only be read forward.
void WavReader::skip(std::uint64_t bytes) {
    std::array<std::uint8_t, 4096> scratch;
    while (bytes > 0) {
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(bytes, scratch.size()));
        if (!readExactly({scratch.data(), n})) {
            throw WavFormatError("the file ends inside its header");
        }
        bytes -= n;
    }
}

// Walks the chunks after the RIFF header, whose own size is ignored, and stops at the start of the
// data chunk so the next byte read is the first sample. A later fmt chunk replaces an earlier one.
void WavReader::readHeader() {
    std::array<std::uint8_t, 12> riff;
    if (!readExactly(riff) || !same(riff.data(), "RIFF") || !same(riff.data() + 8, "WAVE")) {
        throw WavFormatError("not a WAV file");
    }
    bool haveFormat = false;
    for (;;) {
        std::array<std::uint8_t, 8> chunk;
        if (!readExactly(chunk)) {
            throw WavFormatError(haveFormat ? "the WAV file holds no sound"
                                            : "the WAV file has no format description");
        }
        const std::uint32_t size = little(chunk.data() + 4, 4);
        if (same(chunk.data(), "fmt ")) {
            readFormat(size);
            haveFormat = true;
        } else if (same(chunk.data(), "data")) {
            if (!haveFormat) {
                throw WavFormatError("the WAV file has no format description");
            }
            // Size 0: samples are read until the source ends.
            dataLeft_ = size == kUnknownSize ? std::numeric_limits<std::uint64_t>::max() : size;
            return;
        } else {
            // Chunks are padded to an even length.
            skip(static_cast<std::uint64_t>(size) + (size & 1));
        }
    }
}

// Keeps at most the first 40 bytes, enough to reach the extensible sub-format at offset 24, and
// skips the rest plus the pad byte; fields beyond a 16-byte description stay zero.
void WavReader::readFormat(std::uint32_t size) {
    if (size < 16) {
        throw WavFormatError("the WAV format description is too short");
    }
    std::array<std::uint8_t, 40> fields{};
    const std::size_t kept = std::min<std::size_t>(size, fields.size());
    if (!readExactly({fields.data(), kept})) {
        throw WavFormatError("the file ends inside its header");
    }
    skip(static_cast<std::uint64_t>(size - kept) + (size & 1));

    std::uint16_t tag = static_cast<std::uint16_t>(little(&fields[0], 2));
    const auto channels = static_cast<int>(little(&fields[2], 2));
    const auto rate = little(&fields[4], 4);
    const auto blockAlign = static_cast<std::size_t>(little(&fields[12], 2));
    const auto bits = static_cast<int>(little(&fields[14], 2));
    if (tag == kExtensible) {
        if (kept < 26) {
            throw WavFormatError("the WAV format description is too short");
        }
        // The sub-format's first two bytes are the plain format tag.
        tag = static_cast<std::uint16_t>(little(&fields[24], 2));
    }
    if (tag != kPcm && tag != kFloat) {
        throw WavFormatError("WAV encoding " + std::to_string(tag) +
                             " is not supported (only PCM and float)");
    }
    const bool floating = tag == kFloat;
    // Float comes as 32 or 64 bits and PCM as 8, 16, 24 or 32, so 64-bit float is the only case
    // left for the default branch of sample().
    const bool bitsOk = floating ? (bits == 32 || bits == 64)
                                 : (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    if (!bitsOk) {
        throw WavFormatError(std::to_string(bits) + "-bit " + (floating ? "float" : "PCM") +
                             " WAV is not supported");
    }
    if (channels < 1 || channels > kMostChannels) {
        throw WavFormatError("the WAV file has " + std::to_string(channels) + " channels");
    }
    if (rate == 0 || rate > 10'000'000) {
        throw WavFormatError("the WAV file's sample rate " + std::to_string(rate) +
                             " is not possible");
    }
    // Example: 2 channels of 24 bits give 6-byte frames, and the block align must say 6 too.
    frameBytes_ = static_cast<std::size_t>(channels) * static_cast<std::size_t>(bits / 8);
    if (blockAlign != frameBytes_) {
        throw WavFormatError("the WAV file's frame size does not match its format");
    }
    format_ = {static_cast<int>(rate), channels, bits, floating};
}

// Scales each container to full scale 1.0; 8-bit is unsigned around 128, so 0 gives -1.0 and 255
// gives 0.992.
float WavReader::sample(const std::uint8_t* at) const {
    switch (format_.bitsPerSample) {
    case 8:
        return (static_cast<float>(at[0]) - 128.0f) / 128.0f;
    case 16:
        return static_cast<float>(static_cast<std::int16_t>(little(at, 2))) / 32768.0f;
    case 24: {
        // Shifting the 3 bytes to the top and back arithmetically extends the sign: FF FF FF
        // becomes -1, giving -1/8388608.
        const std::uint32_t raw = little(at, 3) << 8;
        return static_cast<float>(static_cast<std::int32_t>(raw) >> 8) / 8388608.0f;
    }
    case 32:
        if (format_.floating) {
            float value;
            const std::uint32_t raw = little(at, 4);
            std::memcpy(&value, &raw, 4);
            return value;
        }
        return static_cast<float>(static_cast<std::int32_t>(little(at, 4))) / 2147483648.0f;
    default: {
        std::uint64_t raw = 0;
        for (int i = 7; i >= 0; --i) {
            raw = (raw << 8) | at[i];
        }
        double value;
        std::memcpy(&value, &raw, 8);
        return static_cast<float>(value);
    }
    }
}

// Each pass tops up the buffer to the frames still wanted, converts every complete frame, and
// moves leftover bytes to the front; it ends when out is full or no data and no whole frame
// remain.
std::size_t WavReader::read(std::span<float> out) {
    std::size_t produced = 0;
    const std::size_t sampleBytes = static_cast<std::size_t>(format_.bitsPerSample / 8);
    while (produced < out.size() && (dataLeft_ > 0 || buffered_ >= frameBytes_)) {
        // Fill the buffer up to the frames still wanted, within what the data chunk holds.
        const std::size_t wanted = std::min(buffer_.size(), (out.size() - produced) * frameBytes_);
        if (buffered_ < wanted && dataLeft_ > 0) {
            // Example: 1000 samples wanted from stereo 16-bit (4-byte frames) ask for 4000 bytes,
            // never more than the data chunk has left.
            const auto room =
                static_cast<std::size_t>(std::min<std::uint64_t>(wanted - buffered_, dataLeft_));
            const std::size_t n = source_.read({buffer_.data() + buffered_, room});
            // The source ending before the declared size ends the data; a partial frame left then
            // is dropped by the loop condition.
            if (n == 0) {
                dataLeft_ = 0;
            } else {
                dataLeft_ -= n;
                buffered_ += n;
            }
        }
        const std::size_t frames = buffered_ / frameBytes_;
        if (frames == 0) {
            if (dataLeft_ == 0) {
                break;
            }
            // The source gave less than a frame and more may come, so read again.
            continue;
        }
        const std::size_t take = std::min(frames, out.size() - produced);
        for (std::size_t f = 0; f < take; ++f) {
            const std::uint8_t* frame = buffer_.data() + f * frameBytes_;
            float sum = 0;
            for (int c = 0; c < format_.channels; ++c) {
                sum += sample(frame + static_cast<std::size_t>(c) * sampleBytes);
            }
            // Channels are averaged so a full-scale sample in every channel stays at full scale.
            out[produced++] = sum / static_cast<float>(format_.channels);
        }
        const std::size_t used = take * frameBytes_;
        std::memmove(buffer_.data(), buffer_.data() + used, buffered_ - used);
        buffered_ -= used;
    }
    return produced;
}

} // namespace dittaro
