// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Three replacement rules of the answer marking done in one pass each. As regular expressions
// ("<.*>", "\[.*\]" with lazy quantifiers, " +\. " and its kin) they take time growing with the
// square of the text on some inputs (a line of many "<" without a ">", a long run of blanks);
// these scans give the same text in time proportional to it.

#include <string>
#include <string_view>

namespace dittaro {

// Every stretch from an opening character to the nearest closing one after it on the same line
// (a line feed ends a line) removed, leftmost first: "<.*>" with a lazy ".*".
std::string withoutBracketed(std::string_view text, char open, char close);

// Every run of blanks followed by the sign and a blank becomes the sign and the blank, leftmost
// first: " +\. " replaced by ". " for the sign ".".
std::string withoutBlanksBeforeSign(std::string_view text, char sign);

} // namespace dittaro
