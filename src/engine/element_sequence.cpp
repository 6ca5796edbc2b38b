// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/element_sequence.h"

#include "common/numeric.h"

#include <climits>
#include <cstdlib>

namespace dittaro {
namespace {

std::string token(char sign, long long ms) {
    std::string out(1, sign);
    out += std::to_string(ms);
    return out;
}

} // namespace

// Checking after each digit keeps value at most INT_MAX before the next multiply, so the long long
// never overflows: "99999999999" gives INT_MAX, and empty digits give 0.
int tokenMagnitude(std::string_view digits) {
    long long value = 0;
    for (char c : digits) {
        value = value * 10 + (c - '0');
        if (value > INT_MAX) {
            return INT_MAX;
        }
    }
    return static_cast<int>(value);
}

std::string toneToken(long long ms) {
    return token('+', ms);
}
std::string silenceToken(long long ms) {
    return token('-', ms);
}

std::vector<int> parseTimingText(std::string_view timingText) {
    std::vector<int> values;
    forEachTimingToken(timingText, [&values](char sign, std::string_view digits) {
        const int magnitude = tokenMagnitude(digits);
        // The sign is applied after saturation, so "-99999999999" yields -INT_MAX.
        values.push_back(sign == '-' ? -magnitude : magnitude);
    });
    return values;
}

long long timingTextTotalMs(std::string_view timingText) {
    long long total = 0;
    for (int value : parseTimingText(timingText)) {
        total += std::llabs(value);
    }
    return total;
}

std::string joinTimingList(const std::vector<std::string>& timingList) {
    std::string text;
    for (const std::string& token : timingList) {
        if (!text.empty()) {
            text += ' ';
        }
        text += token;
    }
    return text;
}

std::string durationText(long long totalMs) {
    // Example: 90400 ms is 90.4 s, rounded to 90, which gives "1 Min 30 Sek".
    const long long seconds = nearest(static_cast<double>(totalMs) / 1000.0);
    if (seconds == 0) {
        return {};
    }
    return std::to_string(seconds / 60) + " Min " + std::to_string(seconds % 60) + " Sek";
}

std::string scaledDurationText(long long totalMs, int speedFactor) {
    // With speed factor 10, 125000 ms is 12500 centiseconds, plus 50 is 12550, giving 2 Min and
    // 125 % 60 = 5 Sek. Adding 50 before the integer divisions rounds to the nearest second, and
    // unlike durationText no total gives an empty text.
    const long long centiseconds = totalMs / speedFactor + 50;
    return std::to_string(centiseconds / 6000) + " Min " + std::to_string(centiseconds / 100 % 60) +
           " Sek";
}

} // namespace dittaro
