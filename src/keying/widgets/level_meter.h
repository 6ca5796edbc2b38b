// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The level of a sound input as a bar from -60 dBFS to full scale, drawn stronger while the
// decoder hears the key down.

#include <QFrame>

namespace dittaro {

class LevelMeter : public QFrame {
public:
    static constexpr double kFloorDb = -60;

    explicit LevelMeter(QWidget* parent);

    void showLevel(double levelDb, bool keyDown);
    // Nothing to show: the input is closed.
    void clear();

    double levelDb() const { return levelDb_; }
    bool keyDown() const { return keyDown_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double levelDb_ = kFloorDb;
    bool keyDown_ = false;
};

} // namespace dittaro
