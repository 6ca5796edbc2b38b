// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The value types of the PDF writer: paper sizes, colours, fonts, dash patterns, text runs
// and the bitmap it places.

#include <cstdint>
#include <string>
#include <vector>

namespace dittaro {

enum class TPDFPaperSize {
    po4A0,
    po2A0,
    poA0,
    poA1,
    poA2,
    poA3,
    poA4,
    poA5,
    poA6,
    poA7,
    poA8,
    poA9,
    poA10,
    po2B0,
    poB0,
    poB1,
    poB2,
    poB3,
    poB4,
    poB5,
    poB6,
    poB7,
    poB8,
    poB9,
    poB10,
    poC0,
    poC1,
    poC2,
    poC3,
    poC4,
    poC5,
    poC6,
    poC7,
    poC8,
    poC9,
    poC10,
    poD0,
    poD1,
    poD2,
    poD3,
    poD4,
    poD5,
    poD6,
    poD7,
};

enum class TPDFOrientation { poPortrait, poLandscape };

enum class TPDFColorSet : std::uint8_t {
    poBlack,
    poDarkGrey,
    poDimGrey,
    poGrey,
    poSilver,
    poWhite,
    poRed,
    poMaroon,
    poLime,
    poGreen,
    poBlue,
    poNavy,
    poAqua,
    poTeal,
    poFuchsia,
    poPurple,
    poYellow,
    poOlive,
    poSteelBlue,
    poSkyBlue,
    poRoyalBlue,
    poBrown,
    poSandyBrown,
    poSaddleBrown,
    poOrange,
    poSalmon,
    poTomato,
    poPink,
    poDeepPink,
    poOrangeRed,
    poLawnGreen,
    poForestGreen,
    poSeaGreen,
    poOliveDarb,
    poViolet,
    poVioletRed,
    poBlueViolet,
};

inline constexpr int kPdfFontCount = 20;

struct TPDFFont {
    int number = 0; // 0 to 19
    int size = 12;  // whole points
};

// Millimetres.
struct TPDFDashPattern {
    float dash = 0;
    float gap = 0;
    float phase = 0;
};

// One run of a line of text: Windows-1252 bytes in one font and fill colour.
struct TPDFText {
    std::string text;
    std::uint8_t font = 0;
    TPDFColorSet color = TPDFColorSet::poBlack;
};

using TPDFTextArray = std::vector<TPDFText>;

// Rows from top to bottom; 3 bytes per pixel (R, G, B) at 24 bits, 4 at 32 bits (R, G, B
// and an unused byte).
struct PdfBitmap {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 24;
    std::vector<std::uint8_t> pixels;
};

} // namespace dittaro
