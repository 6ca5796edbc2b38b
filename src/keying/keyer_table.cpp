// SPDX-License-Identifier: GPL-3.0-or-later
#include "keying/keyer_table.h"

#include "common/numeric.h"

#include <algorithm>
#include <array>

namespace dittaro {
namespace {

int units(double numerator, int bpm) {
    // Rounds to whole milliseconds: at 100 BpM, 6000 / 100 gives a 60 ms dot.
    return static_cast<int>(nearest(numerator / bpm));
}

// Appended rather than concatenated: GCC 12 warns falsely about "+" + std::to_string in an
// optimised build.
std::string token(char sign, int ms) {
    std::string text(1, sign);
    text += std::to_string(ms);
    return text;
}

// Each length is derived from its own numerator and rounded on its own, not as a multiple of the
// rounded dot: at 35 BpM a dot is 171 ms but a dash is 514 ms rather than 513. A period is the
// element plus one element gap.
KeyerTiming timingFor(int bpm) {
    KeyerTiming t;
    t.dot = units(6000, bpm);
    t.dash = units(18000, bpm);
    t.elementGap = t.dot;
    t.letterGap = t.dash;
    t.wordGap = units(42000, bpm);
    t.dotPeriod = units(12000, bpm);
    t.dashPeriod = units(24000, bpm);
    t.wordWait = units(39000, bpm);
    t.dotToken = token('+', t.dot);
    t.dashToken = token('+', t.dash);
    t.gapToken = token('-', t.elementGap);
    t.letterGapToken = token('-', t.letterGap);
    t.wordGapToken = token('-', t.wordGap);
    // At 100 BpM a dot followed by its gap records as "+60-60".
    t.dotWithGapToken = t.dotToken + t.gapToken;
    t.dashWithGapToken = t.dashToken + t.gapToken;
    return t;
}

} // namespace

const KeyerTiming& keyerTiming(int id) {
    // The table is filled on the first call; C++ runs the initialisation of a function-local
    // static once, even with concurrent callers.
    static const std::array<KeyerTiming, kKeyerIdCount> table = [] {
        std::array<KeyerTiming, kKeyerIdCount> built;
        for (int i = 0; i < kKeyerIdCount; ++i) {
            built[static_cast<std::size_t>(i)] = timingFor(keyerBpmFromId(i));
        }
        return built;
    }();
    return table[static_cast<std::size_t>(std::clamp(id, 0, kKeyerIdCount - 1))];
}

int keyerIdFromBpm(int bpm) {
    // Integer division truncates, so a speed between steps takes the step below (103 BpM gives ID
    // 16), and a speed below 25 gives ID 0.
    return std::clamp((bpm - 20) / 5, 0, kKeyerIdCount - 1);
}

int keyerBpmFromId(int id) {
    return id * 5 + 20;
}

} // namespace dittaro
