// SPDX-License-Identifier: GPL-3.0-or-later
#include "exam/pdf/tpdf_page.h"

#include "exam/pdf/pdf_tables.h"
#include "exam/pdf/pdf_units.h"

#include <utility>

namespace dittaro {

// Calling update here gives width and height the A4 portrait size in points from the start, and
// makes the first changed() return true.
TPDFPage::TPDFPage() {
    update();
}

void TPDFPage::setPapersize(TPDFPaperSize size) {
    paperSize_ = size;
    update();
}

void TPDFPage::setOrientation(TPDFOrientation orientation) {
    orientation_ = orientation;
    update();
}

void TPDFPage::setLeftMargin(double mm) {
    left_ = mmToPoints(mm);
    update();
}

void TPDFPage::setTopMargin(double mm) {
    top_ = mmToPoints(mm);
    update();
}

void TPDFPage::setRightMargin(double mm) {
    right_ = mmToPoints(mm);
    update();
}

void TPDFPage::setBottomMargin(double mm) {
    bottom_ = mmToPoints(mm);
    update();
}

double TPDFPage::leftMargin() const {
    return pointsToMm(left_);
}
double TPDFPage::topMargin() const {
    return pointsToMm(top_);
}
double TPDFPage::rightMargin() const {
    return pointsToMm(right_);
}
double TPDFPage::bottomMargin() const {
    return pointsToMm(bottom_);
}

// Returns the mark and resets it in one step, so only the first caller after a change sees true.
bool TPDFPage::changed() {
    return std::exchange(changed_, false);
}

// Every setter ends here, so the size and margins always agree with the latest settings. Margins
// are checked against the current orientation, and a margin zeroed by one setting stays zero after
// switching back. For example, on A4 portrait the width is 595.28 pt, so a left margin of 110 mm
// (311.81 pt) is at least 297.64 pt and becomes 0.
void TPDFPage::update() {
    const auto paper = pdf::paperSize(paperSize_);
    width_ = mmToPoints(paper.width);
    height_ = mmToPoints(paper.height);
    if (orientation_ == TPDFOrientation::poLandscape) {
        std::swap(width_, height_);
    }
    for (double* margin : {&left_, &right_}) {
        if (*margin >= width_ / 2) {
            *margin = 0;
        }
    }
    for (double* margin : {&top_, &bottom_}) {
        if (*margin >= height_ / 2) {
            *margin = 0;
        }
    }
    changed_ = true;
}

} // namespace dittaro
