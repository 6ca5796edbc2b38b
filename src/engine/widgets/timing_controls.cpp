// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/widgets/timing_controls.h"

#include "engine/widgets/speed_entry.h"
#include "platform/widgets/design_units.h"
#include "platform/widgets/digit_edit.h"
#include "platform/widgets/named.h"
#include "platform/widgets/up_down.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <algorithm>

namespace dittaro {

// Builds the timing group and the dash-to-dot ratio group on the parent and places their children
// in design units. One TimingValues copy is the single source for everything shown. User input
// flows one way: an edit's confirm or an arrow step computes a speed, confirmSpeed or
// confirmFarnsworthSpeed stores it, showValues rewrites every widget from values_, and changed()
// runs onChanged. setValues takes the same showValues path without calling changed(). Every user
// path keeps the Farnsworth speed at or above the playback speed, but setValues stores both speeds
// as given.
TimingControls::TimingControls(QWidget* parent) {
    GroupBoxTiming = named(new QGroupBox(QStringLiteral(" Timing "), parent), "GroupBoxTiming");
    LabelAbspielen =
        named(new QLabel(QStringLiteral("Abspielen"), GroupBoxTiming), "LabelAbspielen");
    EditAbspielen = named(new DigitEdit(GroupBoxTiming), "EditAbspielen");
    UpDownAbspielen = named(new UpDown(GroupBoxTiming), "UpDownAbspielen");
    LabelBpMAbspielen =
        named(new QLabel(QStringLiteral("BpM"), GroupBoxTiming), "LabelBpMAbspielen");
    CheckBoxFarnsworth = named(new QCheckBox(QStringLiteral("Farnsworth-Timing"), GroupBoxTiming),
                               "CheckBoxFarnsworth");
    EditZeichen = named(new DigitEdit(GroupBoxTiming), "EditZeichen");
    UpDownZeichen = named(new UpDown(GroupBoxTiming), "UpDownZeichen");
    LabelBpMZeichen = named(new QLabel(QStringLiteral("BpM"), GroupBoxTiming), "LabelBpMZeichen");
    LabelAbspielen->setBuddy(EditAbspielen);

    design::place(LabelAbspielen, 12, 27, 100, 21);
    design::place(EditAbspielen, 116, 24, 50, 24);
    design::place(UpDownAbspielen, 166, 24, 17, 24);
    design::place(LabelBpMAbspielen, 190, 27, 70, 21);
    design::place(CheckBoxFarnsworth, 12, 56, 250, 22);
    design::place(EditZeichen, 116, 84, 50, 24);
    design::place(UpDownZeichen, 166, 84, 17, 24);
    design::place(LabelBpMZeichen, 190, 87, 70, 21);

    // The arrows use the same range and increment that typed text is rounded and clamped to: 40 to
    // 900 in steps of 5 for playback, 60 to 900 in steps of 10 for Farnsworth.
    UpDownAbspielen->setRange(kPlaybackSpeedField.minimum, kPlaybackSpeedField.maximum);
    UpDownAbspielen->setIncrement(kPlaybackSpeedField.step);
    UpDownZeichen->setRange(kFarnsworthSpeedField.minimum, kFarnsworthSpeedField.maximum);
    UpDownZeichen->setIncrement(kFarnsworthSpeedField.step);

    ratioGroup = named(new QGroupBox(QStringLiteral(" Strich / Punkt "), parent), "ratioGroup");
    ratioButtons_ = new QButtonGroup(ratioGroup);
    // The button IDs 0 to 2 equal TimingValues::ratioIndex, so the id from idClicked is stored
    // directly.
    const char* const items[] = {"3", "3.5", "4"};
    for (int i = 0; i < 3; ++i) {
        RadioButtonRatio[i] = new QRadioButton(QString::fromLatin1(items[i]), ratioGroup);
        RadioButtonRatio[i]->setObjectName(QStringLiteral("ratioGroupItem%1").arg(i));
        ratioButtons_->addButton(RadioButtonRatio[i], i);
        // The items sit 80 units apart, at x = 12, 92 and 172.
        design::place(RadioButtonRatio[i], 12 + i * 80, 24, 76, 22);
    }

    EditAbspielen->onConfirm = [this] {
        // Empty or non-digit text becomes the empty value 40. A typed "123" has remainder 3, which
        // is above 2, so it rounds up to 125.
        confirmSpeed(confirmedSpeed(EditAbspielen->text().toStdString(), kPlaybackSpeedField));
    };
    UpDownAbspielen->onStep = [this](int position) {
        EditAbspielen->setFocus();
        confirmSpeed(position);
    };
    EditZeichen->onConfirm = [this] {
        confirmFarnsworthSpeed(
            confirmedFarnsworthSpeed(EditZeichen->text().toStdString(), values_.speed));
    };
    UpDownZeichen->onStep = [this](int position) {
        EditZeichen->setFocus();
        // An arrow step is raised the same way, so stepping below the playback speed snaps back to
        // it.
        confirmFarnsworthSpeed(std::max(position, values_.speed));
    };
    // clicked is not emitted by setChecked, so the setChecked call in showValues does not loop
    // back into this handler.
    QObject::connect(CheckBoxFarnsworth, &QCheckBox::clicked, CheckBoxFarnsworth,
                     [this](bool checked) {
                         values_.farnsworth = checked;
                         // showValues also enables or disables the Farnsworth edit, its arrows and
                         // its unit label to match the box.
                         showValues();
                         changed();
                     });
    // idClicked fires only for user clicks, so the setChecked call in showValues does not come
    // back here.
    QObject::connect(ratioButtons_, &QButtonGroup::idClicked, ratioGroup, [this](int id) {
        values_.ratioIndex = id;
        changed();
    });

    // Before any setValues call this shows the TimingValues defaults: 40, Farnsworth off, 60 and
    // ratio 3.
    showValues();
}

void TimingControls::setValues(const TimingValues& values) {
    values_ = values;
    // ratioIndex is used as an array index in showValues and ratioText, so a stored 5 becomes 2
    // and a stored -1 becomes 0.
    values_.ratioIndex = std::clamp(values.ratioIndex, 0, 2);
    showValues();
}

void TimingControls::setSpeedUnit(const QString& unit) {
    LabelBpMAbspielen->setText(unit);
    LabelBpMZeichen->setText(unit);
}

QString TimingControls::ratioText() const {
    // This indexes the array directly; the default of 0, the clamp in setValues and the button IDs
    // all keep ratioIndex within 0 to 2.
    return RadioButtonRatio[values_.ratioIndex]->text();
}

void TimingControls::confirmSpeed(int speed) {
    values_.speed = speed;
    // The Farnsworth speed is raised only when it is lower. With playback at 200, a Farnsworth
    // speed of 150 becomes 200, while 300 stays as it is.
    if (values_.farnsworthSpeed < speed) {
        values_.farnsworthSpeed = speed;
    }
    showValues();
    // This runs after showValues, so onChanged sees widgets that already show the new values.
    changed();
}

void TimingControls::confirmFarnsworthSpeed(int speed) {
    values_.farnsworthSpeed = speed;
    showValues();
    changed();
}

void TimingControls::showValues() {
    EditAbspielen->setText(QString::number(values_.speed));
    UpDownAbspielen->setPosition(values_.speed);
    EditZeichen->setText(QString::number(values_.farnsworthSpeed));
    UpDownZeichen->setPosition(values_.farnsworthSpeed);
    CheckBoxFarnsworth->setChecked(values_.farnsworth);
    // While Farnsworth is off, its speed stays visible but greyed out.
    EditZeichen->setEnabled(values_.farnsworth);
    UpDownZeichen->setEnabled(values_.farnsworth);
    LabelBpMZeichen->setEnabled(values_.farnsworth);
    // A QButtonGroup is exclusive by default, so checking one item unchecks the other two.
    RadioButtonRatio[values_.ratioIndex]->setChecked(true);
}

void TimingControls::changed() {
    // onChanged is optional, and an empty std::function is skipped rather than called.
    if (onChanged) {
        onChanged();
    }
}

} // namespace dittaro
