// SPDX-License-Identifier: GPL-3.0-or-later
#include "keying/timing_decoder.h"

#include "engine/element_sequence.h"
#include "keying/character_code.h"
#include "keying/decoder_thresholds.h"

#include <algorithm>
#include <vector>

namespace dittaro {

std::string decodeTimingText(std::string_view timingText, int decoderBpm) {
    struct Token {
        bool keyDown;
        int ms;
    };
    std::vector<Token> tokens;
    forEachTimingToken(timingText, [&tokens](char sign, std::string_view digits) {
        // Digits beyond what an int holds are as long as the longest pause.
        tokens.push_back({sign == '+', tokenMagnitude(digits)});
    });
    const DecoderThresholds limits = DecoderThresholds::forSpeed(decoderBpm);
    std::size_t first = 1;
    if (first < tokens.size() && !tokens[first].keyDown) {
        ++first;
    }
    std::string text;
    // Any number of elements: the pattern, not the 16-bit code, holds the character, so a
    // character of more than 15 elements shows as its pattern instead of overflowing.
    std::string pattern;
    for (std::size_t i = first; i + 1 < tokens.size(); ++i) {
        const Token& token = tokens[i];
        if (token.keyDown) {
            pattern += token.ms > limits.twoUnits ? '-' : '.';
        } else if (token.ms > limits.twoUnits) {
            text += decodePattern(pattern, LetterCase::Upper);
            if (token.ms > limits.fiveUnits) {
                text += ' ';
            }
            pattern.clear();
        }
    }
    text += decodePattern(pattern, LetterCase::Upper);
    return text;
}

std::string lowerCaseLetters(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return text;
}

} // namespace dittaro
