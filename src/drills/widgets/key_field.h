// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A field the mouse keys on, as the key pictures of the keying tab: the left button the dot
// paddle (or the straight key), the right one the dash paddle.

#include "keying/key_mapping.h"

#include <QFrame>
#include <functional>

namespace dittaro {

class KeyField : public QFrame {
public:
    KeyField(const QString& caption, QWidget* parent);

    std::function<void(MouseButton button, bool pressed)> onMouse;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void report(QMouseEvent* event, bool pressed);

    QString caption_;
    bool down_ = false;
};

} // namespace dittaro
