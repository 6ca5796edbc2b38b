// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The exam's controls in the main window: the group examStartGroup with "Prüfung Start"
// (examStartButton) on "Hörübung", and the group " VKX-Morseprüfung " (examRunGroup) with "Prüfung
// speichern" (examSaveButton) shown on "Abspielen" while an exam runs.

class QGroupBox;
class QPushButton;
class QWidget;

namespace dittaro {

class ExamControls {
public:
    explicit ExamControls(QWidget* parent);

    QGroupBox* examStartGroup;
    QPushButton* examStartButton;
    QGroupBox* examRunGroup;
    QPushButton* examSaveButton;
};

} // namespace dittaro
