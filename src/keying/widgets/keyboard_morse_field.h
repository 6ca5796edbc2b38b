// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Typing into the keyboard-Morse field: each character of a key stroke goes to keyboard
// Morse and, when taken, is shown at the end of the field. Nothing else changes the field:
// the keys that would edit or walk back through the text, Enter, pasting and dropping are
// swallowed, so what is shown is what was sent.

#include <QObject>
#include <functional>

class QPlainTextEdit;

namespace dittaro {

class KeyboardMorseField : public QObject {
public:
    // Takes a Windows-1252 character and whether it comes from a held key repeating; true
    // when it was taken.
    using OnCharacter = std::function<bool(unsigned char character, bool autoRepeat)>;

    KeyboardMorseField(QPlainTextEdit* field, OnCharacter onCharacter);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void typed(const QString& text, bool autoRepeat);

    QPlainTextEdit* field_;
    OnCharacter onCharacter_;
    struct KeyRelease {
        quint32 scanCode = 0;
        quint64 timestamp = 0;
    } lastRelease_;
};

} // namespace dittaro
