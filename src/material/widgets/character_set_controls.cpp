// SPDX-License-Identifier: GPL-3.0-or-later
#include "material/widgets/character_set_controls.h"

#include "platform/widgets/design_units.h"
#include "platform/widgets/named.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

namespace dittaro {

CharacterSetControls::CharacterSetControls(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("CharacterSetControls"));
    LabelZeichen = named(new QLabel(QStringLiteral("Zeichen"), this), "LabelZeichen");
    characterSetField = named(new QLineEdit(this), "characterSetField");
    ButtonAZ = named(new QPushButton(QStringLiteral("a..z"), this), "ButtonAZ");
    digitsButton = named(new QPushButton(QStringLiteral("0..9"), this), "digitsButton");
    ButtonSonderzeichen =
        named(new QPushButton(QStringLiteral("+-=,.:?/()'ß@"), this), "ButtonSonderzeichen");
    // The label's buddy is the set field, so a label shortcut moves the focus into it.
    LabelZeichen->setBuddy(characterSetField);

    design::place(LabelZeichen, 0, 0, 280, 20);
    design::place(characterSetField, 0, 20, 280, 24);
    design::place(ButtonAZ, 0, 50, 70, 26);
    design::place(digitsButton, 76, 50, 70, 26);
    design::place(ButtonSonderzeichen, 152, 50, 128, 26);
    setFixedSize(design::size(280, 76));

    // The group box is a child of the parent rather than of this panel, so it lies outside the
    // fixed 280 by 76 area and the window places it.
    RadioGroupZeichenProGruppe = named(new QGroupBox(QStringLiteral(" Zeichen/Gruppe "), parent),
                                       "RadioGroupZeichenProGruppe");
    groupLengthButtons_ = new QButtonGroup(RadioGroupZeichenProGruppe);
    // Button i is labelled i + 2 and gets id i in the button group, so a checked id maps straight
    // to an index: id 0 is "2", id 3 is "5".
    for (int i = 0; i < 4; ++i) {
        RadioButtonGroupLength[i] =
            new QRadioButton(QString::number(i + 2), RadioGroupZeichenProGruppe);
        RadioButtonGroupLength[i]->setObjectName(
            QStringLiteral("RadioGroupZeichenProGruppeItem%1").arg(i));
        groupLengthButtons_->addButton(RadioButtonGroupLength[i], i);
        design::place(RadioButtonGroupLength[i], 12 + i * 60, 24, 56, 22);
    }
    // Index 3 checks "5" as the starting group length.
    setGroupLengthIndex(3);
}

int CharacterSetControls::groupLengthIndex() const {
    // checkedId() is -1 while no button is checked; std::max turns that into index 0, a length of
    // 2.
    return std::max(0, groupLengthButtons_->checkedId());
}

void CharacterSetControls::setGroupLengthIndex(int index) {
    // Out-of-range indexes are clamped, so 7 checks "5" and -1 checks "2"; the exclusive button
    // group unchecks the button checked before.
    RadioButtonGroupLength[std::clamp(index, 0, 3)]->setChecked(true);
}

} // namespace dittaro
