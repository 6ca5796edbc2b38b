// SPDX-License-Identifier: GPL-3.0-or-later
#include "koch/widgets/koch_mode_flow.h"

#include "koch/koch_order.h"
#include "koch/widgets/koch_controls.h"
#include "platform/widgets/qt_text.h"
#include "platform/widgets/window_tabs.h"

#include <QAction>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace dittaro {

// Wires both ">" buttons to raise() and both "<" buttons to lower(), so the settings pair and the
// practice pair always step the same level. It also connects Mix, the trainer button and the two
// built-in order items, then makes this object the event filter of the order field, the Koch
// checkbox and groupsStartButton.
KochModeFlow::KochModeFlow(KochModeContext context) : c_(std::move(context)) {
    KochControls& koch = c_.koch;
    // clicked, unlike toggled, is not emitted by setChecked, so show() can set the box from the
    // stored state without calling switchMode again.
    connect(koch.CheckBoxKochMethode, &QCheckBox::clicked, this,
            [this](bool on) { switchMode(on); });
    for (QPushButton* button : {koch.ButtonKochHoch, c_.practiceRaiseButton}) {
        connect(button, &QPushButton::clicked, this, [this] { raise(); });
    }
    for (QPushButton* button : {koch.ButtonKochRunter, c_.practiceLowerButton}) {
        connect(button, &QPushButton::clicked, this, [this] { lower(); });
    }
    connect(koch.ButtonMix, &QPushButton::clicked, this, [this] {
        KochState state = c_.load();
        mixKochOrder(state);
        c_.store(state);
        // poolStale comes before show() so the status line that show() refreshes already reflects
        // the mixed order.
        c_.poolStale(); // the characters in training have changed
        show();
    });
    connect(koch.ButtonKochTrainer, &QPushButton::clicked, this, [this] { openTrainer(); });
    connect(c_.koch1Item, &QAction::triggered, this, [this] { restore(kKoch1); });
    connect(c_.koch2Item, &QAction::triggered, this, [this] { restore(kKoch2); });
    // eventFilter sends order-field events to orderFieldKey; for the other two controls it only
    // acts on the ">" and "<" keys.
    for (QObject* control : std::initializer_list<QObject*>{
             koch.kochOrderField, koch.CheckBoxKochMethode, c_.groupsStartButton}) {
        control->installEventFilter(this);
    }
}

// The new mode is stored before loadExerciseSet and show(), because both read the state back
// through c_.load rather than taking it as an argument.
void KochModeFlow::switchMode(bool on) {
    KochState state = c_.load();
    switchKochMode(state, on);
    c_.store(state);
    // Only when leaving Koch mode: a leftover of 0, 1 or 2 characters is cleared; 3 or more stay.
    if (!on && c_.textField->toPlainText().size() < 3) {
        c_.textField->clear();
    }
    c_.loadExerciseSet(on);
    show();
}

// Everything is redrawn from the stored state, never from what the widgets currently show.
// kochButtons decides raise, lower and mix, and each enable flag is set on both button pairs so
// they never disagree.
void KochModeFlow::show() {
    const KochState state = c_.load();
    KochControls& koch = c_.koch;
    koch.CheckBoxKochMethode->setChecked(state.on);
    koch.showOrder(fromCp1252(state.order), state.level, state.on);
    showCharacterSetMode(c_.characterSetField, state.on);
    const KochButtons buttons = kochButtons(state);
    koch.ButtonKochHoch->setEnabled(buttons.raise);
    c_.practiceRaiseButton->setEnabled(buttons.raise);
    koch.ButtonKochRunter->setEnabled(buttons.lower);
    c_.practiceLowerButton->setEnabled(buttons.lower);
    koch.ButtonMix->setEnabled(buttons.mix);
    c_.showStatus();
}

// When raiseKochLevel declines the step, nothing is stored or redrawn.
void KochModeFlow::raise() {
    KochState state = c_.load();
    if (!raiseKochLevel(state)) {
        return;
    }
    c_.store(state);
    show();
    // Focus moves only on the practice tab, where groupsStartButton's key filter lets ">" and "<"
    // keep stepping the level.
    if (c_.currentTab() == kPracticeTab) {
        c_.groupsStartButton->setFocus();
    }
}

void KochModeFlow::lower() {
    KochState state = c_.load();
    if (!lowerKochLevel(state)) {
        return;
    }
    c_.store(state);
    show();
    if (c_.currentTab() == kPracticeTab) {
        c_.groupsStartButton->setFocus();
    }
}

// builtIn is kKoch1 or kKoch2 from the menu items. The settings tab is selected before show()
// redraws the controls.
void KochModeFlow::restore(const char* builtIn) {
    KochState state = c_.load();
    restoreKochOrder(state, builtIn);
    c_.store(state);
    c_.selectTab(kSettingsTab);
    show();
}

// The sound test is stopped before anything else. Outside Koch mode the order typed into the field
// may not be clean yet, so it is normalised and the level clamped to it before the trainer sees
// it.
void KochModeFlow::openTrainer() {
    c_.stopSoundTest();
    KochState state = c_.load();
    if (!state.on) {
        state.order = normalisedKochOrder(state.order);
        state.level = clampedKochLevel(state.level, state.order);
        c_.store(state);
        show();
    }
    // The size check uses this state, which is normalised only outside Koch mode. The trainer runs
    // for an order of 4 or more characters; with 3 or fewer it is skipped, but the refresh below
    // still runs.
    if (state.order.size() > 3) {
        c_.runTrainer();
    }
    // The trainer may have raised the level.
    c_.poolStale();
    // The state is loaded again because the trainer may have stored a new level. switchMode
    // reloads the exercise set and redraws everything for the current mode.
    switchMode(c_.load().on);
}

// Returns true for ">" and "<" even when the matching button is disabled, so the key is swallowed
// but does nothing. click() goes through the button's clicked signal, which reaches raise() or
// lower().
bool KochModeFlow::levelKey(const QString& text) {
    QPushButton* button = text == QLatin1String(">")   ? c_.koch.ButtonKochHoch
                          : text == QLatin1String("<") ? c_.koch.ButtonKochRunter
                                                       : nullptr;
    if (button == nullptr) {
        return false;
    }
    if (button->isEnabled()) {
        button->click();
    }
    return true;
}

bool KochModeFlow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == c_.koch.kochOrderField) {
        return orderFieldKey(watched, event);
    }
    if (event->type() == QEvent::KeyPress) {
        return levelKey(static_cast<QKeyEvent*>(event)->text());
    }
    return false;
}

// on is read once, before any edit can switch Koch mode off.
bool KochModeFlow::orderFieldKey(QObject*, QEvent* event) {
    QLineEdit* field = c_.koch.kochOrderField;
    const bool on = c_.load().on;
    // Losing focus is never swallowed, so the field still loses focus normally.
    if (event->type() == QEvent::FocusOut) {
        leaveOrderField();
        return false;
    }
    if (event->type() == QEvent::KeyRelease) {
        // Outside Koch mode the field holds the order itself.
        if (!on && !static_cast<QKeyEvent*>(event)->isAutoRepeat()) {
            // Each non-repeated key release stores the raw field text, so the settings follow
            // every edit; cleaning happens only when the field loses focus.
            storeOrder(toCp1252(field->text()));
        }
        return false;
    }
    if (event->type() != QEvent::KeyPress) {
        return false;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    // Level keys win over typing, so ">" and "<" never reach the field's text.
    if (levelKey(key->text())) {
        return true;
    }
    const bool backspace = key->key() == Qt::Key_Backspace;
    const bool erase = backspace || key->key() == Qt::Key_Delete;
    // Key text longer than one character, or empty as for arrow keys, gives an empty typed.
    const std::string typed = key->text().size() == 1 ? toCp1252(key->text()) : std::string();
    const bool character = typed.size() == 1 && isKochOrderCharacter(typed[0]);
    if (!erase && !character) {
        // Printable keys outside the order's characters are refused; cursor keys and Tab
        // work as usual.
        return !typed.empty() && key->text().at(0).isPrint();
    }
    // A held Backspace or Delete keeps repeating; a held character key does not.
    if (key->isAutoRepeat() && !erase) {
        return true; // one character per key stroke
    }
    // caretInWholeOrder maps the caret from the split view at the current level to a position in
    // the whole order. It is read before switchMode changes the view and applied after switchMode
    // and its show() have run.
    if (on) {
        // Editing needs the whole order: Koch mode goes off, the caret stays on its character.
        const int caret = caretInWholeOrder(field->cursorPosition(), c_.load().level);
        c_.koch.CheckBoxKochMethode->setChecked(false);
        switchMode(false);
        field->setCursorPosition(caret);
    }
    // Not swallowed, so the field then performs the edit itself.
    return false;
}

// Outside Koch mode the field text is cleaned and stored. setText runs only when cleaning changed
// something.
void KochModeFlow::leaveOrderField() {
    if (c_.load().on) {
        return; // the field shows the split order, not one to take over
    }
    QLineEdit* field = c_.koch.kochOrderField;
    const std::string cleaned = cleanedKochOrder(toCp1252(field->text()));
    if (fromCp1252(cleaned) != field->text()) {
        field->setText(fromCp1252(cleaned));
    }
    storeOrder(cleaned);
}

// Load, modify and store, so the stored level and mode stay as they are.
void KochModeFlow::storeOrder(std::string order) {
    KochState state = c_.load();
    state.order = std::move(order);
    c_.store(state);
}

} // namespace dittaro
