// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/keyboard_morse_mode.h"

#include "app/main_menu.h"
#include "app/status_bar.h"
#include "app/status_texts.h"
#include "app/tab_entry.h"
#include "engine/sound_settings.h"
#include "engine/timing_rules.h"
#include "engine/widgets/export_items.h"
#include "engine/widgets/playback_controls.h"
#include "engine/widgets/timing_controls.h"
#include "keying/widgets/keyboard_morse_controls.h"
#include "keying/widgets/keyboard_morse_field.h"
#include "material/widgets/practice_controls.h"
#include "platform/audio/audio_library.h"

#include <QAction>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

namespace dittaro {

KeyboardMorseMode::KeyboardMorseMode(KeyboardMorseContext context)
    : c_(std::move(context)), morse_(c_.audio, c_.sound) {
    KeyboardMorseControls& k = *c_.parts.keyboard;
    // The field passes each key with its auto-repeat flag to morse_ and returns its answer to the
    // field.
    auto* field = new KeyboardMorseField(k.MemoTastatur, [this](unsigned char c, bool autoRepeat) {
        return morse_.keyPressed(c, autoRepeat);
    });
    // Goes with this object, so that the field never calls keyboard Morse once it has gone.
    field->setParent(this);
    // toggled fires both for the user's clicks and for setChecked, so switchOnFromCheckBox reaches
    // switchOn through here; setChecked(true) on a ticked box emits nothing and switches nothing.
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
        // clicked comes only from the user, so a programmatic untick does not select a tab.
        if (!on) {
            c_.selectTab(kPlaybackTab);
            c_.parts.practice->Memo8->setFocus();
        }
    });
    connect(c_.parts.ButtonTastaturmorsen, &QPushButton::clicked, this, [this] {
        // The tab is selected first, so its entry steps run before keyboard Morse locks the tab's
        // controls.
        c_.selectTab(kPlaybackTab);
        switchOnFromCheckBox();
    });
}

void KeyboardMorseMode::switchOnFromCheckBox() {
    c_.parts.keyboard->CheckBoxTastaturmorsen->setChecked(true);
}

void KeyboardMorseMode::switchOn() {
    PracticeControls& p = *c_.parts.practice;
    StatusFields& status = *c_.parts.status;
    const TimingControls& timing = *c_.parts.timing;
    const TimingValues& values = timing.values();
    // Memo1 is emptied only when it is visible.
    if (p.Memo1->isVisible()) {
        p.Memo1->clear();
    }
    status.progressBar()->hide();
    // Keying latency is on only while keyboard Morse is; switchOff turns it off again.
    c_.audio.setKeyingLatency(true);
    // Fields 4, 5 and 7 show speed, Farnsworth and ratio, and field 8 is emptied; switchOff does
    // the reverse and puts the Koch status back into field 8.
    status.set(4, speedStatusText(values.speed, c_.state.speedUnit));
    status.set(5, farnsworthStatusText(values, c_.state.speedUnit));
    status.set(7, ratioStatusText(timing.ratioText()));
    status.set(8, QString());
    // Speed, Farnsworth values and ratio are read from the timing controls at the moment of
    // switching on.
    morse_.switchOn(
        {values.speed, values.farnsworthSpeed, values.farnsworth, ratioOfItem(values.ratioIndex)});

    // While keyboard Morse is on, the export items, the playback buttons and the character display
    // check box are disabled.
    c_.exportItems.disableAll();
    const PlaybackControls& b = *c_.parts.playback;
    for (QWidget* control : std::initializer_list<QWidget*>{b.BitBtn1, b.BitBtn2, b.BitBtn6,
                                                            p.CheckBoxZeichenAnzeigen}) {
        control->setEnabled(false);
    }
    p.Memo1->hide();
    p.Memo3->hide();
    // The keyboard-Morse field takes the answer field's place.
    p.Memo8->hide();
    p.Memo2->show();
    QPlainTextEdit* field = c_.parts.keyboard->MemoTastatur;
    field->clear();
    field->show();
    field->setFocus();
}

void KeyboardMorseMode::switchOff() {
    // keyboard Morse is stopped before the window's controls are restored.
    morse_.switchOff();
    StatusFields& status = *c_.parts.status;
    const Voreinstellungen& v = c_.state.settings.voreinstellungen;
    status.set(8, kochStatusField(v.KochMethode, v.KochString, v.KochStufe));
    for (int field : {4, 5, 7}) {
        status.set(field, QString());
    }
    c_.audio.setKeyingLatency(false);
    PracticeControls& p = *c_.parts.practice;
    p.Memo2->hide();
    c_.parts.keyboard->MemoTastatur->hide();
    status.progressBar()->show();
    p.Memo3->show();
    // The answer field comes back empty and takes the focus.
    p.Memo8->clear();
    p.Memo8->show();
    p.Memo8->setFocus();
}

} // namespace dittaro
