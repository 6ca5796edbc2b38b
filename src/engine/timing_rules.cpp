// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/timing_rules.h"

namespace dittaro {

int ratioDivisorFromNumber(double ratio) {
    // Ranges are half-open: 3.25 and 3.5 give 9, 3.75 gives 5, and 4.25 or anything below 3.25
    // gives 0.
    if (ratio >= 3.25 && ratio < 3.75) {
        return kRatioDivisor35;
    }
    if (ratio >= 3.75 && ratio < 4.25) {
        return kRatioDivisor4;
    }
    return kRatioDivisor3;
}

double ratioOfItem(int index) {
    switch (index) {
    case 1:
        return 3.5;
    case 2:
        return 4.0;
    default:
        return 3.0;
    }
}

int normalizedRatioDivisor(int divisor) {
    return divisor == kRatioDivisor35 || divisor == kRatioDivisor4 ? divisor : kRatioDivisor3;
}

DotAndDash dotAndDash(int unitMs, int ratioDivisor) {
    // Example: unit 100 ms, divisor 9: shift 11, dot 89, dash 311; divisor 0 skips the division
    // and gives 100 and 300.
    const int shift = ratioDivisor == 0 ? 0 : unitMs / ratioDivisor;
    return {unitMs - shift, 3 * unitMs + shift};
}

} // namespace dittaro
