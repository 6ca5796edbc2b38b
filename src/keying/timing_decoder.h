// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// "Decodieren": a whole timing text turned back into text at one decoder speed.

#include <string>
#include <string_view>

namespace dittaro {

// The decoded text in the table's upper-case form.
std::string decodeTimingText(std::string_view timingText, int decoderBpm);

// A through Z become lower case; the letters with accents and the umlauts keep their case.
std::string lowerCaseLetters(std::string text);

} // namespace dittaro
