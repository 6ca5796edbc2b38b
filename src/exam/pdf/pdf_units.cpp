// SPDX-License-Identifier: GPL-3.0-or-later
#include "exam/pdf/pdf_units.h"

#include "common/numeric.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace dittaro {

// Rounds to hundredths of a point. For example, 10 mm gives 10 / 25.4 × 7200 = 2834.6…, rounded to
// 2835, which is 28.35 points. The absolute value makes a negative length come out positive.
double mmToPoints(double mm) {
    return static_cast<double>(std::llabs(nearest(mm / 25.4 * 7200))) / 100;
}

// For example, 28.35 points gives 28.35 / 72 × 2540 = 1000.1…, which rounds to 10.00 mm.
double pointsToMm(double points) {
    return static_cast<double>(std::llabs(nearest(points / 72 * 2540))) / 100;
}

// A tiny negative such as -0.004 prints as "-0.00" and is normalised to "0.00".
std::string pdfNumber(double value) {
    std::array<char, 64> buffer;
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::fixed, 2);
    std::string text(buffer.data(), result.ptr);
    return text == "-0.00" ? "0.00" : text;
}

} // namespace dittaro
