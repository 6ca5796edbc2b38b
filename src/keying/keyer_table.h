// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The keyer's element timing for every speed ID 0 .. 36 (BpM = ID x 5 + 20), in whole
// milliseconds, with the recording tokens of each element and gap.

#include <string>

namespace dittaro {

constexpr int kKeyerIdCount = 37;
constexpr int kMinKeyerBpm = 40;
constexpr int kMaxKeyerBpm = 200;

struct KeyerTiming {
    int dot = 0;
    int dash = 0;
    int elementGap = 0;
    int letterGap = 0;
    int wordGap = 0;
    int dotPeriod = 0;
    int dashPeriod = 0;
    int wordWait = 0;
    std::string dotToken;
    std::string dashToken;
    std::string gapToken;
    std::string letterGapToken;
    std::string wordGapToken;
    std::string dotWithGapToken;
    std::string dashWithGapToken;
};

// Built once; `id` is clamped to 0 .. 36.
const KeyerTiming& keyerTiming(int id);

int keyerIdFromBpm(int bpm);
int keyerBpmFromId(int id);

} // namespace dittaro
