// SPDX-License-Identifier: GPL-3.0-or-later
#include "keying/widgets/keyboard_morse_controls.h"

#include "platform/widgets/named.h"

#include <QCheckBox>
#include <QPlainTextEdit>

namespace dittaro {

// Both boxes carry the same label, but the exam's twin is disabled, so it only shows a state.
// MemoTastatur leaves Tab for moving the focus instead of inserting it.
KeyboardMorseControls::KeyboardMorseControls(QWidget* parent) {
    CheckBoxTastaturmorsen =
        named(new QCheckBox(QStringLiteral("Tastaturmorsen"), parent), "CheckBoxTastaturmorsen");
    keyboardMorseExamBox =
        named(new QCheckBox(QStringLiteral("Tastaturmorsen"), parent), "keyboardMorseExamBox");
    keyboardMorseExamBox->setEnabled(false);
    MemoTastatur = named(new QPlainTextEdit(parent), "MemoTastatur");
    MemoTastatur->setTabChangesFocus(true);
}

} // namespace dittaro
