// SPDX-License-Identifier: GPL-3.0-or-later
#include "keying/keying_recording.h"

#include "common/regex.h"

#include <charconv>

namespace dittaro {

void KeyingRecording::start() {
    tokens_.clear();
    running_ = true;
}

std::string KeyingRecording::stop() {
    running_ = false;
    if (tokens_.empty()) {
        return {};
    }
    // Everything before the first tone, the leading '-' tokens, becomes a single "-200":
    // "-420+60-60+180" is returned as "-200+60-60+180-200".
    static const Regex leadingPauses(R"(\A-[0-9-]+\+)");
    std::string text = leadingPauses.replaceAll(tokens_, "-200+") + "-200";
    tokens_.clear();
    return text;
}

void KeyingRecording::append(char sign, int ms) {
    char token[16];
    token[0] = sign;
    // The sign is written first and to_chars writes the digits after it, so a token is appended
    // without building a new string.
    const auto end = std::to_chars(token + 1, token + sizeof token, ms).ptr;
    append(std::string_view(token, static_cast<std::size_t>(end - token)));
}

} // namespace dittaro
