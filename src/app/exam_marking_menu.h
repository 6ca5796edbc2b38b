// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The examiner's menu entries: "VKX-Morseprüfung korrigieren" (Extras) opens the marking
// window, "Prüfungstextdatei (*.txt)" (Import) the password-locked exam-text import.

#include "app/main_window_parts.h"
#include "app/program_paths.h"
#include "app/shell_state.h"

namespace dittaro {

class Dialogs;

struct ExamMarkingMenuContext {
    ProgramPaths paths;
    Dialogs& dialogs;
    MainWindowParts& parts;
    ShellState& state;
};

void connectExamMarkingMenus(const ExamMarkingMenuContext& context);

} // namespace dittaro
