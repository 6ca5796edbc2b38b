// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/up_down.h"

#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace dittaro {

// The arrows are stacked without margin or spacing and expand to share the widget's height.
// NoFocus keeps keyboard focus in the edit field, and auto-repeat makes a held arrow send repeated
// clicks, each of which steps once.
UpDown::UpDown(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    up_ = new QToolButton(this);
    down_ = new QToolButton(this);
    for (QToolButton* button : {up_, down_}) {
        button->setArrowType(button == up_ ? Qt::UpArrow : Qt::DownArrow);
        button->setAutoRepeat(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        layout->addWidget(button);
    }
    connect(up_, &QToolButton::clicked, this, [this] { step(+1); });
    connect(down_, &QToolButton::clicked, this, [this] { step(-1); });
}

// A maximum below the minimum collapses onto it, so setRange(10, 5) gives the range 10..10. The
// current position is clamped into the new range without calling onStep.
void UpDown::setRange(int minimum, int maximum) {
    minimum_ = minimum;
    maximum_ = std::max(minimum, maximum);
    position_ = std::clamp(position_, minimum_, maximum_);
}

void UpDown::setPosition(int position) {
    position_ = std::clamp(position, minimum_, maximum_);
}

// For example, at position 98 with increment 5 and range 0..100, a step up clamps 103 to 100.
// onStep runs even when the position is already at a limit and does not change.
void UpDown::step(int direction) {
    setPosition(position_ + direction * increment_);
    if (onStep) {
        onStep(position_);
    }
}

} // namespace dittaro
