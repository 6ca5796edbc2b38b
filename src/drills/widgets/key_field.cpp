// SPDX-License-Identifier: GPL-3.0-or-later
#include "drills/widgets/key_field.h"

#include <QMouseEvent>
#include <QPainter>

namespace dittaro {

// The field is three text lines high, so the caption always has room. NoFocus keeps keyboard focus
// on the surrounding window when the field is clicked.
KeyField::KeyField(const QString& caption, QWidget* parent) : QFrame(parent), caption_(caption) {
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
    setMinimumHeight(fontMetrics().height() * 3);
    setFocusPolicy(Qt::NoFocus);
}

void KeyField::report(QMouseEvent* event, bool pressed) {
    const Qt::MouseButton button = event->button();
    // Every button other than left and right is reported as Middle, including any extra side
    // buttons.
    const MouseButton which = button == Qt::LeftButton    ? MouseButton::Left
                              : button == Qt::RightButton ? MouseButton::Right
                                                          : MouseButton::Middle;
    // down_ follows the last press or release of any button, so releasing one button while another
    // is still held clears the highlight.
    down_ = pressed;
    update();
    if (onMouse) {
        onMouse(which, pressed);
    }
}

void KeyField::mousePressEvent(QMouseEvent* event) {
    report(event, true);
}

void KeyField::mouseReleaseEvent(QMouseEvent* event) {
    report(event, false);
}

void KeyField::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    if (down_) {
        // While a button is down the whole content area is filled yellow behind the caption.
        painter.fillRect(contentsRect(), QColor(255, 255, 80));
    }
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(contentsRect(), Qt::AlignCenter, caption_);
}

} // namespace dittaro
