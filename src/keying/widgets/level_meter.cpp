// SPDX-License-Identifier: GPL-3.0-or-later
#include "keying/widgets/level_meter.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace dittaro {
namespace {

// Above these levels the bar turns yellow, then red: the input is close to clipping.
constexpr double kLoudDb = -12;
constexpr double kClippingDb = -3;

} // namespace

LevelMeter::LevelMeter(QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
}

void LevelMeter::showLevel(double levelDb, bool keyDown) {
    const double level = std::clamp(levelDb, kFloorDb, 0.0);
    // Repainted only when the bar moves by a pixel or the key changes.
    const int before = static_cast<int>(std::lround((levelDb_ - kFloorDb) / -kFloorDb * width()));
    const int after = static_cast<int>(std::lround((level - kFloorDb) / -kFloorDb * width()));
    const bool changed = before != after || keyDown != keyDown_;
    levelDb_ = level;
    keyDown_ = keyDown;
    if (changed) {
        update();
    }
}

void LevelMeter::clear() {
    showLevel(kFloorDb, false);
}

void LevelMeter::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    const QRect inside = contentsRect().adjusted(1, 1, -1, -1);
    const int length =
        static_cast<int>(std::lround((levelDb_ - kFloorDb) / -kFloorDb * inside.width()));
    if (length <= 0) {
        return;
    }
    QColor colour = levelDb_ >= kClippingDb ? QColor(220, 40, 40)
                    : levelDb_ >= kLoudDb   ? QColor(230, 190, 30)
                                            : QColor(40, 170, 70);
    if (!keyDown_) {
        colour = colour.lighter(150);
    }
    QPainter painter(this);
    painter.fillRect(QRect(inside.left(), inside.top(), length, inside.height()), colour);
}

} // namespace dittaro
