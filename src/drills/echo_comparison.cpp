// SPDX-License-Identifier: GPL-3.0-or-later
#include "drills/echo_comparison.h"

#include "common/cp1252.h"
#include "common/text.h"

namespace dittaro {
namespace {

// Stands for a keyed sign that no word holds; no character of a word equals it.
constexpr char kForeignSign = '\x01';

struct KeyedSign {
    std::string shown;
    char code;
};

char lower(char c) {
    return static_cast<char>(lowerCp1252(static_cast<unsigned char>(c)));
}

// The keyed text as signs, blanks left out: a bracketed group of the decoder is one sign.
std::vector<KeyedSign> keyedSigns(std::string_view text) {
    std::vector<KeyedSign> signs;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == ' ') {
            continue;
        }
        if (text[i] == '[') {
            const std::size_t close = text.find(']', i);
            const std::size_t end = close == std::string_view::npos ? text.size() : close + 1;
            signs.push_back({std::string(text.substr(i, end - i)), kForeignSign});
            i = end - 1;
            continue;
        }
        signs.push_back({std::string(1, text[i]), lower(text[i])});
    }
    return signs;
}

} // namespace

EchoComparison compareEcho(std::string_view word, std::string_view keyedText) {
    EchoComparison result;
    result.keyed = std::string(trimmed(keyedText));
    std::string asked;
    for (char c : word) {
        asked += lower(c);
    }
    const std::vector<KeyedSign> signs = keyedSigns(result.keyed);
    std::string keyed;
    for (const KeyedSign& sign : signs) {
        keyed += sign.code;
    }
    result.nothing = signs.empty();
    // Inside the answer only word gaps are blanks: the decoder writes one after a pause.
    const bool gapInside = result.keyed.find(' ') != std::string::npos;

    const auto aligned = alignCopy(asked, keyed);
    std::size_t next = 0;
    if (aligned) {
        for (const AlignedCharacter& step : *aligned) {
            EchoColumn column;
            column.step = step.step;
            if (step.step != CopyStep::Missing) {
                column.keyed = signs[next++].shown;
            }
            if (step.step != CopyStep::Extra) {
                column.asked = step.sent;
            }
            if (step.step != CopyStep::Match) {
                ++result.errors;
            }
            result.columns.push_back(std::move(column));
        }
    } else {
        result.errors = static_cast<int>(std::max(asked.size(), keyed.size()));
    }
    result.pauseInWord = result.errors == 0 && gapInside;
    result.right = result.errors == 0 && !gapInside && !result.nothing;
    return result;
}

} // namespace dittaro
