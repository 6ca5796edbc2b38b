// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/widgets/tform3.h"

#include "common/cp1252.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace dittaro {
namespace {

// Builds a fixed-size artist and title dialog that converts between its Unicode line edits and the
// CP1252 byte strings held in TagFields; kMaxLength limits both fields and sets their width. ask()
// fills the fields through showFields(), runs the dialog modally and reads them back through
// fields() only when the dialog is accepted. Enter in the artist field moves to the title field,
// and Enter there or the OK button accepts the dialog. The dialog is centred on the primary screen
// each time it is shown.
constexpr int kMaxLength = 30;

QString fromCp1252(const std::string& text) {
    return QString::fromStdU32String(cp1252ToUtf32(text));
}

// The line edits take any Unicode text, so characters outside CP1252 reach utf32ToCp1252 and are
// handled there.
std::string toCp1252(const QString& text) {
    return utf32ToCp1252(text.toStdU32String());
}

QLineEdit* tagEdit(QWidget* parent, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    // This limits typed and pasted text, and setText() in showFields truncates longer stored tags
    // to 30 characters as well.
    edit->setMaxLength(kMaxLength);
    edit->setToolTip(QStringLiteral("Maximal 30 Zeichen"));
    return edit;
}

} // namespace

TForm3::TForm3(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TForm3"));
    setWindowTitle(QStringLiteral("ID3-Tags"));
    // The dialog gets a fixed-size hint, a title and a close button only, with no minimise or
    // maximise buttons.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Edit4 = tagEdit(this, "Edit4");
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Edit3 = tagEdit(this, "Edit3");
    Button1 = new QPushButton(QStringLiteral("&OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    // Enter in the artist field must only move on, so no button may take it.
    Button1->setAutoDefault(false);
    Button1->setDefault(false);
    Label1->setBuddy(Edit4);
    Label2->setBuddy(Edit3);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Edit4);
    layout->addWidget(Label2);
    layout->addWidget(Edit3);
    layout->addWidget(Button1, 0, Qt::AlignRight);
    // SetFixedSize makes the dialog take the layout's size hint and stops the user from resizing
    // it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // This leaves room for 38 average characters, eight more than the limit; the vertical layout
    // gives the title field the same width.
    Edit4->setMinimumWidth(fontMetrics().averageCharWidth() * (kMaxLength + 8));
    setTabOrder(Edit4, Edit3);
    setTabOrder(Edit3, Button1);

    // returnPressed fires only while the artist field has focus, and the hop ends if the title
    // field is destroyed.
    connect(Edit4, &QLineEdit::returnPressed, Edit3, [this] { Edit3->setFocus(); });
    connect(Edit3, &QLineEdit::returnPressed, this, &QDialog::accept);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);

    // German labels are the default until the owner calls setLanguage with any other value.
    setLanguage(1);
}

void TForm3::setLanguage(int language) {
    if (language == 1) {
        Label1->setText(QStringLiteral("Rufzeichen, Name, Club, Schule ..."));
        Label2->setText(QStringLiteral("Titel, Thema, Beschreibung ..."));
    } else {
        Label1->setText(QStringLiteral("Callsign, name, club, school ..."));
        Label2->setText(QStringLiteral("Title, subject, description ..."));
    }
}

void TForm3::showFields(const TagFields& fields) {
    Edit4->setText(fromCp1252(fields.artist));
    Edit3->setText(fromCp1252(fields.title));
    // Focus starts in the artist field so that Enter leads through artist, then title, then
    // accept.
    Edit4->setFocus();
}

TagFields TForm3::fields() const {
    return {toCp1252(Edit4->text()), toCp1252(Edit3->text())};
}

std::optional<TagFields> TForm3::ask(const TagFields& shown) {
    showFields(shown);
    // Escape and the close button end in rejection, and the edited text is then discarded.
    if (exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return fields();
}

void TForm3::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (const QScreen* desktop = QGuiApplication::primaryScreen()) {
        // This runs after the base event, so rect() already has the fixed size, and the dialog's
        // centre lands on the centre of the screen's free area. With no primary screen the
        // position is left as it is.
        move(desktop->availableGeometry().center() - rect().center());
    }
}

} // namespace dittaro
