// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Keyboard Morse on "Abspielen": the check box "Tastaturmorsen", its disabled twin of the
// exam (keyboardMorseExamBox) and the field that is typed into (MemoTastatur).

class QCheckBox;
class QPlainTextEdit;
class QWidget;

namespace dittaro {

class KeyboardMorseControls {
public:
    explicit KeyboardMorseControls(QWidget* parent);

    QCheckBox* CheckBoxTastaturmorsen;
    QCheckBox* keyboardMorseExamBox;
    QPlainTextEdit* MemoTastatur;
};

} // namespace dittaro
