// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/koch_mode_flow.h"

#include "app/main_menu.h"
#include "app/tab_entry.h"
#include "engine/widgets/tone_controls.h"
#include "koch/koch_order.h"
#include "koch/widgets/koch_controls.h"
#include "material/widgets/character_set_controls.h"
#include "material/widgets/practice_controls.h"
#include "platform/widgets/qt_text.h"

#include <QAction>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>

namespace dittaro {

// The Koch tab's buttons and the practice tab's second pair lead to the same steps, so both stay
// in step through show.
KochModeFlow::KochModeFlow(KochModeContext context) : c_(std::move(context)) {
    KochControls& koch = *c_.parts.koch;
    PracticeControls& p = *c_.parts.practice;
    connect(koch.CheckBoxKochMethode, &QCheckBox::clicked, this,
            [this](bool on) { switchMode(on); });
    for (QPushButton* button : {koch.ButtonKochHoch, p.ButtonKochHoch2}) {
        connect(button, &QPushButton::clicked, this, [this] { raise(); });
    }
    for (QPushButton* button : {koch.ButtonKochRunter, p.ButtonKochRunter2}) {
        connect(button, &QPushButton::clicked, this, [this] { lower(); });
    }
    // Mixing reorders the Koch characters, so the pool of training characters is marked stale
    // before the view is refreshed.
    connect(koch.ButtonMix, &QPushButton::clicked, this, [this] {
        KochState state = kochState();
        mixKochOrder(state);
        store(state);
        c_.poolStale(); // the characters in training have changed
        show();
    });
    connect(koch.ButtonKochTrainer, &QPushButton::clicked, this, [this] { openTrainer(); });
    connect(c_.parts.menu->Koch1, &QAction::triggered, this, [this] { restore(kKoch1); });
    connect(c_.parts.menu->Koch2, &QAction::triggered, this, [this] { restore(kKoch2); });
    // Edit3 is filtered for all its keys and focus; the other two only for "<" and ">".
    for (QObject* control : std::initializer_list<QObject*>{koch.Edit3, koch.CheckBoxKochMethode,
                                                            p.ButtonZeichenStart}) {
        control->installEventFilter(this);
    }
}

// The Koch state lives only in the settings: each action copies it here, changes the copy, writes
// it back with store and then calls show.
KochState KochModeFlow::kochState() const {
    const Voreinstellungen& v = c_.state.settings.voreinstellungen;
    return {v.KochString, v.KochStufe, v.KochMethode};
}

void KochModeFlow::store(const KochState& state) {
    Voreinstellungen& v = c_.state.settings.voreinstellungen;
    v.KochString = state.order;
    v.KochStufe = state.level;
    v.KochMethode = state.on;
}

// When Koch mode is switched off, an answer field with fewer than three characters is emptied; the
// exercise set is then loaded for the new mode.
void KochModeFlow::switchMode(bool on) {
    KochState state = kochState();
    switchKochMode(state, on);
    store(state);
    if (!on && c_.parts.practice->Memo2->toPlainText().size() < 3) {
        c_.parts.practice->Memo2->clear();
    }
    c_.loadExerciseSet(on);
    show();
}

// All Koch controls on both tabs are set from the stored state, ending with the tab entry's Koch
// field.
void KochModeFlow::show() {
    const KochState state = kochState();
    KochControls& koch = *c_.parts.koch;
    PracticeControls& p = *c_.parts.practice;
    koch.CheckBoxKochMethode->setChecked(state.on);
    koch.showOrder(fromCp1252(state.order), state.level, state.on);
    showCharacterSetMode(c_.parts.characterSet->Edit2, state.on);
    const KochButtons buttons = kochButtons(state);
    koch.ButtonKochHoch->setEnabled(buttons.raise);
    p.ButtonKochHoch2->setEnabled(buttons.raise);
    koch.ButtonKochRunter->setEnabled(buttons.lower);
    p.ButtonKochRunter2->setEnabled(buttons.lower);
    koch.ButtonMix->setEnabled(buttons.mix);
    c_.tabEntry.refreshKochField();
}

void KochModeFlow::raise() {
    KochState state = kochState();
    // raiseKochLevel returns false when the level cannot go up, and nothing is stored or shown
    // then.
    if (!raiseKochLevel(state)) {
        return;
    }
    store(state);
    show();
    // On the practice tab the focus goes back to the start button.
    if (c_.parts.tabs->currentIndex() == kPracticeTab) {
        c_.parts.practice->ButtonZeichenStart->setFocus();
    }
}

void KochModeFlow::lower() {
    KochState state = kochState();
    // As in raise, a level that cannot go down changes nothing.
    if (!lowerKochLevel(state)) {
        return;
    }
    store(state);
    show();
    if (c_.parts.tabs->currentIndex() == kPracticeTab) {
        c_.parts.practice->ButtonZeichenStart->setFocus();
    }
}

// builtIn is one of the orders behind the menu items kKoch1 and kKoch2; the settings tab is
// selected so the restored order is seen.
void KochModeFlow::restore(const char* builtIn) {
    KochState state = kochState();
    restoreKochOrder(state, builtIn);
    store(state);
    c_.selectTab(kSettingsTab);
    show();
}

void KochModeFlow::openTrainer() {
    // A running sound test is stopped before the trainer opens.
    c_.parts.tone->stopSoundTest();
    KochState state = kochState();
    // Outside Koch mode the edited order is normalised and the level clamped to it before the
    // trainer sees it.
    if (!state.on) {
        state.order = normalisedKochOrder(state.order);
        state.level = clampedKochLevel(state.level, state.order);
        store(state);
        show();
    }
    // The trainer runs only for an order of more than three characters; with three or fewer only
    // the refresh below happens.
    if (state.order.size() > 3) {
        c_.runTrainer();
    }
    // The trainer may have raised the level.
    c_.poolStale();
    // Switching to the mode already in force reloads the exercise set and refreshes the controls
    // with the level the trainer left.
    switchMode(kochState().on);
}

// ">" raises and "<" lowers; true is returned even when the button is disabled, so the key is
// consumed and never typed.
bool KochModeFlow::levelKey(const QString& text) {
    QPushButton* button = text == QLatin1String(">")   ? c_.parts.koch->ButtonKochHoch
                          : text == QLatin1String("<") ? c_.parts.koch->ButtonKochRunter
                                                       : nullptr;
    if (button == nullptr) {
        return false;
    }
    if (button->isEnabled()) {
        button->click();
    }
    return true;
}

// Edit3 gets every event through orderFieldKey; the other filtered controls only their key
// presses.
bool KochModeFlow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == c_.parts.koch->Edit3) {
        return orderFieldKey(watched, event);
    }
    if (event->type() == QEvent::KeyPress) {
        return levelKey(static_cast<QKeyEvent*>(event)->text());
    }
    return false;
}

bool KochModeFlow::orderFieldKey(QObject*, QEvent* event) {
    QLineEdit* field = c_.parts.koch->Edit3;
    const bool on = kochState().on;
    // Leaving the field takes its text over as the order; the event still reaches the field.
    if (event->type() == QEvent::FocusOut) {
        leaveOrderField();
        return false;
    }
    if (event->type() == QEvent::KeyRelease) {
        // Outside Koch mode the field holds the order itself.
        if (!on && !static_cast<QKeyEvent*>(event)->isAutoRepeat()) {
            c_.state.settings.voreinstellungen.KochString = toCp1252(field->text());
        }
        return false;
    }
    if (event->type() != QEvent::KeyPress) {
        return false;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    if (levelKey(key->text())) {
        return true;
    }
    const bool backspace = key->key() == Qt::Key_Backspace;
    const bool erase = backspace || key->key() == Qt::Key_Delete;
    // Only a key giving exactly one character is converted; other keys give an empty string.
    const std::string typed = key->text().size() == 1 ? toCp1252(key->text()) : std::string();
    const bool character = typed.size() == 1 && isKochOrderCharacter(typed[0]);
    if (!erase && !character) {
        // Printable keys outside the order's characters are refused; cursor keys and Tab
        // work as usual.
        return !typed.empty() && key->text().at(0).isPrint();
    }
    // Held erase keys repeat; held character keys do not.
    if (key->isAutoRepeat() && !erase) {
        return true; // one character per key stroke
    }
    if (on) {
        // Editing needs the whole order: Koch mode goes off, the caret stays on its character.
        const int caret = caretInWholeOrder(field->cursorPosition(), kochState().level);
        c_.parts.koch->CheckBoxKochMethode->setChecked(false);
        switchMode(false);
        field->setCursorPosition(caret);
    }
    // The key is not consumed, so after the switch it edits the field that now holds the whole
    // order.
    return false;
}

void KochModeFlow::leaveOrderField() {
    if (kochState().on) {
        return; // the field shows the split order, not one to take over
    }
    QLineEdit* field = c_.parts.koch->Edit3;
    // The order is cleaned and stored; the field is set again only when cleaning changed the text.
    const std::string cleaned = cleanedKochOrder(toCp1252(field->text()));
    if (fromCp1252(cleaned) != field->text()) {
        field->setText(fromCp1252(cleaned));
    }
    c_.state.settings.voreinstellungen.KochString = cleaned;
}

} // namespace dittaro
