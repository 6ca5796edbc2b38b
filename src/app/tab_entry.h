// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Entering a tab, also when the program selects one itself: the common steps, then one row
// after another of the table of tab rules, each for the tabs it names.

#include "app/main_window_parts.h"
#include "app/shell_state.h"
#include "common/program_version.h"
#include "platform/widgets/window_tabs.h"

namespace dittaro {

// Status field 4 while "Gebeübung" shows: the keyer speed with "Software Keyer", otherwise
// nothing. Elsewhere it is left alone.
void showKeyingSpeedField(MainWindowParts& parts, const ShellState& state);

class TabEntry {
public:
    TabEntry(MainWindowParts& parts, ShellState& state, PracticeState& practice)
        : parts_(parts), state_(state), practice_(practice) {}

    void enter(int tab);

    // The status fields of the timing and the Koch state, as the shown tab has them.
    void refreshTimingFields();
    void refreshKochField();

private:
    void commonSteps();
    void leaveSettingsTab();
    void enterSettingsTab();
    void enterPracticeTab();
    void leavePracticeTab();
    void enterPlaybackTab();
    void leavePlaybackTab();
    void leaveKeyingTab();
    void enterKeyingTab();

    void setTitle();
    void showTimingFields(bool show);
    void showTimingFileFields();

    MainWindowParts& parts_;
    ShellState& state_;
    PracticeState& practice_;
};

} // namespace dittaro
