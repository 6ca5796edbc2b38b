// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The current stroke and fill colours of the PDF writer, as written into the content.

#include "exam/pdf/pdf_types.h"

#include <string>

namespace dittaro {

class TPDFColor {
public:
    void setStrokeColorSet(TPDFColorSet color) { stroke_ = color; }
    void setFillColorSet(TPDFColorSet color) { fill_ = color; }
    std::string strokeString() const; // "r g b RG"
    std::string fillString() const;   // "r g b rg"

private:
    TPDFColorSet stroke_ = TPDFColorSet::poBlack;
    TPDFColorSet fill_ = TPDFColorSet::poBlack;
};

} // namespace dittaro
