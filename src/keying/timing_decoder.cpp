#include "keying/timing_decoder.h"

#include "common/regex.h"
#include "keying/character_code.h"
#include "keying/decoder_thresholds.h"

#include <algorithm>

namespace dittaro {

std::string decodeTimingText(std::string_view timingText, int decoderBpm) {
    static const Regex token(R"([\+\-](\d+))");
    const DecoderThresholds limits = DecoderThresholds::forSpeed(decoderBpm);
    const std::vector<RegexMatch> tokens = token.findAll(timingText);
    std::size_t first = 1;
    if (first < tokens.size() && timingText[tokens[first].offset] == '-') {
        ++first;
    }
    std::string text;
    // Any number of elements: the pattern, not the 16-bit code, holds the character, so a
    // character of more than 15 elements shows as its pattern instead of overflowing.
    std::string pattern;
    for (std::size_t i = first; i + 1 < tokens.size(); ++i) {
        // Digits beyond what an int holds are as long as the longest pause.
        const std::string& digits = tokens[i].groups[1];
        const long long ms = digits.size() > 9 ? 999'999'999LL : std::stoll(digits);
        if (timingText[tokens[i].offset] == '+') {
            pattern += ms > limits.twoUnits ? '-' : '.';
        } else if (ms > limits.twoUnits) {
            text += decodePattern(pattern, LetterCase::Upper);
            if (ms > limits.fiveUnits) {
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
