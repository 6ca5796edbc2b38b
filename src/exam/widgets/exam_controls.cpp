// SPDX-License-Identifier: GPL-3.0-or-later
#include "exam/widgets/exam_controls.h"

#include "platform/widgets/design_units.h"
#include "platform/widgets/named.h"

#include <QGroupBox>
#include <QPushButton>

namespace dittaro {

// Both groups get the given parent and each button gets its own group as parent. Each button takes
// the same position and size within its group, and the two group titles differ only by the blanks
// around them.
ExamControls::ExamControls(QWidget* parent) {
    examStartGroup =
        named(new QGroupBox(QStringLiteral("VKX-Morseprüfung"), parent), "examStartGroup");
    examStartButton =
        named(new QPushButton(QStringLiteral("Prüfung Start"), examStartGroup), "examStartButton");
    design::place(examStartButton, 12, 24, 160, 28);

    examRunGroup =
        named(new QGroupBox(QStringLiteral(" VKX-Morseprüfung "), parent), "examRunGroup");
    examSaveButton =
        named(new QPushButton(QStringLiteral("Prüfung speichern"), examRunGroup), "examSaveButton");
    design::place(examSaveButton, 12, 24, 160, 28);
}

} // namespace dittaro
