// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Timing files (.cw1): two random header bytes, a flag byte (0xAD decodable, 0xAF not), the
// timing text with every byte XORed with a four-byte key, and a plain CR LF. Files whose CR LF
// is XORed too read back the same. No length, no checksum: a file of another origin simply
// yields a text without tokens.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace dittaro {

constexpr unsigned char kDecodableFlag = 0xAD;
constexpr unsigned char kNotDecodableFlag = 0xAF;
// Far beyond an hour of keying (a few hundred kilobytes); a bigger file is refused instead of
// being read into memory and scanned for tokens.
constexpr std::size_t kLongestTimingFile = 8u << 20;

struct TimingFileContent {
    // Nothing for a file of 3 bytes or fewer: the current timing text stays as it was.
    std::optional<std::string> timingText;
    bool decodable = false;
};

// `randomByte(n)` yields 0 .. n - 1, as the program's generator does.
std::string encodeTimingFile(std::string_view timingText, bool decodable,
                             const std::function<int(int)>& randomByte);
TimingFileContent decodeTimingFile(std::string_view bytes);

// Throw std::system_error naming the file, with the system's error code, when it cannot be
// written or read, or is longer than kLongestTimingFile.
void writeTimingFile(const std::filesystem::path& path, std::string_view timingText,
                     bool decodable);
TimingFileContent readTimingFile(const std::filesystem::path& path);

} // namespace dittaro
