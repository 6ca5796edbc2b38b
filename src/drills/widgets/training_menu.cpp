// SPDX-License-Identifier: GPL-3.0-or-later
#include "drills/widgets/training_menu.h"

#include "platform/widgets/named.h"

#include <QMenu>
#include <QMenuBar>

namespace dittaro {

// Creates the "Training" menu with its three drill actions, inserts it into the bar ahead of the
// given action, and fills every caption through setTexts, which can be called again later to
// switch language.
TrainingMenu::TrainingMenu(QMenuBar* bar, QAction* before) {
    menu = named(new QMenu(bar), "Training");
    bar->insertMenu(before, menu);
    speedTestItem = named(menu->addAction(QString()), "speedTestItem");
    echoItem = named(menu->addAction(QString()), "echoItem");
    recognitionItem = named(menu->addAction(QString()), "recognitionItem");
    // The actions are created with empty captions and get their first texts here, from a
    // default-constructed DrillTexts.
    setTexts(DrillTexts{});
}

void TrainingMenu::setTexts(const DrillTexts& texts) {
    menu->setTitle(texts.text(drill_text::Menu));
    speedTestItem->setText(texts.text(drill_text::SpeedTestItem));
    echoItem->setText(texts.text(drill_text::EchoItem));
    recognitionItem->setText(texts.text(drill_text::RecognitionItem));
}

} // namespace dittaro
