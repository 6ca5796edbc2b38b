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

QLineEdit* field(QWidget* parent, const char* name) {
    QLineEdit* edit = named(new QLineEdit(parent), name);
    edit->setMaxLength(static_cast<int>(kPersonalDataFieldLength));
    edit->setMinimumWidth(edit->fontMetrics().averageCharWidth() * 26);
    return edit;
}

} // namespace

PersonalDataDialog::PersonalDataDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Form7"));
    setWindowTitle(QStringLiteral("Persönliche Daten"));
    Label1 = named(new QLabel(QStringLiteral("Vorname"), this), "Label1");
    Label2 = named(new QLabel(QStringLiteral("Nachname"), this), "Label2");
    Label3 = named(new QLabel(QStringLiteral("Rufzeichen"), this), "Label3");
    Edit1 = field(this, "Edit1");
    Edit2 = field(this, "Edit2");
    Edit3 = field(this, "Edit3");
    Button1 = named(new QPushButton(QStringLiteral("&OK"), this), "Button1");
    // Enter closes the dialog from the call-sign field only.
    Button1->setAutoDefault(false);
    Button1->setDefault(false);

    auto* layout = new QGridLayout(this);
    const std::pair<QLabel*, QLineEdit*> rows[] = {
        {Label1, Edit1}, {Label2, Edit2}, {Label3, Edit3}};
    int row = 0;
    for (const auto& [label, edit] : rows) {
        label->setBuddy(edit);
        layout->addWidget(label, row, 0);
        layout->addWidget(edit, row, 1);
        ++row;
    }
    layout->addWidget(Button1, row, 1, Qt::AlignRight);

    // Letters become capitals as they are typed.
    connect(Edit3, &QLineEdit::textEdited, this, [this](const QString& text) {
        const QString upper = fromCp1252(toUpperCp1252(toCp1252(text)));
        if (upper != text) {
            const int cursor = Edit3->cursorPosition();
            Edit3->setText(upper);
            Edit3->setCursorPosition(cursor);
        }
    });
    connect(Edit3, &QLineEdit::returnPressed, this, &QDialog::accept);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void PersonalDataDialog::setTexts(const QString& caption, const QString& firstName,
                                  const QString& lastName, const QString& callSign) {
    setWindowTitle(caption);
    Label1->setText(firstName);
    Label2->setText(lastName);
    Label3->setText(callSign);
}

void PersonalDataDialog::setValues(const PersonalData& values) {
    Edit1->setText(fromCp1252(values.firstName));
    Edit2->setText(fromCp1252(values.lastName));
    Edit3->setText(fromCp1252(values.callSign));
    Edit1->setFocus();
}

PersonalData PersonalDataDialog::values() const {
    return confirmedPersonalData(toCp1252(Edit1->text()), toCp1252(Edit2->text()),
                                 toCp1252(Edit3->text()));
}

} // namespace dittaro
