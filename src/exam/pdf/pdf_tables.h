// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The fixed tables of the PDF writer: paper sizes, colours and the font table.

#include "exam/pdf/pdf_types.h"

#include <span>
#include <string_view>

namespace dittaro::pdf {

struct PaperMillimetres {
    int width = 0; // portrait
    int height = 0;
};

PaperMillimetres paperSize(TPDFPaperSize size);

// The triple written before " RG" or " rg".
std::string_view colorTriple(TPDFColorSet color);
// The range written into a colour-key /Mask.
std::string_view maskRange(TPDFColorSet color);

// The descriptor of a TrueType font that is named, not embedded.
struct FontDescriptor {
    int flags;
    std::string_view boundingBox;
    int missingWidth;
    int stem;
    int italicAngle;
    int capHeight;
    int xHeight;
    int ascent;
    int descent;
    int leading;
    int maxWidth;
    int avgWidth;
};

struct FontEntry {
    std::string_view baseFont;
    bool trueType;
    int firstChar;               // TrueType only
    std::span<const int> widths; // TrueType only, firstChar to 255
    FontDescriptor descriptor;   // TrueType only
};

const FontEntry& fontEntry(int number);

} // namespace dittaro::pdf
