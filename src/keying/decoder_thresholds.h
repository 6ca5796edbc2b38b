// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The decoder's limits at a speed of S characters per minute: a key-down longer than two
// units is a dash, a pause longer than two units ends a character, longer than five a word.

namespace dittaro {

constexpr int kMinDecoderBpm = 40;
constexpr int kMaxDecoderBpm = 300;

struct DecoderThresholds {
    int twoUnits = 200;
    int fiveUnits = 500;

    static DecoderThresholds forSpeed(int bpm) {
        const int s = bpm > 0 ? bpm : kMinDecoderBpm;
        return {12000 / s, 30000 / s};
    }
};

} // namespace dittaro
