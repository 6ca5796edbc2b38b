// SPDX-License-Identifier: GPL-3.0-or-later
#include "keying/timing_file.h"

#include "common/random.h"
#include "common/safe_file_writer.h"
#include "common/text_file.h"

#include <array>

namespace dittaro {
namespace {

constexpr std::array<unsigned char, 4> kKey{0x5E, 0x91, 0xC7, 0x4B};
constexpr std::size_t kHeaderBytes = 3;

constexpr std::string_view kLineEnd = "\r\n";

void scramble(std::string& bytes, std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
        bytes[i] = static_cast<char>(static_cast<unsigned char>(bytes[i]) ^ kKey[(i - from) % 4]);
    }
}

// 1 .. 250 without a line feed or a carriage return, each of the 248 equally likely.
char headerByte(const std::function<int(int)>& randomByte) {
    int value = randomByte(248) + 1;
    if (value >= 10) {
        ++value;
    }
    if (value >= 13) {
        ++value;
    }
    return static_cast<char>(value);
}

} // namespace

std::string encodeTimingFile(std::string_view timingText, bool decodable,
                             const std::function<int(int)>& randomByte) {
    std::string bytes;
    bytes.reserve(timingText.size() + kHeaderBytes + 2);
    bytes += headerByte(randomByte);
    bytes += headerByte(randomByte);
    bytes += static_cast<char>(decodable ? kDecodableFlag : kNotDecodableFlag);
    bytes.append(timingText);
    scramble(bytes, kHeaderBytes, bytes.size());
    bytes.append(kLineEnd);
    return bytes;
}

TimingFileContent decodeTimingFile(std::string_view bytes) {
    TimingFileContent content;
    if (bytes.size() <= kHeaderBytes) {
        return content;
    }
    content.decodable = static_cast<unsigned char>(bytes[2]) == kDecodableFlag;
    std::string text(bytes);
    // Files written before the line end was left plain have it scrambled with the text; the
    // key has no zero byte, so a scrambled line end is never a plain one. Either way the
    // text ends with it.
    if (text.ends_with(kLineEnd)) {
        scramble(text, kHeaderBytes, text.size() - kLineEnd.size());
    } else {
        scramble(text, kHeaderBytes, text.size());
    }
    content.timingText = text.substr(kHeaderBytes);
    return content;
}

void writeTimingFile(const std::filesystem::path& path, std::string_view timingText,
                     bool decodable) {
    writeFileSafely(path, encodeTimingFile(timingText, decodable, [](int n) { return random(n); }));
}

TimingFileContent readTimingFile(const std::filesystem::path& path) {
    return decodeTimingFile(readUserFile(path, kLongestTimingFile));
}

} // namespace dittaro
