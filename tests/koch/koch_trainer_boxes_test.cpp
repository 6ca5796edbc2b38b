// SPDX-License-Identifier: GPL-3.0-or-later
// The settings dialog's boxes and the trainer values they stand for.

#include "koch/koch_trainer_boxes.h"

#include <gtest/gtest.h>

namespace dittaro {
namespace {

// Checks the mapping in both directions between KochTrainerValues and the settings dialog's check
// boxes and radio items. presetBoxes ticks the boxes for the lowest and highest speed and tone.
// readBoxes takes back the extremes of whatever is ticked and falls back when a range has nothing
// ticked. Hardness in milliseconds maps to a radio item index, while the ratio index passes
// through unchanged.
TEST(KochTrainerBoxes, OpeningTicksBothEndsOfEachRange) {
    KochTrainerValues values;
    values.lowestSpeed = 70;
    values.highestSpeed = 165; // no box of its own
    values.lowestTone = 400;
    values.highestTone = 1200;
    values.ratioIndex = 2;
    values.hardnessMs = 8;
    values.overtones = true;
    const KochTrainerBoxes boxes = presetBoxes(values);
    // Speed 70 ticks box 1; 165 has no box of its own and ticks the last one, index 10.
    EXPECT_EQ(boxes.speeds, (std::array<bool, kSpeedBoxes>{0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(boxes.tones, (std::array<bool, kToneBoxes>{1, 0, 0, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(boxes.ratioItem, 2);
    EXPECT_EQ(boxes.hardnessItem, 2);
    EXPECT_TRUE(boxes.overtones);

    // Hardness values of 2, 5 and 8 ms select items 0, 1 and 2; 3 ms lands on item 1, the same
    // item as 5 ms.
    const struct { int ms, item; } hardness[] = {{2, 0}, {5, 1}, {8, 2}, {3, 1}};
    for (const auto& h : hardness) {
        values.hardnessMs = h.ms;
        EXPECT_EQ(presetBoxes(values).hardnessItem, h.item) << h.ms;
    }
}

TEST(KochTrainerBoxes, OnlyTheExtremesCountAndEmptyRangesFallBack) {
    KochTrainerBoxes boxes;
    boxes.speeds = {0, 0, 1, 1, 0, 1, 0, 0, 1, 0, 0}; // 80, 90, 110, 140
    boxes.tones = {0, 0, 0, 1, 0, 0, 0, 0, 0};        // 700 alone
    boxes.hardnessItem = 0;
    boxes.ratioItem = 1;
    KochTrainerValues values = readBoxes(boxes);
    EXPECT_EQ(values.lowestSpeed, 80);
    EXPECT_EQ(values.highestSpeed, 140);
    EXPECT_EQ(values.lowestTone, 700);
    EXPECT_EQ(values.highestTone, 700);
    EXPECT_EQ(values.hardnessMs, 2);
    EXPECT_EQ(values.ratioIndex, 1);

    // With nothing ticked, readBoxes reports 110 and 800 and also ticks those boxes in the struct
    // it was given, so it writes to its argument.
    KochTrainerBoxes empty;
    values = readBoxes(empty);
    EXPECT_EQ(values.lowestSpeed, 110);
    EXPECT_EQ(values.highestSpeed, 110);
    EXPECT_EQ(values.lowestTone, 800);
    EXPECT_EQ(values.highestTone, 800);
    EXPECT_TRUE(empty.speeds[5]) << "\"110\" becomes ticked";
    EXPECT_TRUE(empty.tones[4]) << "\"800\" becomes ticked";
    EXPECT_EQ(values.hardnessMs, 5);
}

} // namespace
} // namespace dittaro
