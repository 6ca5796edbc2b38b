// SPDX-License-Identifier: GPL-3.0-or-later
#include "keying/widgets/key_picture.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace dittaro {
namespace {

// These colours are shared by both pictures: the base, the light and dark brass parts, and the
// dark knobs.
const QColor kBase(70, 70, 78);
const QColor kBrass(196, 160, 74);
const QColor kBrassDark(140, 108, 40);
const QColor kKnob(30, 30, 34);

} // namespace

KeyPicture::KeyPicture(Key key, QWidget* parent) : QWidget(parent), key_(key) {
    // A click on the key takes the focus out of a text field, where Ctrl is a shortcut.
    setFocusPolicy(Qt::ClickFocus);
}

void KeyPicture::setHint(const QString& hint) {
    hint_ = hint;
    showHint();
}

void KeyPicture::showHint() {
    setToolTip(hint_);
}

void KeyPicture::mousePressEvent(QMouseEvent* event) {
    // The tooltip is removed on press so it does not cover the key while keying; showHint brings
    // it back.
    setToolTip(QString());
    mouse(event, true);
}

void KeyPicture::mouseReleaseEvent(QMouseEvent* event) {
    mouse(event, false);
}

void KeyPicture::mouse(QMouseEvent* event, bool pressed) {
    // Every press and release is accepted, even when unused, so it does not reach the parent.
    // Without onMouse, or for any button but left and right, nothing is passed on.
    event->accept();
    const Qt::MouseButton button = event->button();
    if (!onMouse || (button != Qt::LeftButton && button != Qt::RightButton)) {
        return;
    }
    onMouse(button == Qt::LeftButton ? MouseButton::Left : MouseButton::Right, pressed);
}

void KeyPicture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The picture keeps a 6-pixel margin and is drawn at 45 % opacity while disabled.
    const QRectF area = QRectF(rect()).adjusted(6, 6, -6, -6);
    if (!isEnabled()) {
        painter.setOpacity(0.45);
    }
    if (key_ == Key::Paddle) {
        paintPaddle(painter, area);
    } else {
        paintStraightKey(painter, area);
    }
}

// Seen from above: the base, the two paddle arms meeting at the pivot, the finger pieces.
void KeyPicture::paintPaddle(QPainter& painter, const QRectF& area) {
    // All sizes are fractions of the area's width and height, which is what lets the picture scale
    // with the window.
    const double w = area.width();
    const double h = area.height();
    const QRectF base(area.left() + w * 0.2, area.top() + h * 0.15, w * 0.6, h * 0.55);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kBase);
    painter.drawRoundedRect(base, w * 0.04, w * 0.04);
    painter.setBrush(kBrassDark);
    painter.drawEllipse(QPointF(base.center().x(), base.top() + h * 0.12), w * 0.05, w * 0.05);
    // In a 100 by 100 area at 0,0, the base top is 15 and the arms start at the pivot at 27. Each
    // arm is 90 − 27 − 20 = 43 high, ending at 70. The finger pieces span 62 to 88, so they
    // overlap the arm ends.
    const double armTop = base.top() + h * 0.12;
    const double armBottom = area.top() + h * 0.9;
    for (int side : {-1, 1}) {
        const double x = base.center().x() + side * w * 0.045;
        painter.setBrush(kBrass);
        painter.drawRect(QRectF(x - w * 0.015, armTop, w * 0.03, armBottom - armTop - h * 0.2));
        painter.setBrush(kKnob);
        // The left arm's finger piece reaches out to the left of it and the right arm's to the
        // right, making the two paddles point apart.
        painter.drawRoundedRect(
            QRectF(side < 0 ? x - w * 0.16 : x, armBottom - h * 0.28, w * 0.16, h * 0.26), w * 0.03,
            w * 0.03);
    }
}

// Seen from the side: the base, the lever on its pivot, the knob and the contact below.
void KeyPicture::paintStraightKey(QPainter& painter, const QRectF& area) {
    const double w = area.width();
    const double h = area.height();
    painter.setPen(Qt::NoPen);
    painter.setBrush(kBase);
    // The base band runs from 0.72 to 0.88 of the height. The pivot post (0.46 to 0.72) and the
    // contact (0.6 to 0.72) stand on it. The lever (0.44 to 0.51) rests on the post, and the
    // knob's stem (0.3 to 0.44) meets the lever's top.
    painter.drawRoundedRect(
        QRectF(area.left() + w * 0.05, area.top() + h * 0.72, w * 0.9, h * 0.16), h * 0.03,
        h * 0.03);
    painter.setBrush(kBrassDark);
    painter.drawRect(QRectF(area.left() + w * 0.68, area.top() + h * 0.46, w * 0.1, h * 0.26));
    painter.drawRect(QRectF(area.left() + w * 0.3, area.top() + h * 0.6, w * 0.06, h * 0.12));
    painter.setBrush(kBrass);
    painter.drawRect(QRectF(area.left() + w * 0.12, area.top() + h * 0.44, w * 0.74, h * 0.07));
    painter.setBrush(kKnob);
    painter.drawRect(QRectF(area.left() + w * 0.2, area.top() + h * 0.3, w * 0.04, h * 0.14));
    painter.drawEllipse(QRectF(area.left() + w * 0.1, area.top() + h * 0.14, w * 0.24, h * 0.17));
}

} // namespace dittaro
