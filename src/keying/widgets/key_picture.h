// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The pictures of the keys on "Gebeübung": a paddle (with "Software Keyer") and a straight
// key, on which the mouse keys. Drawn, so they scale with the window.

#include "keying/key_mapping.h"

#include <QWidget>
#include <functional>

namespace dittaro {

class KeyPicture : public QWidget {
public:
    enum class Key { Paddle, StraightKey };

    KeyPicture(Key key, QWidget* parent);

    // A mouse button pressed (true) or let go on the picture.
    std::function<void(MouseButton button, bool pressed)> onMouse;

    // The hint goes away with the first press on the picture and comes back with this.
    void setHint(const QString& hint);
    void showHint();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void paintPaddle(QPainter& painter, const QRectF& area);
    void paintStraightKey(QPainter& painter, const QRectF& area);

    void mouse(QMouseEvent* event, bool pressed);

    Key key_;
    QString hint_;
};

} // namespace dittaro
