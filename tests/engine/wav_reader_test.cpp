// SPDX-License-Identifier: GPL-3.0-or-later
// Reading WAV sound as it streams in: every sample layout, the chunks a header may hold,
// a stream of unknown length, and the headers that are not readable sound.

#include "engine/sound_file_kind.h"
#include "engine/wav_reader.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace dittaro {
namespace {

// Bytes handed out a few at a time, as a pipe does.
class Bytes : public ByteSource {
public:
    // Reads are cut to at most piece bytes, 7 by default, which divides none of the 2-, 3-, 4- or
    // 8-byte fields and samples used here, so the reader must join header fields and samples that
    // arrive split across calls.
    explicit Bytes(std::vector<std::uint8_t> bytes, std::size_t piece = 7)
        : bytes_(std::move(bytes)), piece_(piece) {}
    std::size_t read(std::span<std::uint8_t> into) override {
        // n is the smallest of the request, the piece size and what is left; with 10 bytes and the
        // default piece the calls return 7, then 3, then 0, and that 0 is how the end of the
        // stream is signalled.
        const std::size_t n = std::min({into.size(), piece_, bytes_.size() - at_});
        std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(at_), n, into.begin());
        at_ += n;
        return n;
    }

private:
    std::vector<std::uint8_t> bytes_;
    std::size_t piece_;
    std::size_t at_ = 0;
};

// Appends value little-endian, low byte first, keeping only `bytes` bytes: put(out, 0x1234, 2)
// appends 0x34 then 0x12, and higher bytes are dropped.
void put(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

// Appends exactly four characters of id, a chunk name; its terminating NUL is not written.
void put(std::vector<std::uint8_t>& out, const char* id) {
    out.insert(out.end(), id, id + 4);
}

// The tests brace-initialise this in field order {tag, channels, bits, rate, extensible, subTag};
// the defaults give 16-bit mono PCM at 8000 Hz, and tag 3 is used for float cases.
struct Layout {
    std::uint16_t tag = 1; // PCM
    int channels = 1;
    int bits = 16;
    std::uint32_t rate = 8000;
    bool extensible = false;
    std::uint16_t subTag = 1;
};

// A WAV file: the format, optional chunks before the samples, the sample bytes.
std::vector<std::uint8_t> wav(const Layout& layout, const std::vector<std::uint8_t>& data,
                              std::optional<std::uint32_t> dataSize = std::nullopt,
                              const std::vector<std::uint8_t>& before = {}) {
    std::vector<std::uint8_t> out;
    put(out, "RIFF");
    // The RIFF size stays 0, yet the valid files built here are still expected to read, so the
    // reader must not depend on it.
    put(out, 0, 4);
    put(out, "WAVE");
    put(out, "fmt ");
    // An extensible fmt body is the 16 plain bytes plus a 2-byte extension size and 22 extension
    // bytes, 40 in all.
    put(out, layout.extensible ? 40 : 16, 4);
    // An extensible header carries 0xFFFE here, and the real format moves into subTag below.
    put(out, layout.extensible ? 0xFFFE : layout.tag, 2);
    put(out, layout.channels, 2);
    put(out, layout.rate, 4);
    // Byte rate is rate × channels × bits / 8, e.g. 8000 × 2 × 16 / 8 = 32000 for 16-bit stereo.
    put(out, layout.rate * layout.channels * layout.bits / 8, 4);
    // Frame size in bytes, channels × bits / 8: 4 for 16-bit stereo. The refusal test overwrites
    // this field at byte 32.
    put(out, layout.channels * layout.bits / 8, 2);
    put(out, layout.bits, 2);
    // Extension: size 22, valid bits, channel mask 0, then a 16-byte format identifier whose first
    // two bytes hold subTag and whose other 14 are zero.
    if (layout.extensible) {
        put(out, 22, 2);
        put(out, layout.bits, 2);
        put(out, 0, 4);
        put(out, layout.subTag, 2);
        for (int i = 0; i < 14; ++i) {
            out.push_back(0);
        }
    }
    // Extra chunks go between fmt and data, where the reader has to step over them.
    out.insert(out.end(), before.begin(), before.end());
    put(out, "data");
    // An explicit dataSize lets a test declare a length other than the bytes actually appended, as
    // a stream of unknown length does.
    put(out, dataSize.value_or(static_cast<std::uint32_t>(data.size())), 4);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// A 3-float buffer makes frames cross block boundaries; reading stops at the first read that
// returns 0.
std::vector<float> readAll(WavReader& reader) {
    std::vector<float> all;
    std::vector<float> block(3);
    while (const std::size_t n = reader.read(block)) {
        all.insert(all.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(n));
    }
    return all;
}

// Expected values follow from full scale: 8-bit is unsigned about 128, so 192 gives 64/128 = 0.5;
// 16-bit 0x4000 gives 16384/32768 = 0.5; stereo frames are averaged, so (8192 + 8192) / 2 / 32768
// = 0.25, while format() still reports two channels.
TEST(WavReader, ReadsEverySampleLayoutAsFullScaleMono) {
    std::vector<std::uint8_t> pcm24;
    // The low 24 bits of the two's-complement value are kept, so -0x800000 is written as bytes 00
    // 00 80.
    for (const std::int32_t v : {0x400000, -0x800000, 0x7FFFFF}) {
        put(pcm24, static_cast<std::uint32_t>(v), 3);
    }
    std::vector<std::uint8_t> float32;
    for (const float v : {0.5f, -1.0f, 0.25f}) {
        // memcpy takes the IEEE bit pattern, which put then writes little-endian.
        std::uint32_t raw;
        std::memcpy(&raw, &v, 4);
        put(float32, raw, 4);
    }
    std::vector<std::uint8_t> float64;
    for (const double v : {0.5, -0.75}) {
        std::uint64_t raw;
        std::memcpy(&raw, &v, 8);
        put(float64, raw, 8);
    }
    std::vector<std::uint8_t> stereo16;
    for (const std::int16_t v : {16384, -16384, 8192, 8192}) {
        put(stereo16, static_cast<std::uint16_t>(v), 2);
    }
    std::vector<std::uint8_t> pcm32;
    put(pcm32, 0x40000000u, 4);
    put(pcm32, 0x80000000u, 4);
    const struct {
        const char* name;
        Layout layout;
        std::vector<std::uint8_t> data;
        std::vector<float> expected;
    } cases[] = {
        {"8-bit", {1, 1, 8}, {128, 0, 255, 192}, {0.0f, -1.0f, 127 / 128.0f, 0.5f}},
        {"16-bit", {1, 1, 16}, {0x00, 0x40, 0x00, 0x80}, {0.5f, -1.0f}},
        {"24-bit", {1, 1, 24}, pcm24, {0.5f, -1.0f, 0x7FFFFF / 8388608.0f}},
        {"32-bit", {1, 1, 32}, pcm32, {0.5f, -1.0f}},
        {"float", {3, 1, 32}, float32, {0.5f, -1.0f, 0.25f}},
        {"double", {3, 1, 64}, float64, {0.5f, -0.75f}},
        {"stereo averaged", {1, 2, 16}, stereo16, {0.0f, 0.25f}},
        {"extensible float", {0, 1, 32, 8000, true, 3}, float32, {0.5f, -1.0f, 0.25f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bytes(wav(c.layout, c.data));
        WavReader reader(bytes);
        // Every case keeps the rate at 8000, the extensible one by stating it explicitly.
        EXPECT_EQ(reader.format().sampleRate, 8000);
        EXPECT_EQ(reader.format().channels, c.layout.channels);
        const std::vector<float> samples = readAll(reader);
        ASSERT_EQ(samples.size(), c.expected.size());
        for (std::size_t i = 0; i < samples.size(); ++i) {
            EXPECT_FLOAT_EQ(samples[i], c.expected[i]) << i;
        }
    }
}

TEST(WavReader, SkipsOtherChunksAndStopsWhereTheSamplesEnd) {
    // An odd-sized chunk is padded to an even length.
    std::vector<std::uint8_t> list;
    put(list, "LIST");
    put(list, 3, 4);
    list.insert(list.end(), {'a', 'b', 'c', 0});
    // The LIST chunk declares 3 bytes but is followed by one pad byte, so the reader has to skip 4
    // to find data; 0x4000 and 0xC000 read as 0.5 and -0.5.
    std::vector<std::uint8_t> file = wav({}, {0x00, 0x40, 0x00, 0xC0}, std::nullopt, list);
    // A chunk after the samples is not sound.
    put(file, "cue ");
    put(file, 4, 4);
    // If the reader ran past the declared 4 data bytes, these bytes would yield two more samples
    // near full scale and the comparison would fail.
    put(file, 0x7FFF7FFF, 4);
    Bytes bytes(file);
    WavReader reader(bytes);
    EXPECT_EQ(readAll(reader), (std::vector<float>{0.5f, -0.5f}));
}

TEST(WavReader, AStreamOfUnknownLengthIsReadToItsEnd) {
    // Decoder programs writing to a pipe leave the size 0, or as large as it goes; a
    // frame cut off at the end is dropped.
    for (const std::uint32_t size : {0u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
        SCOPED_TRACE(size);
        // The 7 data bytes hold one whole 4-byte stereo frame whose two channels of 0.5 average to
        // 0.5, then 3 bytes of a frame cut off at the end.
        Bytes bytes(wav({1, 2, 16}, {0x00, 0x40, 0x00, 0x40, 0x00, 0x20, 0x00}, size));
        WavReader reader(bytes);
        EXPECT_EQ(readAll(reader), (std::vector<float>{0.5f}));
    }
}

TEST(WavReader, RefusesWhatIsNotReadableSound) {
    std::vector<std::uint8_t> noFormat;
    put(noFormat, "RIFF");
    put(noFormat, 0, 4);
    put(noFormat, "WAVE");
    put(noFormat, "data");
    put(noFormat, 2, 4);
    const std::vector<std::uint8_t> text = {'h', 'e', 'l', 'l', 'o', ' ', 'w',
                                            'o', 'r', 'l', 'd', '!', '!'};
    // Byte 32 is the low byte of the frame size (12 bytes of RIFF header, 8 of chunk header, then
    // 2 + 2 + 4 + 4 of fmt fields); 3 contradicts the 2 that 16-bit mono needs.
    std::vector<std::uint8_t> badAlign = wav({}, {0, 0});
    badAlign[32] = 3;
    std::vector<std::uint8_t> cut = wav({}, {});
    // The file is 44 bytes long; cutting it to 30 ends it inside the fmt body, which spans bytes
    // 20 to 35.
    cut.resize(30);
    const struct {
        const char* name;
        std::vector<std::uint8_t> file;
    } cases[] = {
        {"text", text},
        {"empty", {}},
        {"no format chunk", noFormat},
        {"ADPCM", wav({2, 1, 4}, {0, 0})},
        {"12-bit PCM", wav({1, 1, 12}, {0, 0})},
        {"16-bit float", wav({3, 1, 16}, {0, 0})},
        {"no channels", wav({1, 0, 16}, {})},
        {"no rate", wav({1, 1, 16, 0}, {0, 0})},
        {"frame size not the format's", badAlign},
        {"cut inside the header", cut},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bytes(c.file);
        // The constructor already checks the header, so every one of these failures surfaces
        // before any read.
        EXPECT_THROW(WavReader reader(bytes), WavFormatError);
    }
}

TEST(SoundFileKind, ToldFromTheFirstBytes) {
    const auto kindOf = [](std::string_view head) {
        return soundFileKind(std::span<const std::uint8_t>(
            reinterpret_cast<const std::uint8_t*>(head.data()), head.size()));
    };
    // The explicit length of 12 keeps the embedded NULs; a plain literal would stop at "RIFF".
    EXPECT_EQ(kindOf(std::string_view("RIFF\0\0\0\0WAVE", 12)), SoundFileKind::Wav);
    // A literal converts to string_view up to its first NUL, so only "OggS" is passed here, and
    // only "ID3\4" in the next check.
    EXPECT_EQ(kindOf("OggS\0\2"), SoundFileKind::Ogg);
    EXPECT_EQ(kindOf("ID3\4\0"), SoundFileKind::Mp3);
    EXPECT_EQ(kindOf("\xFF\xFB\x90\x64"), SoundFileKind::Mp3);
    EXPECT_EQ(kindOf(std::string_view("RIFF\0\0\0\0AVI ", 12)), SoundFileKind::Unknown);
    EXPECT_EQ(kindOf("\xFF\xE0"), SoundFileKind::Unknown); // a sync word without a layer
    EXPECT_EQ(kindOf("cq cq de"), SoundFileKind::Unknown);
    EXPECT_EQ(kindOf(""), SoundFileKind::Unknown);
}

} // namespace
} // namespace dittaro
