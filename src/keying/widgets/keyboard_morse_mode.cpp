// SPDX-License-Identifier: GPL-3.0-or-later
#include "keying/widgets/keyboard_morse_mode.h"

#include "engine/sound_settings.h"
#include "engine/timing_rules.h"
#include "engine/widgets/export_items.h"
#include "engine/widgets/timing_controls.h"
#include "keying/widgets/keyboard_morse_controls.h"
#include "keying/widgets/keyboard_morse_field.h"
#include "platform/audio/audio_library.h"
#include "platform/widgets/status_line.h"
#include "platform/widgets/window_tabs.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

namespace dittaro {

// The check box's toggled signal drives switchOn and switchOff, its clicked signal adds the
// user-only return to the playback tab, and the settings tab's button goes through
// switchOnFromCheckBox; morse_ is built from c_ after the move, so c_ must stay declared first.
KeyboardMorseMode::KeyboardMorseMode(KeyboardMorseContext context)
    : c_(std::move(context)), morse_(c_.audio, c_.sound) {
    KeyboardMorseControls& k = c_.keyboard;
    // Each typed character and its auto-repeat flag go to morse_.keyPressed, whose result the
    // field gets back.
    auto* field = new KeyboardMorseField(k.MemoTastatur, [this](unsigned char c, bool autoRepeat) {
        return morse_.keyPressed(c, autoRepeat);
    });
    // Goes with this object, so that the field never calls keyboard Morse once it has gone.
    field->setParent(this);
    // Fires for user clicks and for setChecked alike, so this is the single place that switches
    // keyboard Morse on or off.
    connect(k.CheckBoxTastaturmorsen, &QCheckBox::toggled, this, [this](bool on) {
        if (on) {
            switchOn();
        } else {
            switchOff();
        }
    });
    // Unticked by the user, the tab gets back what keyboard Morse had locked: its start
    // button, the word display and the export items, as on entering it.
    connect(k.CheckBoxTastaturmorsen, &QCheckBox::clicked, this, [this](bool on) {
        // Qt emits toggled before clicked, so switchOff has already run when the tab is selected
        // again.
        if (!on) {
            c_.selectTab(kPlaybackTab);
            c_.answerField->setFocus();
        }
    });
    // The tab's entry steps run first, so switchOn's hiding and locking are not undone by them.
    connect(c_.settingsTabButton, &QPushButton::clicked, this, [this] {
        c_.selectTab(kPlaybackTab);
        switchOnFromCheckBox();
    });
}

// Ticking a box that is already ticked emits no toggled, so switchOn does not run twice.
void KeyboardMorseMode::switchOnFromCheckBox() {
    c_.keyboard.CheckBoxTastaturmorsen->setChecked(true);
}

void KeyboardMorseMode::switchOn() {
    const TimingValues& values = c_.timing.values();
    if (c_.wordDisplay->isVisible()) {
        c_.wordDisplay->clear();
    }
    c_.status.progressBar()->hide();
    // Latency goes low before morse_ starts sending.
    c_.audio.setKeyingLatency(true);
    c_.showStatus(true);
    morse_.switchOn(
        {values.speed, values.farnsworthSpeed, values.farnsworth, ratioOfItem(values.ratioIndex)});

    // switchOff leaves these locked; the user-untick path gives them back through selectTab.
    c_.exportItems.disableAll();
    for (QWidget* control : std::initializer_list<QWidget*>{c_.stepForwardButton, c_.stepBackButton,
                                                            c_.playButton, c_.showWordsBox}) {
        control->setEnabled(false);
    }
    c_.wordDisplay->hide();
    c_.wordDisplayCover->hide();
    // The keyboard-Morse field takes the answer field's place.
    c_.answerField->hide();
    c_.textField->show();
    QPlainTextEdit* field = c_.keyboard.MemoTastatur;
    field->clear();
    field->show();
    field->setFocus();
}

// Undoes switchOn roughly in reverse: sending stops before the latency returns to normal.
void KeyboardMorseMode::switchOff() {
    morse_.switchOff();
    c_.showStatus(false);
    c_.audio.setKeyingLatency(false);
    c_.textField->hide();
    c_.keyboard.MemoTastatur->hide();
    c_.status.progressBar()->show();
    c_.wordDisplayCover->show();
    c_.answerField->clear();
    c_.answerField->show();
    c_.answerField->setFocus();
}

} // namespace dittaro
