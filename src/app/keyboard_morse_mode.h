// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Keyboard Morse in the main window: the check box "Tastaturmorsen" switches it on and off
// with the window's steps, the settings tab's button selects "Abspielen" and switches it on,
// and the keyboard-Morse field feeds it. The check timer's expiry comes back to the
// user-interface thread, which owns all of keyboard Morse's state.

#include "app/main_window_parts.h"
#include "app/shell_state.h"
#include "keying/keyboard_morse.h"
#include "platform/timers/steady_timer_service.h"
#include "platform/widgets/gui_thread_queue.h"

#include <QObject>
#include <functional>

namespace dittaro {

class AudioLibrary;
struct SoundSettings;

struct KeyboardMorseContext {
    MainWindowParts& parts;
    const ShellState& state;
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
    // Before the timer thread and keyboard Morse, which post to it.
    GuiThreadQueue guiThread_{this};
    SteadyTimerService timers_;
    KeyboardMorse morse_;
};

} // namespace dittaro
