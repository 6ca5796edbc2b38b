// SPDX-License-Identifier: GPL-3.0-or-later
#include "exam/pdf/tpdf_color.h"

#include "exam/pdf/pdf_tables.h"

namespace dittaro {

// RG sets the stroking colour and rg the non-stroking (fill) colour, both from the same colour
// table.
std::string TPDFColor::strokeString() const {
    return std::string(pdf::colorTriple(stroke_)) + " RG";
}

std::string TPDFColor::fillString() const {
    return std::string(pdf::colorTriple(fill_)) + " rg";
}

} // namespace dittaro
