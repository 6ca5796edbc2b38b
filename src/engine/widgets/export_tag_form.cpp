// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/widgets/export_tag_form.h"

#include "common/cp1252.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace dittaro {
namespace {

// The most characters per tag. It also sets the artist field's width below.
constexpr int kMaxLength = 30;

// Tags are kept as Windows-1252 bytes and converted through UTF-32 in both directions.
QString fromCp1252(const std::string& text) {
    return QString::fromStdU32String(cp1252ToUtf32(text));
}

std::string toCp1252(const QString& text) {
    return utf32ToCp1252(text.toStdU32String());
}

QLineEdit* tagEdit(QWidget* parent, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMaxLength(kMaxLength);
    edit->setToolTip(QStringLiteral("Maximal 30 Zeichen"));
    return edit;
}

} // namespace

ExportTagForm::ExportTagForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ExportTagForm"));
    setWindowTitle(QStringLiteral("ID3-Tags"));
    // A fixed-size dialog with a title bar and a close button only.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    artistLabel = new QLabel(this);
    artistLabel->setObjectName(QStringLiteral("artistLabel"));
    artistField = tagEdit(this, "artistField");
    titleLabel = new QLabel(this);
    titleLabel->setObjectName(QStringLiteral("titleLabel"));
    titleField = tagEdit(this, "titleField");
    okButton = new QPushButton(QStringLiteral("&OK"), this);
    okButton->setObjectName(QStringLiteral("okButton"));
    // Enter in the artist field must only move on, so no button may take it.
    okButton->setAutoDefault(false);
    okButton->setDefault(false);
    artistLabel->setBuddy(artistField);
    titleLabel->setBuddy(titleField);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(artistLabel);
    layout->addWidget(artistField);
    layout->addWidget(titleLabel);
    layout->addWidget(titleField);
    layout->addWidget(okButton, 0, Qt::AlignRight);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Wide enough for kMaxLength + 8 = 38 average characters. The title field sits in the same
    // vertical layout.
    artistField->setMinimumWidth(fontMetrics().averageCharWidth() * (kMaxLength + 8));
    setTabOrder(artistField, titleField);
    setTabOrder(titleField, okButton);

    // Enter in the artist field only moves to the title; Enter in the title field accepts.
    connect(artistField, &QLineEdit::returnPressed, titleField, [this] { titleField->setFocus(); });
    connect(titleField, &QLineEdit::returnPressed, this, &QDialog::accept);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);

    // Starts in German until the caller sets a language.
    setLanguage(1);
}

void ExportTagForm::setLanguage(int language) {
    // Language 1 is German; any other value gives English.
    if (language == 1) {
        artistLabel->setText(QStringLiteral("Rufzeichen, Name, Club, Schule ..."));
        titleLabel->setText(QStringLiteral("Titel, Thema, Beschreibung ..."));
    } else {
        artistLabel->setText(QStringLiteral("Callsign, name, club, school ..."));
        titleLabel->setText(QStringLiteral("Title, subject, description ..."));
    }
}

void ExportTagForm::showFields(const TagFields& fields) {
    artistField->setText(fromCp1252(fields.artist));
    titleField->setText(fromCp1252(fields.title));
    artistField->setFocus();
}

TagFields ExportTagForm::fields() const {
    return {toCp1252(artistField->text()), toCp1252(titleField->text())};
}

// Modal. Cancelling or closing returns nothing; OK or Enter in the title field returns the edited
// fields.
std::optional<TagFields> ExportTagForm::ask(const TagFields& shown) {
    showFields(shown);
    if (exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return fields();
}

void ExportTagForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Centres the form on the primary screen's free area each time it is shown, after Qt has
    // placed it. Without a primary screen, Qt's placement stays.
    if (const QScreen* desktop = QGuiApplication::primaryScreen()) {
        move(desktop->availableGeometry().center() - rect().center());
    }
}

} // namespace dittaro
