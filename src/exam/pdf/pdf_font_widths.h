// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Advance widths of the TrueType fonts, from their first character code to 255.

#include <array>

namespace dittaro::pdf {

extern const std::array<int, 226> kSymbolWidths;  // codes 30 to 255
extern const std::array<int, 224> kVerdanaWidths; // codes 32 to 255 from here on
extern const std::array<int, 224> kVerdanaBoldWidths;
extern const std::array<int, 224> kVerdanaItalicWidths;
extern const std::array<int, 224> kTahomaWidths;

} // namespace dittaro::pdf
