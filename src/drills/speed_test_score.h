// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The score of one call of the speed test, from its length, the speed it was played at and
// how right the answer was:
//
//     points = speed (BpM) x (length - 2 x errors) / 10, rounded down and not below 0,
//
// the errors being the characters to add, remove or change to turn the answer into the call
// (letters of either case alike). A call played a second time with F6 scores half of that,
// rounded down. A right six-character call at 150 BpM scores 90, with one wrong character
// 60, after F6 45.

#include <string_view>

namespace dittaro {

// The errors of an answer to a call.
int callErrors(std::string_view call, std::string_view answer);

int callPoints(int length, int speed, int errors, bool repeated);

} // namespace dittaro
