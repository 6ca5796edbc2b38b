// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The history entry of a keying recording, and the measures of the operator's fist taken
// from its timing text.

#include "progress/history_entry.h"

#include <optional>
#include <string_view>

namespace dittaro {

// Pauses longer than this are a rest, not a word gap: twice the ideal word gap, and at most
// the 3000 ms at which the straight-key sampler stops counting.
inline constexpr int kRestUnits = 14;
inline constexpr int kSamplerLimitMs = 3000;

// The fist in a timing text as "Stop" leaves it (its leading and trailing pauses are not
// keyed). Key-downs and pauses are told apart as the decoder does at `decoderBpm`: a dash is
// longer than two units, a pause longer than two units ends a character, longer than five a
// word. The operator's dot (or a third of the dash, without dots) is the unit of the gaps.
// Nothing when the text holds no key-down.
std::optional<FistMeasures> measureFist(std::string_view timingText, int decoderBpm);

struct KeyedRecording {
    TimePoint stoppedAt;
    bool straightKey = false;
    int speed = 0; // the keyer speed, or the decoder speed for the straight key
    std::string_view timingText;
};

// Nothing when nothing was keyed.
std::optional<HistoryEntry> keyingEntry(const KeyedRecording& recording);

} // namespace dittaro
