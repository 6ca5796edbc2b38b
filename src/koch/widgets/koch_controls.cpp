// SPDX-License-Identifier: GPL-3.0-or-later
#include "koch/widgets/koch_controls.h"

#include "koch/koch_order.h"
#include "platform/widgets/design_units.h"
#include "platform/widgets/named.h"
#include "platform/widgets/qt_text.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace dittaro {

// Every widget is created with this as its Qt parent, which owns and deletes it; named() also sets
// the object name passed to it.
KochControls::KochControls(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("KochControls"));
    CheckBoxKochMethode =
        named(new QCheckBox(QStringLiteral("Koch-Methode"), this), "CheckBoxKochMethode");
    LabelKochReihenfolge =
        named(new QLabel(QStringLiteral("Koch-Methode: Reihenfoge der Zeichen"), this),
              "LabelKochReihenfolge");
    kochOrderField = named(new QLineEdit(this), "kochOrderField");
    ButtonKochRunter = named(new QPushButton(QStringLiteral("<"), this), "ButtonKochRunter");
    ButtonKochHoch = named(new QPushButton(QStringLiteral(">"), this), "ButtonKochHoch");
    ButtonMix = named(new QPushButton(QStringLiteral("Mix"), this), "ButtonMix");
    ButtonKochTrainer =
        named(new QPushButton(QStringLiteral("Koch Trainer"), this), "ButtonKochTrainer");
    // The buddy ties the label to the order field.
    LabelKochReihenfolge->setBuddy(kochOrderField);

    // Fixed positions inside the 280 x 104 area that setFixedSize gives the controls.
    design::place(CheckBoxKochMethode, 0, 0, 280, 22);
    design::place(LabelKochReihenfolge, 0, 28, 280, 20);
    design::place(kochOrderField, 0, 48, 280, 24);
    design::place(ButtonKochRunter, 0, 78, 40, 26);
    design::place(ButtonKochHoch, 46, 78, 40, 26);
    design::place(ButtonMix, 92, 78, 70, 26);
    design::place(ButtonKochTrainer, 170, 78, 110, 26);
    setFixedSize(design::size(280, 104));
}

void KochControls::showOrder(const QString& order, int level, bool kochMode) {
    if (kochMode) {
        // The order is converted to Windows-1252 for splitKochOrder and back for display.
        kochOrderField->setText(fromCp1252(splitKochOrder(toCp1252(order), level)));
        // White on red marks the Koch order as the field in use; outside Koch mode only its text
        // is red, while showCharacterSetMode fills the character-set field instead.
        kochOrderField->setStyleSheet(
            QStringLiteral("QLineEdit { color: white; background: rgb(255, 34, 34); }"));
    } else {
        kochOrderField->setText(order);
        kochOrderField->setStyleSheet(QStringLiteral("QLineEdit { color: rgb(238, 0, 0); }"));
    }
    // The characters in training lead the order: show its beginning.
    kochOrderField->setCursorPosition(0);
}

void showCharacterSetMode(QLineEdit* characterSet, bool kochMode) {
    // Each mode has exactly one filled field: in Koch mode this one shows only blue text, while
    // the order field gets the red fill.
    characterSet->setStyleSheet(
        kochMode ? QStringLiteral("QLineEdit { color: rgb(0, 0, 255); }")
                 : QStringLiteral("QLineEdit { color: white; background: rgb(34, 34, 238); }"));
}

} // namespace dittaro
