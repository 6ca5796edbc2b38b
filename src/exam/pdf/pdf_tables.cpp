// SPDX-License-Identifier: GPL-3.0-or-later
#include "exam/pdf/pdf_tables.h"

#include "exam/pdf/pdf_font_widths.h"

#include <array>

namespace dittaro::pdf {
namespace {

// Portrait width and height in millimetres, one entry per TPDFPaperSize in the enum's order, so
// the enumerator's value is the index: poA4 is index 6 and gives {210, 297}. The A, B, C and D
// series follow one another, each from its largest size down. Adding a paper size means inserting
// its entry at the same position as the new enumerator.
constexpr std::array<PaperMillimetres, 44> kPaperSizes = {{
    {1682, 2378}, {1189, 1682}, {841, 1189}, {594, 841}, {420, 594},  {297, 420}, {210, 297},
    {148, 210},   {105, 148},   {74, 105},   {52, 74},   {37, 52},    {26, 37},   {1414, 2000},
    {1000, 1414}, {707, 1000},  {500, 707},  {353, 500}, {250, 353},  {176, 250}, {125, 176},
    {88, 125},    {62, 88},     {44, 62},    {31, 44},   {917, 1297}, {648, 917}, {458, 648},
    {324, 458},   {229, 324},   {162, 229},  {114, 162}, {81, 114},   {57, 81},   {40, 57},
    {28, 40},     {771, 1091},  {545, 771},  {385, 545}, {272, 385},  {192, 272}, {136, 192},
    {96, 136},    {68, 96},
}};

// The two strings a colour contributes to the output: the fill or stroke operands, and the
// colour-key mask range of an image.
struct ColorEntry {
    // Red, green and blue as fractions from 0 to 1, separated by blanks.
    std::string_view triple;
    // A minimum and maximum byte value for each of red, green and blue in turn, as a colour-key
    // /Mask array expects.
    std::string_view mask;
};

// One entry per TPDFColorSet in the enum's order; the enumerator's value is the index. For
// example, poRed (index 6) writes "1.0 0.0 0.0", and its mask "250 255 0 5 0 5" masks out pixels
// with red from 250 to 255 and green and blue from 0 to 5. The byte ranges are written out
// separately from the fractions, so changing a triple does not change its mask.
constexpr std::array<ColorEntry, 37> kColors = {{
    {"0.0 0.0 0.0", "0 5 0 5 0 5"},
    {"0.1875 0.1875 0.1875", "40 55 40 55 40 55"},
    {"0.41 0.41 0.41", "100 110 100 110 100 110"},
    {"0.5 0.5 0.5", "120 135 120 135 120 135"},
    {"0.8125 0.8125 0.8125", "200 215 200 215 200 215"},
    {"1.0 1.0 1.0", "250 255 250 255 250 255"},
    {"1.0 0.0 0.0", "250 255 0 5 0 5"},
    {"0.5 0.0 0.0", "120 135 0 5 0 5"},
    {"0.0 1.0 0.0", "0 5 250 255 0 5"},
    {"0.0 0.5 0.0", "0 5 120 135 0 5"},
    {"0.0 0.0 1.0", "0 5 0 5 250 255"},
    {"0.0 0.0 0.5", "0 5 0 5 120 135"},
    {"0.0 1.0 1.0", "0 5 250 255 250 255"},
    {"0.0 0.5 0.5", "0 5 120 135 120 135"},
    {"1.0 0.0 1.0", "250 255 0 5 250 255"},
    {"0.5 0.0 0.5", "120 135 0 5 120 135"},
    {"1.0 1.0 0.0", "250 255 250 255 0 5"},
    {"0.5 0.5 0.0", "120 135 120 135 0 5"},
    {"0.273 0.508 0.703", "65 75 125 135 175 185"},
    {"0.527 0.805 0.918", "130 140 200 210 230 240"},
    {"0.254 0.41 0.879", "60 70 100 110 220 230"},
    {"0.645 0.164 0.164", "160 170 35 47 35 47"},
    {"0.953 0.641 0.375", "240 250 160 170 90 100"},
    {"0.543 0.27 0.0742", "135 145 65 75 15 35"},
    {"1.0 0.644 0.0", "250 255 160 170 0 5"},
    {"0.98 0.5 0.447", "245 254 120 130 110 120"},
    {"1.0 0.388 0.278", "250 255 95 105 65 75"},
    {"1.0 0.753 0.796", "250 255 185 195 200 205"},
    {"1.0 0.0784 0.576", "250 255 15 25 142 150"},
    {"1.0 0.271 0.0", "250 255 65 72 0 5"},
    {"0.486 0.988 0.0", "120 130 250 255 0 5"},
    {"0.133 0.545 0.133", "30 40 135 145 30 40"},
    {"0.18 0.545 0.341", "40 50 135 145 80 90"},
    {"0.42 0.557 0.137", "100 110 140 145 30 40"},
    {"0.933 0.51 0.933", "235 245 125 135 235 245"},
    {"0.816 0.125 0.565", "205 215 25 35 140 150"},
    {"0.541 0.169 0.886", "135 145 40 50 220 230"},
}};

// Lucida Console is monospaced: every code has the advance 603.
constexpr std::array<int, 224> kLucidaConsoleWidths = [] {
    // fill gives all 224 slots, codes 32 through 255, the same width, matching a firstChar of 32.
    std::array<int, 224> widths{};
    widths.fill(603);
    return widths;
}();

// A standard Type 1 entry carries only its name. Its firstChar, widths and descriptor stay zero or
// empty because writeFonts never reads them for non-TrueType fonts.
FontEntry type1(std::string_view name) {
    return {name, false, 0, {}, {}};
}

// Indexed by the TPDFFont number 0 to 19, which the writer names /F1 to /F20. The sizes of both
// the array and the initialiser are kPdfFontCount, so adding a font needs both changed. TrueType
// entries hold a width for each code from firstChar to 255, plus the descriptor written beside
// them.
const std::array<FontEntry, kPdfFontCount> kFonts = {{
    type1("Helvetica"),
    type1("Helvetica-Bold"),
    type1("Helvetica-Oblique"),
    type1("Helvetica-BoldOblique"),
    type1("Courier"),
    type1("Courier-Bold"),
    type1("Courier-Oblique"),
    type1("Courier-BoldOblique"),
    type1("Times-Roman"),
    type1("Times-Bold"),
    type1("Times-Italic"),
    type1("Times-BoldItalic"),
    {"Symbol,",
     true,
     30,
     kSymbolWidths,
     {6, "-250 -220 1247 1005", 332, 109, 0, 1005, 503, 1005, -220, 225, 1039, 600}},
    type1("ZapfDingbats"),
    {"LucidaConsole",
     true,
     32,
     kLucidaConsoleWidths,
     {34, "-250 -211 721 1000", 603, 110, 0, 789, 395, 789, -211, 0, 603, 603}},
    {"LucidaConsole,Bold",
     true,
     32,
     kLucidaConsoleWidths,
     {16418, "-250 -211 724 1000", 603, 192, 0, 789, 395, 789, -211, 0, 603, 603}},
    {"Verdana",
     true,
     32,
     kVerdanaWidths,
     {32, "-250 -210 1824 1005", 454, 92, 0, 1005, 503, 1005, -210, 215, 1520, 508}},
    {"Verdana,Bold",
     true,
     32,
     kVerdanaBoldWidths,
     {16416, "-250 -210 2140 1005", 545, 181, 0, 1005, 503, 1005, -210, 215, 1783, 568}},
    {"Verdana,Italic",
     true,
     32,
     kVerdanaItalicWidths,
     {96, "-250 -210 1826 1005", 455, 92, -11, 1005, 503, 1005, -210, 215, 1522, 508}},
    {"Tahoma",
     true,
     32,
     kTahomaWidths,
     {32, "-250 -207 1667 1000", 382, 81, 0, 1000, 500, 1000, -207, 207, 1389, 444}},
}};

} // namespace

// at() throws std::out_of_range for an enumerator value outside the table instead of reading past
// it.
PaperMillimetres paperSize(TPDFPaperSize size) {
    return kPaperSizes.at(static_cast<std::size_t>(size));
}

// at() throws for a colour value with no table entry, as does maskRange below.
std::string_view colorTriple(TPDFColorSet color) {
    return kColors.at(static_cast<std::size_t>(color)).triple;
}

std::string_view maskRange(TPDFColorSet color) {
    return kColors.at(static_cast<std::size_t>(color)).mask;
}

// A negative number becomes a huge size_t after the cast, so at() throws for it as it does for 20
// and above.
const FontEntry& fontEntry(int number) {
    return kFonts.at(static_cast<std::size_t>(number));
}

} // namespace dittaro::pdf
