// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The run-time state the main window holds besides its controls and the practice flows' own
// state.

#include "app/band_settings_store.h"
#include "app/settings.h"
#include "exam/exam_run.h"
#include "keying/widgets/current_timing.h"
#include "material/widgets/start_button.h"

#include <QString>

namespace dittaro {

struct ShellState {
    // Every setting without a control of its own: the exercise set of the other mode, the
    // Koch order and level, the personal data, the Koch trainer's values ... Values shown by
    // a control are taken from the control when the settings are saved.
    Settings settings;
    // "Bandbedingungen" and the Koch trainer's check box, kept in a table of their own.
    BandSettings band;
    // Set once the start-up checks have passed; without it nothing is saved.
    bool settingsMayBeSaved = false;
    int randomTextTables = 0;
    // The language's word for characters per minute.
    QString speedUnit = QStringLiteral("BpM");
};

// What the practice flows keep and the tab entry shows: each flow is handed only its part.
struct PracticeState {
    // The listening practice's start button; the answer marking and a recording forget it.
    StartButton lastStart = StartButton::None;
    // The exam flag: exam.active().
    ExamRun exam;
    // The recording's current timing text, taken over by a text field practice.
    CurrentTiming timing;
};

} // namespace dittaro
