// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The examiner's menu entries: "VKX-Morseprüfung korrigieren" (Extras) opens the marking
// window, "Prüfungstextdatei (*.txt)" (Import) the password-locked exam-text import.

#include <QString>
#include <filesystem>
#include <functional>

class QAction;
class QWidget;

namespace dittaro {

class Dialogs;

struct ExamMarkingMenuContext {
    // The parent of both windows; its title is the creator of the report.
    QWidget* window;
    Dialogs& dialogs;
    QAction* markingItem;
    QAction* importItem;
    std::filesystem::path programDirectory;
    std::filesystem::path dataDatabase;
    std::function<int()> language;
    // The language's word for characters per minute.
    std::function<QString()> speedUnit;
};

void connectExamMarkingMenus(const ExamMarkingMenuContext& context);

} // namespace dittaro
