// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The page geometry of the PDF writer: paper size and orientation give the size in points;
// the margins are set in millimetres and kept in points.

#include "exam/pdf/pdf_types.h"

namespace dittaro {

class TPDFPage {
public:
    TPDFPage();

    TPDFPaperSize papersize() const { return paperSize_; }
    void setPapersize(TPDFPaperSize size);
    TPDFOrientation orientation() const { return orientation_; }
    void setOrientation(TPDFOrientation orientation);

    double width() const { return width_; } // points
    double height() const { return height_; }

    // Millimetres; a margin of at least half the page dimension it lies across becomes 0,
    // since it would leave nothing to print on.
    void setLeftMargin(double mm);
    void setTopMargin(double mm);
    void setRightMargin(double mm);
    void setBottomMargin(double mm);
    double leftMargin() const;
    double topMargin() const;
    double rightMargin() const;
    double bottomMargin() const;

    double left() const { return left_; } // points
    double top() const { return top_; }
    double right() const { return right_; }
    double bottom() const { return bottom_; }

    // Whether the geometry changed since the last call; clears the mark.
    bool changed();

private:
    void update();

    TPDFPaperSize paperSize_ = TPDFPaperSize::poA4;
    TPDFOrientation orientation_ = TPDFOrientation::poPortrait;
    double width_ = 0;
    double height_ = 0;
    double left_ = 0;
    double top_ = 0;
    double right_ = 0;
    double bottom_ = 0;
    bool changed_ = false;
};

} // namespace dittaro
