// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Millimetres and PDF points (1/72 inch), kept to two decimals as the writer prints them.

#include <string>

namespace dittaro {

// |nearest(v / 25.4 * 7200)| / 100
double mmToPoints(double mm);
// |nearest(v / 72 * 2540)| / 100
double pointsToMm(double points);

// Fixed notation with exactly two decimals and "." whatever the locale.
std::string pdfNumber(double value);

} // namespace dittaro
