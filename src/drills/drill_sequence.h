// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A drill's text as a sample list (tone positive, silence negative, 8000 samples a second) at
// any speed in BpM, not only the whole words per minute of the timing tables: the speed test
// changes its speed by a few percent. Each element and gap is the nearest whole millisecond
// of its length at 6000 / speed ms a unit (dash 3, element gap 1, character gap 3, word gap 7
// units), so a call measures as its speed to half a millisecond an element. As the Koch
// trainer's characters, a sequence begins with 70 ms and ends with 200 ms of silence.

#include <string_view>
#include <vector>

namespace dittaro {

struct DrillSequence {
    std::vector<int> samples;
    // The sample at which the last element's tone ends (its fall begins); 0 without a tone.
    long long lastToneEnd = 0;
};

inline constexpr int kDrillLeadMs = 70;
inline constexpr int kDrillTailMs = 200;

// Characters without a Morse code are left out; a blank is a word gap.
DrillSequence drillSequence(std::string_view text, int bpm);

// The element lengths at a speed, in ms: dot, dash, element gap, character gap, word gap.
struct DrillElementMs {
    int dot, dash, elementGap, characterGap, wordGap;
};
DrillElementMs drillElementMs(int bpm);

// The length of a text in dot units, as a sender keys it (no gap before or after): dot 1,
// dash 3, element gap 1, character gap 3, word gap 7. Characters without a code count nothing.
int textUnits(std::string_view text);

} // namespace dittaro
