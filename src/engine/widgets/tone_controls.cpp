// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/widgets/tone_controls.h"

#include "platform/widgets/design_units.h"
#include "platform/widgets/named.h"

#include <QCheckBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>

namespace dittaro {
namespace {

// Builds a fixed-size panel with volume and pitch sliders, right-aligned value labels and two
// check boxes, and passes user changes to the optional callbacks onVolume, onPitch, onOvertones
// and onSoundTest. The setters are meant for loading settings. setVolume and setPitch block the
// slider's signals and refresh the labels themselves, and setOvertones changes only the tick, so
// none of them runs a callback. A click on Soundtest and a call to stopSoundTest both go through
// soundTestChanged, which locks or unlocks Obertöne and then tells the owner.
QSlider* slider(QWidget* parent, const char* name, int minimum, int maximum, int tickInterval) {
    auto* slider = named(new QSlider(Qt::Horizontal, parent), name);
    slider->setRange(minimum, maximum);
    slider->setTickInterval(tickInterval);
    slider->setTickPosition(QSlider::TicksBelow);
    return slider;
}

} // namespace

ToneControls::ToneControls(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ToneControls"));
    LabelLautstaerke = named(new QLabel(QStringLiteral("Lautstärke"), this), "LabelLautstaerke");
    TrackBarLautstaerke = slider(this, "TrackBarLautstaerke", 0, 20, 1);
    // Page Up and Page Down move the volume by 2 steps, which is 10 %.
    TrackBarLautstaerke->setPageStep(2);
    LabelLautstaerkeWert = named(new QLabel(this), "LabelLautstaerkeWert");
    LabelTonhoehe = named(new QLabel(QStringLiteral("Tonhöhe"), this), "LabelTonhoehe");
    // Pitch is held directly in Hz, and a tick every 50 Hz gives 17 marks across 400 to 1200.
    TrackBarTonhoehe = slider(this, "TrackBarTonhoehe", 400, 1200, 50);
    TrackBarTonhoehe->setPageStep(50);
    LabelTonhoeheWert = named(new QLabel(this), "LabelTonhoeheWert");
    CheckBoxObertoene = named(new QCheckBox(QStringLiteral("Obertöne"), this), "CheckBoxObertoene");
    CheckBoxSoundtest =
        named(new QCheckBox(QStringLiteral("Soundtest"), this), "CheckBoxSoundtest");
    LabelLautstaerkeWert->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LabelTonhoeheWert->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    design::place(LabelLautstaerke, 0, 0, 170, 20);
    design::place(LabelLautstaerkeWert, 170, 0, 70, 20);
    design::place(TrackBarLautstaerke, 0, 20, 240, 30);
    design::place(LabelTonhoehe, 0, 58, 170, 20);
    design::place(LabelTonhoeheWert, 170, 58, 70, 20);
    design::place(TrackBarTonhoehe, 0, 78, 240, 30);
    design::place(CheckBoxObertoene, 0, 118, 240, 22);
    design::place(CheckBoxSoundtest, 0, 144, 240, 22);
    // The height ends at the bottom of the last check box: 144 + 22 = 166.
    setFixedSize(design::size(240, 166));

    // The start values are set before the connections exist, so construction runs no callbacks;
    // the labels are then filled by hand.
    TrackBarLautstaerke->setValue(4);
    TrackBarTonhoehe->setValue(800);
    refreshValueLabels();

    // With the slider's default tracking, valueChanged also fires while the slider is dragged, so
    // the owner hears every value in between.
    connect(TrackBarLautstaerke, &QSlider::valueChanged, this, [this](int value) {
        refreshValueLabels();
        if (onVolume) {
            onVolume(value);
        }
    });
    connect(TrackBarTonhoehe, &QSlider::valueChanged, this, [this](int value) {
        refreshValueLabels();
        if (onPitch) {
            onPitch(value);
        }
    });
    // clicked is not emitted by setChecked, so setOvertones never reaches onOvertones.
    connect(CheckBoxObertoene, &QCheckBox::clicked, this, [this](bool on) {
        if (onOvertones) {
            onOvertones(on);
        }
    });
    connect(CheckBoxSoundtest, &QCheckBox::clicked, this,
            [this](bool on) { soundTestChanged(on); });
}

int ToneControls::volume() const {
    return TrackBarLautstaerke->value();
}
int ToneControls::pitch() const {
    return TrackBarTonhoehe->value();
}
bool ToneControls::overtones() const {
    return CheckBoxObertoene->isChecked();
}
bool ToneControls::soundTest() const {
    return CheckBoxSoundtest->isChecked();
}

void ToneControls::setVolume(int volume) {
    // The blocker lasts until the method returns, so neither the lambda nor onVolume runs, and the
    // labels are refreshed directly instead. QSlider clamps a volume outside 0 to 20 into that
    // range.
    const QSignalBlocker blocker(TrackBarLautstaerke);
    TrackBarLautstaerke->setValue(volume);
    refreshValueLabels();
}

void ToneControls::setPitch(int pitch) {
    // This works like setVolume; the slider clamps a pitch outside 400 to 1200 into that range.
    const QSignalBlocker blocker(TrackBarTonhoehe);
    TrackBarTonhoehe->setValue(pitch);
    refreshValueLabels();
}

void ToneControls::setOvertones(bool on) {
    // Only the tick changes here: onOvertones is not run, and whether the box is enabled stays as
    // it was.
    CheckBoxObertoene->setChecked(on);
}

void ToneControls::stopSoundTest() {
    if (CheckBoxSoundtest->isChecked()) {
        // setChecked does not emit clicked, so soundTestChanged is called by hand. When the box is
        // not ticked nothing runs, so repeated calls notify the owner only once.
        CheckBoxSoundtest->setChecked(false);
        soundTestChanged(false);
    }
}

void ToneControls::refreshValueLabels() {
    // A volume of 4 shows "20 %", and the full 20 shows "100 %".
    LabelLautstaerkeWert->setText(QString::number(5 * volume()) + QStringLiteral(" %"));
    LabelTonhoeheWert->setText(QString::number(pitch()) + QStringLiteral(" Hz"));
}

void ToneControls::soundTestChanged(bool on) {
    // Obertöne is locked while the test sounds and unlocked when it stops, before the owner is
    // told.
    CheckBoxObertoene->setEnabled(!on);
    if (onSoundTest) {
        onSoundTest(on);
    }
}

} // namespace dittaro
