// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The run-time state the main window holds besides its controls.

#include "app/settings.h"
#include "exam/exam_run.h"
#include "material/widgets/start_button.h"

#include <QString>
#include <array>
#include <string>

namespace dittaro {

struct ShellState {
    // Every setting without a control of its own: the exercise set of the other mode, the
    // Koch order and level, the personal data, the Koch trainer's values ... Values shown by
    // a control are taken from the control when the settings are saved.
    Settings settings;
    // Set once the start-up checks have passed; without it nothing is saved.
    bool settingsMayBeSaved = false;
    int randomTextTables = 0;
    // The language's word for characters per minute.
    QString speedUnit = QStringLiteral("BpM");

    StartButton lastStart = StartButton::None;
    // The exam flag: exam.active().
    ExamRun exam;
    bool recordingPresent = false;
    // The current timing text (Windows-1252): of the text field's practice, a recording, an
    // imported timing file or an exported practice; empty when there is none. Decodable
    // when it was recorded, made from random characters or imported marked so.
    std::string timingText;
    bool decodable = false;
    QString timingFileName; // status field 2
    QString timingDuration; // status field 1
};

} // namespace dittaro
