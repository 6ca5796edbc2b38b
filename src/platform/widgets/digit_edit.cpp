// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/digit_edit.h"

#include <QKeyEvent>
#include <QRegularExpressionValidator>

namespace dittaro {

// The validator is parented to the field, so it is deleted with it. Its pattern also accepts the
// empty string, so the field that Backspace clears is still valid.
DigitEdit::DigitEdit(QWidget* parent) : QLineEdit(parent) {
    // Also keeps pasted text to digits.
    setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
}

void DigitEdit::keyPressEvent(QKeyEvent* event) {
    // Backspace and Enter end here and never reach QLineEdit. Backspace therefore never removes a
    // single character, and Enter only calls onConfirm.
    switch (event->key()) {
    case Qt::Key_Backspace:
        clear();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (onConfirm) {
            onConfirm();
        }
        return;
    default:
        break;
    }
    const QString text = event->text();
    // Keys held with Control or Alt pass on, so shortcuts such as Ctrl+V still reach QLineEdit,
    // where the validator filters the pasted text. Keys with no printable text, such as the arrows
    // or Delete, pass on as well.
    const bool typesCharacter = !text.isEmpty() && text.at(0).isPrint() &&
                                !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (typesCharacter && !text.at(0).isDigit()) {
        return;
    }
    QLineEdit::keyPressEvent(event);
}

// The base class finishes its focus handling before onConfirm runs. Enter followed by leaving the
// field calls onConfirm twice for the same value.
void DigitEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (onConfirm) {
        onConfirm();
    }
}

} // namespace dittaro
