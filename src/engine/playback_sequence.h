// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The element arrays a player plays, with the thresholds that tell it where a word ends and
// where pause and stop may act, loaded from generated lists or from a timing text.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dittaro {

class TMorse2;

// What one token can mean when it is played: a longer tone or silence (a damaged or foreign
// timing text, "+99999999999") plays for one minute.
constexpr int kLongestElementMs = 60'000;

struct PlaybackSequence {
    std::vector<int> ms;      // signed: tone positive, silence negative
    std::vector<int> samples; // parallel, at 8000 per second
    int hold = 0;             // H: a silence below it lets pause and stop act
    int word = 0;             // W: a silence below it ends a word
    int progressMaximum = 0;
    bool exam = false; // an exam text: never played under band conditions

    int last() const { return static_cast<int>(ms.size()) - 1; }
};

// Timing list and sample list of generated material at `speedBpm` characters per minute;
// nothing for 2 entries or fewer.
std::optional<PlaybackSequence> sequenceFromLists(const std::vector<std::string>& timingList,
                                                  const std::vector<int>& sampleList, int speedBpm);
std::optional<PlaybackSequence> sequenceFromLists(const TMorse2& generator);

// A timing text (free text, recording, keyboard Morse). The word threshold is taken from the
// shortest gap longer than two shortest tones, and a closing silence is stretched to two
// such gaps so that the last word ends like the others.
PlaybackSequence sequenceFromTimingText(std::string_view timingText);

// The sum of the absolute values of the tokens as they play, each at most
// kLongestElementMs: the duration of a timing text of whatever origin.
long long playedTotalMs(std::string_view timingText);

// The replay at speed factor p (5 .. 15, 10 = 100 %): every duration times 10 / p. Every
// silence lets pause and stop act. Nothing for a timing text without tokens or for lists of
// fewer than 3 entries.
std::optional<PlaybackSequence> replayFromTimingText(std::string_view timingText, int factor);
std::optional<PlaybackSequence> replayFromLists(const std::vector<std::string>& timingList,
                                                const std::vector<int>& sampleList, int factor);

} // namespace dittaro
