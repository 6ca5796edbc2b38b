// SPDX-License-Identifier: GPL-3.0-or-later
#include "keying/widgets/keyboard_morse_field.h"

#include "common/cp1252.h"
#include "platform/widgets/qt_text.h"

#include <QEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextCursor>

namespace dittaro {
namespace {

// Keys that would change the text or move back into it.
bool isEditingKey(int key) {
    switch (key) {
    case Qt::Key_Backspace:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Delete:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Home:
    case Qt::Key_PageUp:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return true;
    default:
        return false;
    }
}

} // namespace

KeyboardMorseField::KeyboardMorseField(QPlainTextEdit* field, OnCharacter onCharacter)
    : QObject(field), field_(field), onCharacter_(std::move(onCharacter)) {
    // Read-only for the user, so that neither pasting nor dropping nor the context menu can
    // change the text; the caret still shows, and composed characters still arrive.
    field_->setReadOnly(true);
    field_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    field_->setAttribute(Qt::WA_InputMethodEnabled, true);
    field_->setContextMenuPolicy(Qt::NoContextMenu);
    field_->installEventFilter(this);
}

bool KeyboardMorseField::eventFilter(QObject* watched, QEvent* event) {
    if (watched != field_) {
        return false;
    }
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        // X11 repeats a held key as a release and a press of the same time, which the
        // platform does not always mark as a repeat.
        const bool repeat =
            key->isAutoRepeat() ||
            (key->nativeScanCode() != 0 && key->nativeScanCode() == lastRelease_.scanCode &&
             key->timestamp() == lastRelease_.timestamp);
        if (!key->text().isEmpty()) {
            typed(key->text(), repeat);
            return true;
        }
        return isEditingKey(key->key());
    }
    case QEvent::KeyRelease: {
        const auto* key = static_cast<QKeyEvent*>(event);
        lastRelease_ = {key->nativeScanCode(), key->timestamp()};
        return false;
    }
    case QEvent::ShortcutOverride: {
        // The field takes Tab and the editing keys itself, before any shortcut sees them.
        const auto* key = static_cast<QKeyEvent*>(event);
        if (isEditingKey(key->key()) && key->modifiers() == Qt::NoModifier) {
            event->accept();
            return true;
        }
        return false;
    }
    case QEvent::InputMethod: {
        const auto* input = static_cast<QInputMethodEvent*>(event);
        typed(input->commitString(), false);
        return true;
    }
    default:
        return false;
    }
}

void KeyboardMorseField::typed(const QString& text, bool autoRepeat) {
    for (const char32_t codePoint : text.toStdU32String()) {
        const char byte = codePointToCp1252(codePoint);
        if (byte == ' ' && codePoint != U' ') {
            continue; // no Windows-1252 form
        }
        if (!onCharacter_(static_cast<unsigned char>(byte), autoRepeat)) {
            continue;
        }
        QTextCursor end(field_->document());
        end.movePosition(QTextCursor::End);
        end.insertText(fromCp1252(std::string_view(&byte, 1)));
        field_->setTextCursor(end);
        field_->ensureCursorVisible();
    }
}

} // namespace dittaro
