// SPDX-License-Identifier: GPL-3.0-or-later
#include "koch/koch_trainer_boxes.h"

#include <algorithm>

namespace dittaro {
namespace {

// For example speed 90 from 60 in steps of 10 gives box 3, while 95 (off the step) and 50 (box -1)
// fall to the last box.
template <std::size_t N> int boxOf(int value, int lowest, int step) {
    const int box = (value - lowest) / step;
    const bool own = (value - lowest) % step == 0 && box >= 0 && box < static_cast<int>(N);
    return own ? box : static_cast<int>(N) - 1;
}

// The lowest and highest ticked box; the fallback box is ticked when none is.
template <std::size_t N> std::pair<int, int> tickedEnds(std::array<bool, N>& boxes, int fallback) {
    // The fallback tick is written into the boxes themselves, which is why readBoxes takes them by
    // reference.
    const auto first = std::find(boxes.begin(), boxes.end(), true);
    if (first == boxes.end()) {
        boxes[static_cast<std::size_t>(fallback)] = true;
        return {fallback, fallback};
    }
    const auto last = std::find(boxes.rbegin(), boxes.rend(), true);
    // The reverse iterator's distance from rend(), minus one, is the forward index of the highest
    // ticked box.
    return {static_cast<int>(first - boxes.begin()), static_cast<int>(boxes.rend() - last) - 1};
}

} // namespace

KochTrainerBoxes presetBoxes(const KochTrainerValues& values) {
    KochTrainerBoxes boxes;
    // Only the three ratio items exist, so out-of-range indices land on the nearest one.
    boxes.ratioItem = std::clamp(values.ratioIndex, 0, 2);
    for (int speed : {values.lowestSpeed, values.highestSpeed}) {
        boxes.speeds[static_cast<std::size_t>(boxOf<kSpeedBoxes>(speed, 60, 10))] = true;
    }
    for (int tone : {values.lowestTone, values.highestTone}) {
        boxes.tones[static_cast<std::size_t>(boxOf<kToneBoxes>(tone, 400, 100))] = true;
    }
    boxes.overtones = values.overtones;
    // Only 2 and 8 ms have items of their own; every other value shows as item 1, which reads back
    // as 5 ms.
    boxes.hardnessItem = values.hardnessMs == 2 ? 0 : values.hardnessMs == 8 ? 2 : 1;
    return boxes;
}

KochTrainerValues readBoxes(KochTrainerBoxes& boxes) {
    KochTrainerValues values;
    values.overtones = boxes.overtones;
    values.hardnessMs = boxes.hardnessItem == 0 ? 2 : boxes.hardnessItem == 2 ? 8 : 5;
    // Fallback box 4 is 800 Hz; the speed fallback, box 5, is 110.
    const auto [lowTone, highTone] = tickedEnds(boxes.tones, (800 - 400) / 100);
    values.lowestTone = toneOfBox(lowTone);
    values.highestTone = toneOfBox(highTone);
    const auto [lowSpeed, highSpeed] = tickedEnds(boxes.speeds, (110 - 60) / 10);
    values.lowestSpeed = speedOfBox(lowSpeed);
    values.highestSpeed = speedOfBox(highSpeed);
    values.ratioIndex = boxes.ratioItem;
    return values;
}

} // namespace dittaro
