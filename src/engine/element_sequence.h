// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The element sequence in its text forms: signed whole milliseconds, a tone
// positive and a silence negative, written as tokens like "-1000+100-100+300".

#include <string>
#include <string_view>
#include <vector>

namespace dittaro {

// One token: "+100" for a tone, "-300" for a silence.
std::string toneToken(long long ms);
std::string silenceToken(long long ms);

// Calls `token(sign, digits)` for every "[+-]digits" token in order, as the pattern
// "[\+\-](\d+)" finds them; other bytes are ignored. In one pass and without a copy, so
// that a text of millions of tokens costs no more than its length.
template <typename Token> void forEachTimingToken(std::string_view text, Token&& token) {
    const auto digit = [&text](std::size_t i) {
        return i < text.size() && text[i] >= '0' && text[i] <= '9';
    };
    std::size_t i = 0;
    while (i < text.size()) {
        if ((text[i] == '+' || text[i] == '-') && digit(i + 1)) {
            std::size_t end = i + 1;
            while (digit(end)) {
                ++end;
            }
            token(text[i], text.substr(i + 1, end - i - 1));
            i = end;
        } else {
            ++i;
        }
    }
}

// The digits of a token as a number; beyond the range of int it saturates.
int tokenMagnitude(std::string_view digits);

// Reads every "[+-]digits" token; other bytes are ignored. Values beyond the
// range of int saturate instead of overflowing.
std::vector<int> parseTimingText(std::string_view timingText);

// The sum of the absolute values of all tokens.
long long timingTextTotalMs(std::string_view timingText);

// A timing list joined with single blanks: the timing text of generated material.
std::string joinTimingList(const std::vector<std::string>& timingList);

// "M Min S Sek" for a total in ms, rounded to whole seconds; empty below half a second.
std::string durationText(long long totalMs);

// "M Min S Sek" for a total in ms played at speed factor p (10 = 100 %): the duration in
// hundredths of a second, T / p, rounded to whole seconds by adding 50. Never empty.
std::string scaledDurationText(long long totalMs, int speedFactor);

} // namespace dittaro
