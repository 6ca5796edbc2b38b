// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dialogs/scripted_dialogs.h"

#include <QDialog>

namespace dittaro {

// Information has no caption of its own, so the call is recorded with an empty one.
void ScriptedDialogs::information(QWidget*, const QString& text) {
    calls_.push_back({Kind::Information, {}, text});
}

void ScriptedDialogs::error(QWidget*, const QString& caption, const QString& text) {
    calls_.push_back({Kind::Error, caption, text});
}

bool ScriptedDialogs::question(QWidget*, const QString& caption, const QString& text) {
    calls_.push_back({Kind::Question, caption, text});
    // The call is recorded before the answer is taken; an empty queue answers No.
    if (questionAnswers.empty()) {
        return false;
    }
    const bool answer = questionAnswers.front();
    questionAnswers.pop_front();
    return answer;
}

// Open and save draw from this one queue in the order they are called. An entry may itself be
// empty, which scripts a cancel.
std::optional<QString> ScriptedDialogs::nextFile() {
    if (fileAnswers.empty()) {
        return std::nullopt;
    }
    // Swapped out rather than copied: GCC 12 warns falsely about copying an optional QString
    // when optimising.
    std::optional<QString> answer;
    answer.swap(fileAnswers.front());
    fileAnswers.pop_front();
    return answer;
}

std::optional<QString> ScriptedDialogs::openFileName(QWidget*, const FileDialogOptions& options) {
    // The call records only the filter; the whole options go to fileDialogOptions.
    calls_.push_back({Kind::OpenFile, {}, options.filter});
    fileDialogOptions.push_back(options);
    return nextFile();
}

std::optional<QString> ScriptedDialogs::saveFileName(QWidget*, const FileDialogOptions& options) {
    calls_.push_back({Kind::SaveFile, {}, options.filter});
    fileDialogOptions.push_back(options);
    return nextFile();
}

int ScriptedDialogs::exec(QDialog& dialog) {
    calls_.push_back({Kind::Exec, dialog.windowTitle(), {}});
    // Without onExec, the dialog is rejected at once and never shown. Its window title is recorded
    // as the caption.
    return onExec ? onExec(dialog) : QDialog::Rejected;
}

} // namespace dittaro
