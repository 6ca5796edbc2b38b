// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// One practice as the history keeps it: when and what was practised, its figures, and per
// character how often it was sent and missed, with the confusions (sent -> copied).
// Characters are Windows-1252 bytes.

#include "progress/local_time.h"
#include "progress/practice_type.h"

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace dittaro {

// Stands for "no character" in a confusion: a sent character not copied at all, or a
// copied character that was never sent.
inline constexpr char kNoCharacter = '\0';

struct CharacterCount {
    char character = kNoCharacter;
    int sent = 0;
    int missed = 0;
    bool operator==(const CharacterCount&) const = default;
};

struct Confusion {
    char sent = kNoCharacter;
    char copied = kNoCharacter;
    int count = 0;
    bool operator==(const Confusion&) const = default;
};

// The fist of a straight key, measured in one recording. The gaps are given against the
// ideal in percent (100 = exactly 1, 3 and 7 dot lengths of the operator's own dot).
struct FistMeasures {
    std::optional<double> dotMs;
    std::optional<double> dashDotRatio;
    std::optional<double> elementGapPercent;
    std::optional<double> letterGapPercent;
    std::optional<double> wordGapPercent;
    bool operator==(const FistMeasures&) const = default;
};

struct KeyingDetails {
    int elements = 0;
    std::optional<FistMeasures> fist; // straight key only
    bool operator==(const KeyingDetails&) const = default;
};

// A run of the call-sign speed test: its score, the highest speed of a call answered right,
// and how many of its calls were right.
struct SpeedTestScore {
    int score = 0;
    int peakSpeed = 0; // BpM; 0 without a right call
    int calls = 0;
    int rightCalls = 0;
    bool operator==(const SpeedTestScore&) const = default;
};

// Instant recognition: how quickly one character was answered right, from the end of its last
// element as heard to the key.
struct ReactionTime {
    char character = kNoCharacter;
    int answers = 0; // the right answers measured
    int medianMs = 0;
    bool operator==(const ReactionTime&) const = default;
};

struct HistoryEntry {
    PracticeType type = PracticeType::TextField;
    TimePoint started;
    std::optional<int> durationMs;
    std::optional<int> characterSpeed; // BpM
    std::optional<int> effectiveSpeed; // BpM; differs from the character speed with Farnsworth
    std::optional<double> ratio;       // dash : dot
    // The band conditions of the practice as their settings text, when they were on.
    std::optional<std::string> bandConditions;
    // Listening: the characters C and the character errors E of the marking. Koch trainer and
    // instant recognition: the attempts and the errors. Keying: the characters keyed, no
    // errors. Speed test and echo trainer: the characters asked for and those missed.
    int characters = 0;
    std::optional<int> errors;
    std::optional<int> levelStart; // Koch level
    std::optional<int> levelEnd;
    std::vector<CharacterCount> characterCounts; // by character
    std::vector<Confusion> confusions;           // by sent, then copied character
    std::optional<KeyingDetails> keying;
    std::optional<SpeedTestScore> speedTest;
    std::vector<ReactionTime> reactionTimes; // by character
};

// Counts per character and confusions as they are gathered, in character order.
class CharacterTally {
public:
    void sent(char character, int times = 1);
    void missed(char character);
    // A confusion; `sent` or `copied` may be kNoCharacter.
    void confused(char sent, char copied);
    // Takes back the sending of characters that are not marked after all.
    void unsent(char character);

    std::vector<CharacterCount> counts() const;
    std::vector<Confusion> confusions() const;

private:
    struct Counts {
        int sent = 0;
        int missed = 0;
    };
    Counts counts_[256];
    std::map<std::pair<unsigned char, unsigned char>, int> confusions_;
};

} // namespace dittaro
