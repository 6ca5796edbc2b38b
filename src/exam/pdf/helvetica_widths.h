// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How wide a line of Windows-1252 text is in the report's Helvetica fonts, so that a caller
// can keep a value within its column.

#include <string_view>

namespace dittaro::pdf {

// In points, at the given size in points.
double helveticaWidth(std::string_view text, bool bold, double size);

} // namespace dittaro::pdf
