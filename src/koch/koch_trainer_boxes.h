// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The boxes of the Koch trainer's settings dialog and the trainer values they stand for:
// one box per speed (60 .. 160 characters per minute in steps of 10) and per tone (400 ..
// 1200 Hz in steps of 100), of which only the lowest and the highest ticked count.

#include "koch/koch_trainer.h"

#include <array>

namespace dittaro {

inline constexpr int kSpeedBoxes = 11;
inline constexpr int kToneBoxes = 9;
constexpr int speedOfBox(int box) {
    return 60 + 10 * box;
}
constexpr int toneOfBox(int box) {
    return 400 + 100 * box;
}

struct KochTrainerBoxes {
    int ratioItem = 0;
    std::array<bool, kSpeedBoxes> speeds{};
    std::array<bool, kToneBoxes> tones{};
    bool overtones = false;
    int hardnessItem = 1; // 0 "hart" 2 ms, 1 "mittel" 5 ms, 2 "weich" 8 ms

    bool operator==(const KochTrainerBoxes&) const = default;
};

// As the trainer window opens: the boxes of both ends of each range ticked (a value without
// a box of its own ticks the highest box).
KochTrainerBoxes presetBoxes(const KochTrainerValues& values);

// After the dialog: the values the boxes give. With no speed box ticked "110" is ticked and
// used, with no tone box "800".
KochTrainerValues readBoxes(KochTrainerBoxes& boxes);

} // namespace dittaro
