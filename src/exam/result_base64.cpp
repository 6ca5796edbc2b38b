// SPDX-License-Identifier: GPL-3.0-or-later
#include "exam/result_base64.h"

#include <openssl/evp.h>
#include <stdexcept>

namespace dittaro {
namespace {

// EVP takes int lengths; long texts go through in pieces of whole groups.
constexpr std::size_t kPieceGroups = 1 << 12;

bool inAlphabet(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '/';
}

} // namespace

std::string encodeResultBase64(std::string_view bytes) {
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    for (std::size_t done = 0; done < bytes.size();) {
        const std::size_t piece = std::min(kPieceGroups * 3, bytes.size() - done);
        unsigned char out[kPieceGroups * 4 + 1];
        const int written = EVP_EncodeBlock(out, in + done, static_cast<int>(piece));
        text.append(reinterpret_cast<const char*>(out), static_cast<std::size_t>(written));
        done += piece;
    }
    return text;
}

std::string decodeResultBase64(std::string_view text) {
    const std::size_t groups = text.size() / 4;
    std::string bytes;
    bytes.reserve(groups * 3);
    for (std::size_t first = 0; first < groups;) {
        const std::size_t count = std::min(kPieceGroups, groups - first);
        // Padding and foreign characters become "A" (value 0): OpenSSL refuses both inside a
        // text, and the bytes they would spoil are dropped or are garbage anyway.
        unsigned char in[kPieceGroups * 4];
        for (std::size_t i = 0; i < count * 4; ++i) {
            const char c = text[first * 4 + i];
            in[i] = static_cast<unsigned char>(inAlphabet(c) ? c : 'A');
        }
        unsigned char out[kPieceGroups * 3];
        if (EVP_DecodeBlock(out, in, static_cast<int>(count * 4)) != static_cast<int>(count * 3)) {
            throw std::runtime_error("Base64 decoding failed");
        }
        for (std::size_t g = 0; g < count; ++g) {
            const std::string_view group = text.substr((first + g) * 4, 4);
            const std::size_t length = group[2] == '=' ? 1 : group[3] == '=' ? 2 : 3;
            bytes.append(reinterpret_cast<const char*>(out + g * 3), length);
        }
        first += count;
    }
    return bytes;
}

} // namespace dittaro
