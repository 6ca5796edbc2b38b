// SPDX-License-Identifier: GPL-3.0-or-later
#include "drills/speed_test_score.h"

#include "common/edit_distance.h"

#include <algorithm>

namespace dittaro {

// The number of single-character edits between call and answer, ignoring letter case.
int callErrors(std::string_view call, std::string_view answer) {
    return editDistance(call, answer, LetterCase::Ignored);
}

// Clamping to 0 keeps many errors from taking points away: a 4-character call with 3 errors at 150
// BpM gives -30, which becomes 0.
int callPoints(int length, int speed, int errors, bool repeated) {
    const int points = std::max(0, speed * (length - 2 * errors) / 10);
    return repeated ? points / 2 : points;
}

} // namespace dittaro
