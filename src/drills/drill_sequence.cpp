// SPDX-License-Identifier: GPL-3.0-or-later
#include "drills/drill_sequence.h"

#include "common/numeric.h"
#include "engine/audio_output.h"
#include "engine/morse_code.h"

#include <algorithm>
#include <cstdlib>

namespace dittaro {
namespace {

// Lengths are whole milliseconds, so every entry of the list is a whole multiple of this count.
constexpr int kSamplesPerMs = kStreamRate / 1000;

// A unit lasts 6000 / bpm ms, and each length is rounded on its own rather than as a multiple of a
// rounded unit: at 70 BpM a dot is 86 ms (85.71) but a dash is 257 ms (257.14), not 258. A bpm
// below 1 counts as 1.
int unitsMs(int units, int bpm) {
    return static_cast<int>(nearest(units * 6000.0 / std::max(bpm, 1)));
}

} // namespace

DrillElementMs drillElementMs(int bpm) {
    return {unitsMs(1, bpm), unitsMs(3, bpm), unitsMs(1, bpm), unitsMs(3, bpm), unitsMs(7, bpm)};
}

DrillSequence drillSequence(std::string_view text, int bpm) {
    const DrillElementMs ms = drillElementMs(bpm);
    DrillSequence sequence;
    std::vector<int>& samples = sequence.samples;
    long long position = 0;
    // Appends one element or gap. Position counts every sample so far, so lastToneEnd ends up at
    // the end of the final tone. Lead and tail silences meet when no character has a code: an
    // empty text gives one silence of 270 ms.
    auto add = [&](int lengthMs, bool tone) {
        const int count = lengthMs * kSamplesPerMs;
        // Two silences in a row (a blank after a character) become one.
        if (!tone && !samples.empty() && samples.back() < 0) {
            samples.back() -= count;
        } else {
            samples.push_back(tone ? count : -count);
        }
        position += count;
        if (tone) {
            sequence.lastToneEnd = position;
        }
    };
    add(kDrillLeadMs, false);
    bool afterCharacter = false;
    bool wordGapDue = false;
    for (const char c : text) {
        if (c == ' ') {
            // Blanks before the first character leave no gap, and several blanks in a row still
            // give only one word gap.
            wordGapDue = afterCharacter;
            continue;
        }
        const unsigned char byte = static_cast<unsigned char>(c);
        // A skipped character keeps a pending word gap, so a codeless character between a blank
        // and the next character does not turn the word gap into a character gap.
        if (plainCode(byte) == kNoCode) {
            continue;
        }
        if (afterCharacter) {
            add(wordGapDue ? ms.wordGap : ms.characterGap, false);
        }
        wordGapDue = false;
        const MorseElements& elements = plainElements(byte);
        for (int i = 0; i < elements.count; ++i) {
            if (i > 0) {
                add(ms.elementGap, false);
            }
            add(elements.isDash[static_cast<std::size_t>(i)] ? ms.dash : ms.dot, true);
        }
        afterCharacter = true;
    }
    add(kDrillTailMs, false);
    return sequence;
}

// Walks the text the same way drillSequence does, counting units instead of samples. "AB" is 5 for
// A (1+1+3), 3 for the gap and 9 for B (3+1+1+1+1+1+1), 17 in all; "A B" is 21.
int textUnits(std::string_view text) {
    int units = 0;
    bool afterCharacter = false;
    bool wordGapDue = false;
    for (const char c : text) {
        if (c == ' ') {
            wordGapDue = afterCharacter;
            continue;
        }
        const unsigned char byte = static_cast<unsigned char>(c);
        if (plainCode(byte) == kNoCode) {
            continue;
        }
        if (afterCharacter) {
            units += wordGapDue ? 7 : 3;
        }
        wordGapDue = false;
        const MorseElements& elements = plainElements(byte);
        for (int i = 0; i < elements.count; ++i) {
            units += (i > 0 ? 1 : 0) + (elements.isDash[static_cast<std::size_t>(i)] ? 3 : 1);
        }
        afterCharacter = true;
    }
    return units;
}

} // namespace dittaro
