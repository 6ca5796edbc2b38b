// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How a drill's speed follows the answers: up by a step after a right one, down by another
// (in the speed test a larger one) after a wrong one, each a percentage of the speed, at
// least 1 BpM, and never beyond the bounds.

#include "drills/drill_settings.h"

namespace dittaro {

struct SpeedRule {
    int upPercent = 5;
    int downPercent = 10;
    int lowest = kLowestDrillSpeed;
    int highest = kHighestDrillSpeed;

    // The speed in BpM after an answer at `speed`.
    int next(int speed, bool right) const;
};

} // namespace dittaro
