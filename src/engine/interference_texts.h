// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What other stations on the band send: the call signs and the QSO phrases of the shipped
// random texts, built into the program so that a practice sounds the same wherever it is
// rendered, whatever the user's random-text library holds.

#include <string_view>
#include <vector>

namespace dittaro {

// One entry a line, lower case.
const std::vector<std::string_view>& shippedCallSigns();
const std::vector<std::string_view>& shippedQsoPhrases();

} // namespace dittaro
