// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Reading WAV sound as it streams in: PCM of 8, 16, 24 or 32 bits, 32- or 64-bit float,
// plain or extensible format, any number of channels (mixed to one). The header is read
// up front; the samples come in blocks, so a file of hours needs no more memory than a
// block. Reads from any byte source: a file, or the output of a decoder program.

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace dittaro {

class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Up to into.size() bytes; fewer only at the end. Throws std::runtime_error when the
    // source fails.
    virtual std::size_t read(std::span<std::uint8_t> into) = 0;
};

// What is wrong with a sound that cannot be read; the text (UTF-8) names no file.
struct WavFormatError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct WavFormat {
    int sampleRate = 0;
    int channels = 0;
    int bitsPerSample = 0; // the container size: 8, 16, 24, 32 or 64
    bool floating = false;
};

class WavReader {
public:
    // Reads the header up to the start of the samples; throws WavFormatError.
    explicit WavReader(ByteSource& source);

    const WavFormat& format() const { return format_; }

    // Up to out.size() samples, the channels of a frame averaged, full scale 1.0; 0 once the
    // samples have ended. A partial frame at the end is dropped.
    std::size_t read(std::span<float> out);

private:
    void readHeader();
    void readFormat(std::uint32_t size);
    bool readExactly(std::span<std::uint8_t> into);
    void skip(std::uint64_t bytes);
    float sample(const std::uint8_t* at) const;

    ByteSource& source_;
    WavFormat format_;
    std::size_t frameBytes_ = 0;
    std::uint64_t dataLeft_ = 0; // bytes of samples still to come
    std::vector<std::uint8_t> buffer_;
    std::size_t buffered_ = 0; // bytes of an incomplete frame kept from the last read
};

} // namespace dittaro
