// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The personal-data dialog: the candidate confirms first name, last name and call
// sign right before an exam result is saved. Created once with the main window and reused.

#include "exam/personal_data.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace dittaro {

class PersonalDataDialog : public QDialog {
public:
    explicit PersonalDataDialog(QWidget* parent);

    // The caption and the labels of the first name, last name and call sign.
    void setTexts(const QString& caption, const QString& firstName, const QString& lastName,
                  const QString& callSign);
    void setValues(const PersonalData& values);
    // The fields as the dialog leaves them, however it was closed.
    PersonalData values() const;

    QLabel* firstNameLabel;
    QLabel* lastNameLabel;
    QLabel* callSignLabel;
    QLineEdit* firstNameField;
    QLineEdit* lastNameField;
    QLineEdit* callSignField;
    QPushButton* okButton;
};

} // namespace dittaro
