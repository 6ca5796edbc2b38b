// SPDX-License-Identifier: GPL-3.0-or-later
#include "progress/keying_entry.h"

#include "engine/element_sequence.h"
#include "keying/decoder_thresholds.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <vector>

namespace dittaro {
namespace {

struct Token {
    bool keyDown = false;
    int ms = 0;
};

// The keyed tokens: without the leading pause (and a second pause after it) and without the
// trailing pause, as the decoder reads a recording.
std::vector<Token> keyedTokens(std::string_view timingText) {
    // A token signed '+' is a key-down; any other sign is a pause.
    std::vector<Token> tokens;
    forEachTimingToken(timingText, [&tokens](char sign, std::string_view digits) {
        tokens.push_back({sign == '+', tokenMagnitude(digits)});
    });
    // Needs a leading pause, a keyed token and a trailing pause. From pause 500, key-down 60,
    // pause 60, key-down 180, pause 900, tokens 1 to 3 are kept.
    if (tokens.size() < 3) {
        return {};
    }
    std::size_t first = 1;
    if (!tokens[first].keyDown) {
        ++first;
    }
    const std::size_t end = tokens.size() - 1;
    // With three tokens whose middle one is a pause, `first` reaches `end`, and nothing is kept.
    if (first >= end) {
        return {};
    }
    return {tokens.begin() + static_cast<std::ptrdiff_t>(first),
            tokens.begin() + static_cast<std::ptrdiff_t>(end)};
}

struct Mean {
    double sum = 0;
    int count = 0;
    void add(int ms) {
        sum += ms;
        ++count;
    }
    std::optional<double> value() const {
        return count > 0 ? std::optional<double>(sum / count) : std::nullopt;
    }
};

// Gives the mean gap as a percentage of its ideal length: a 200 ms letter-gap mean with a 60 ms
// unit is 200 × 100 / 180, about 111.
std::optional<double> percentOf(const Mean& gaps, double ideal) {
    if (const auto mean = gaps.value()) {
        return *mean * 100.0 / ideal;
    }
    return std::nullopt;
}

} // namespace

std::optional<FistMeasures> measureFist(std::string_view timingText, int decoderBpm) {
    const DecoderThresholds limits = DecoderThresholds::forSpeed(decoderBpm);
    // The rest limit in units of 6000 / BpM ms. At 40 BpM it is 14 × 6000 / 40 = 2100 ms; at 20
    // BpM it would be 4200 ms and is capped to 3000.
    const int restMs =
        std::min(kRestUnits * 6000 / std::max(decoderBpm, kMinDecoderBpm), kSamplerLimitMs);
    const std::vector<Token> tokens = keyedTokens(timingText);
    Mean dots, dashes, elementGaps, letterGaps, wordGaps;
    bool afterKeyDown = false;
    for (const Token& token : tokens) {
        if (token.keyDown) {
            (token.ms > limits.twoUnits ? dashes : dots).add(token.ms);
            afterKeyDown = true;
            continue;
        }
        // Only pauses between two key-downs are gaps; the text may hold stray pauses.
        if (!afterKeyDown) {
            continue;
        }
        // Only the first pause after a key-down is a gap; any pause straight after it is skipped.
        afterKeyDown = false;
        if (token.ms <= limits.twoUnits) {
            elementGaps.add(token.ms);
        } else if (token.ms <= limits.fiveUnits) {
            letterGaps.add(token.ms);
        } else if (token.ms <= restMs) {
            // Pauses longer than `restMs` count in no mean.
            wordGaps.add(token.ms);
        }
    }
    if (dots.count == 0 && dashes.count == 0) {
        return std::nullopt;
    }
    FistMeasures fist;
    fist.dotMs = dots.value();
    if (dots.value() && dashes.value()) {
        fist.dashDotRatio = *dashes.value() / *dots.value();
    }
    // With dashes only and a 180 ms dash mean, the unit is 60 ms.
    const double unit = dots.value() ? *dots.value() : *dashes.value() / 3.0;
    fist.elementGapPercent = percentOf(elementGaps, unit);
    fist.letterGapPercent = percentOf(letterGaps, 3 * unit);
    fist.wordGapPercent = percentOf(wordGaps, 7 * unit);
    return fist;
}

std::optional<HistoryEntry> keyingEntry(const KeyedRecording& recording) {
    const DecoderThresholds limits = DecoderThresholds::forSpeed(recording.speed);
    int elements = 0;
    int characters = 0;
    bool characterOpen = false;
    // A character starts at the first key-down after a pause longer than two units. Key-down,
    // short pause, key-down, long pause, key-down gives 3 elements and 2 characters.
    for (const Token& token : keyedTokens(recording.timingText)) {
        if (token.keyDown) {
            ++elements;
            if (!characterOpen) {
                ++characters;
                characterOpen = true;
            }
        } else if (token.ms > limits.twoUnits) {
            characterOpen = false;
        }
    }
    if (elements == 0) {
        return std::nullopt;
    }
    const long long totalMs = timingTextTotalMs(recording.timingText);
    HistoryEntry entry;
    entry.type = recording.straightKey ? PracticeType::StraightKey : PracticeType::Keyer;
    // The duration is capped at INT_MAX. The start is reckoned back from the stop by that
    // duration.
    entry.durationMs = static_cast<int>(std::min<long long>(totalMs, INT_MAX));
    entry.started = recording.stoppedAt - std::chrono::milliseconds(*entry.durationMs);
    entry.characterSpeed = entry.effectiveSpeed = recording.speed;
    entry.characters = characters;
    entry.keying = KeyingDetails{elements, std::nullopt};
    // Fist measures are taken only for the straight key. They are read at the recording's speed,
    // which there is the decoder speed.
    if (recording.straightKey) {
        entry.keying->fist = measureFist(recording.timingText, recording.speed);
    }
    return entry;
}

} // namespace dittaro
