// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Keyboard Morse in the main window: the check box "Tastaturmorsen" switches it on and off
// with the window's steps, the settings tab's button selects "Abspielen" and switches it on,
// and the keyboard-Morse field feeds it. All of keyboard Morse's state belongs to the
// user-interface thread.

#include "keying/keyboard_morse.h"

#include <QObject>
#include <functional>

class QCheckBox;
class QPlainTextEdit;
class QPushButton;

namespace dittaro {

class AudioLibrary;
class ExportItems;
class KeyboardMorseControls;
class StatusLine;
class TimingControls;
struct SoundSettings;

struct KeyboardMorseContext {
    KeyboardMorseControls& keyboard;
    // The settings tab's "Tastaturmorsen".
    QPushButton* settingsTabButton;
    // The playback tab's fields keyboard Morse swaps: the keyboard-Morse field takes the
    // answer field's place over the text field; the word display and its cover go.
    QPlainTextEdit* textField;
    QPlainTextEdit* answerField;
    QPlainTextEdit* wordDisplay;
    QPlainTextEdit* wordDisplayCover;
    // Locked while keyboard Morse is on: "Wörter/Gruppen anzeigen", play, word steps.
    QCheckBox* showWordsBox;
    QPushButton* playButton;
    QPushButton* stepForwardButton;
    QPushButton* stepBackButton;
    ExportItems& exportItems;
    // Its progress bar hides while keyboard Morse is on.
    StatusLine& status;
    // The status fields of the timing while keyboard Morse is on, of the Koch state after.
    std::function<void(bool on)> showStatus;
    // The speed, Farnsworth and ratio keyboard Morse sends with.
    const TimingControls& timing;
    AudioLibrary& audio;
    const SoundSettings& sound;
    // Selects a tab with its entry steps.
    std::function<void(int tab)> selectTab;
};

class KeyboardMorseMode : public QObject {
public:
    explicit KeyboardMorseMode(KeyboardMorseContext context);

    // The settings tab's button, and the start on "Abspielen": the check box ticked.
    void switchOnFromCheckBox();

    const KeyboardMorse& morse() const { return morse_; }

private:
    void switchOn();
    void switchOff();

    KeyboardMorseContext c_;
    KeyboardMorse morse_;
};

} // namespace dittaro
