// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The main window's menu "Training" with its three drills, placed before the menu it is given.

#include "drills/widgets/drill_texts.h"

class QAction;
class QMenu;
class QMenuBar;

namespace dittaro {

class TrainingMenu {
public:
    TrainingMenu(QMenuBar* bar, QAction* before);

    // The captions of a language.
    void setTexts(const DrillTexts& texts);

    QMenu* menu;
    QAction* speedTestItem;
    QAction* echoItem;
    QAction* recognitionItem;
};

} // namespace dittaro
