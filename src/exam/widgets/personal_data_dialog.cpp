// SPDX-License-Identifier: GPL-3.0-or-later
#include "exam/widgets/personal_data_dialog.h"

#include "platform/widgets/named.h"
#include "platform/widgets/qt_text.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace dittaro {
namespace {

// Each text field is named, limited to kPersonalDataFieldLength characters and made wide enough
// for about 26 average characters of its font, so the three fields line up evenly.
QLineEdit* field(QWidget* parent, const char* name) {
    QLineEdit* edit = named(new QLineEdit(parent), name);
    edit->setMaxLength(static_cast<int>(kPersonalDataFieldLength));
    edit->setMinimumWidth(edit->fontMetrics().averageCharWidth() * 26);
    return edit;
}

} // namespace

PersonalDataDialog::PersonalDataDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("personalDataDialog"));
    setWindowTitle(QStringLiteral("Persönliche Daten"));
    firstNameLabel = named(new QLabel(QStringLiteral("Vorname"), this), "firstNameLabel");
    lastNameLabel = named(new QLabel(QStringLiteral("Nachname"), this), "lastNameLabel");
    callSignLabel = named(new QLabel(QStringLiteral("Rufzeichen"), this), "callSignLabel");
    firstNameField = field(this, "firstNameField");
    lastNameField = field(this, "lastNameField");
    callSignField = field(this, "callSignField");
    okButton = named(new QPushButton(QStringLiteral("&OK"), this), "okButton");
    // Enter closes the dialog from the call-sign field only.
    okButton->setAutoDefault(false);
    okButton->setDefault(false);

    auto* layout = new QGridLayout(this);
    const std::pair<QLabel*, QLineEdit*> rows[] = {{firstNameLabel, firstNameField},
                                                   {lastNameLabel, lastNameField},
                                                   {callSignLabel, callSignField}};
    int row = 0;
    for (const auto& [label, edit] : rows) {
        // The buddy lets a mnemonic in a label's text move focus to its field.
        label->setBuddy(edit);
        layout->addWidget(label, row, 0);
        layout->addWidget(edit, row, 1);
        ++row;
    }
    // After the loop, row is 3, so the OK button sits below the call-sign row, right-aligned in
    // the field column.
    layout->addWidget(okButton, row, 1, Qt::AlignRight);

    // Letters become capitals as they are typed.
    connect(callSignField, &QLineEdit::textEdited, this, [this](const QString& text) {
        // The text goes through Cp1252 to be upper-cased, so it matches what values() converts
        // back; textEdited fires only for user edits, so the setText below does not trigger this
        // handler again.
        const QString upper = fromCp1252(toUpperCp1252(toCp1252(text)));
        if (upper != text) {
            // setText moves the cursor to the end, so the old position is put back and typing in
            // the middle stays in place; this runs only when the case actually changed.
            const int cursor = callSignField->cursorPosition();
            callSignField->setText(upper);
            callSignField->setCursorPosition(cursor);
        }
    });
    // Enter in the call-sign field accepts the dialog, as the OK button does.
    connect(callSignField, &QLineEdit::returnPressed, this, &QDialog::accept);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    // The dialog takes its layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void PersonalDataDialog::setTexts(const QString& caption, const QString& firstName,
                                  const QString& lastName, const QString& callSign) {
    setWindowTitle(caption);
    firstNameLabel->setText(firstName);
    lastNameLabel->setText(lastName);
    callSignLabel->setText(callSign);
}

void PersonalDataDialog::setValues(const PersonalData& values) {
    // Stored values are Cp1252 bytes, shown here as Unicode text and converted back in values().
    firstNameField->setText(fromCp1252(values.firstName));
    lastNameField->setText(fromCp1252(values.lastName));
    callSignField->setText(fromCp1252(values.callSign));
    // Focus returns to the first name each time values are loaded, as the same dialog is reused.
    firstNameField->setFocus();
}

PersonalData PersonalDataDialog::values() const {
    return confirmedPersonalData(toCp1252(firstNameField->text()), toCp1252(lastNameField->text()),
                                 toCp1252(callSignField->text()));
}

} // namespace dittaro
