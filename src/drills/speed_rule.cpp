// SPDX-License-Identifier: GPL-3.0-or-later
#include "drills/speed_rule.h"

#include "common/numeric.h"

#include <algorithm>

namespace dittaro {

// With the defaults at 120 BpM: up nearest(6.0) = 6 gives 126, down 12 gives 108; at 8 BpM the up
// step is still 1.
int SpeedRule::next(int speed, bool right) const {
    const int percent = right ? upPercent : downPercent;
    const int step = std::max(1, static_cast<int>(nearest(speed * percent / 100.0)));
    return std::clamp(right ? speed + step : speed - step, lowest, highest);
}

} // namespace dittaro
