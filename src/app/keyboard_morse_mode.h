// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Keyboard Morse in the main window: the check box "Tastaturmorsen" switches it on and off
// with the window's steps, the settings tab's button selects "Abspielen" and switches it on,
// and the keyboard-Morse field feeds it. All of keyboard Morse's state belongs to the
// user-interface thread.

#include "app/main_window_parts.h"
#include "app/shell_state.h"
#include "keying/keyboard_morse.h"

#include <QObject>
#include <functional>

namespace dittaro {

class AudioLibrary;
class ExportItems;
struct SoundSettings;

struct KeyboardMorseContext {
    MainWindowParts& parts;
    const ShellState& state;
    AudioLibrary& audio;
    const SoundSettings& sound;
    ExportItems& exportItems;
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
