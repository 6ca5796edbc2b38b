// SPDX-License-Identifier: GPL-3.0-or-later
#include "keying/timing_file.h"

#include "common/random.h"

#include <array>
#include <cerrno>
#include <fstream>
#include <stdexcept>
#include <system_error>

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

enum class Failure { Write, Read };

// Names the file; the window says it in the interface language, with the system's reason
// from the error code.
std::system_error fileError(Failure failure, const std::filesystem::path& path,
                            std::error_code code) {
    return std::system_error(
        code, std::string(failure == Failure::Write ? "cannot write \"" : "cannot read \"") +
                  path.filename().string() + "\"");
}

std::error_code systemError() {
    return errno != 0 ? std::error_code(errno, std::generic_category()) : std::error_code();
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
    const std::string bytes =
        encodeTimingFile(timingText, decodable, [](int n) { return random(n); });
    errno = 0;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out) {
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
    }
    if (!out) {
        throw fileError(Failure::Write, path, systemError());
    }
}

TimingFileContent readTimingFile(const std::filesystem::path& path) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) {
        throw fileError(Failure::Read, path, error);
    }
    if (size > kLongestTimingFile) {
        throw fileError(Failure::Read, path, std::make_error_code(std::errc::file_too_large));
    }
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    if (in) {
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    if (!in) {
        throw fileError(Failure::Read, path, systemError());
    }
    return decodeTimingFile(bytes);
}

} // namespace dittaro
