// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/about_box.h"

#include "platform/widgets/named.h"
#include "platform/widgets/qt_text.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <array>

namespace dittaro {
namespace {

// The German texts of the box, by column of form2_texte.
constexpr std::array<const char*, 19> kDesignTexts{
    "Über ZKT Dittaro",
    "ZKT Dittaro",
    "Version 4.0.09",
    "Morsetrainer für Hörübung, Gebeübung und Prüfung",
    "Valdora Telegraphy Club - VKX",
    "Dittaro verwendet diese Bibliotheken und Programme:",
    "Qt 6 – Bedienoberfläche (The Qt Company, LGPL 3)",
    "SQLite 3 – Datenbanken (D. Richard Hipp, gemeinfrei)",
    "PCRE2 – reguläre Ausdrücke (Philip Hazel, Universität Cambridge, BSD-Lizenz)",
    "PortAudio – Tonausgabe (Ross Bencina, Phil Burk, MIT-Lizenz)",
    "zlib – Kompression der PDF-Berichte (Jean-loup Gailly, Mark Adler, zlib-Lizenz)",
    "OpenSSL (libcrypto) – Verschlüsselung der Prüfungsergebnisse (OpenSSL Project, "
    "Apache-Lizenz 2.0)",
    "CHMLib – Lesen der Hilfedateien (Jed Wing, LGPL 2.1)",
    "LAME – MP3-Encoder, eigenständiges Programm (The LAME Project, LGPL)",
    "Vorbis Tools (oggenc) – Ogg-Vorbis-Encoder, eigenständiges Programm (Xiph.Org Foundation, "
    "GPL)",
    "OK",
    "Dittaro ist freie Software: Sie dürfen es unter den Bedingungen der GNU General Public "
    "License, Version 3 oder (nach Ihrer Wahl) jeder späteren Version, weitergeben und "
    "verändern. Dittaro wird OHNE JEDE GEWÄHRLEISTUNG bereitgestellt; Einzelheiten in der "
    "Lizenz: https://www.gnu.org/licenses/gpl-3.0.html",
    "Tonausgabe: %1",
    "keine – Dittaro läuft ohne Ton",
};

// Indices into kDesignTexts and so into the row's columns. Columns 6 through 14 inclusive are
// credits, 15 is the button caption, and 16 is the licence text. Column 17 is a sound-output
// pattern whose %1 takes the device name, or column 18 when there is none.
constexpr int kFirstCredit = 6;
constexpr int kLastCredit = 14;
constexpr int kLicence = 16;
constexpr int kSoundOutput = 17;
constexpr int kNoSoundOutput = 18;
// Must appear verbatim inside the licence text for the link to be made.
constexpr const char* kLicenceAddress = "https://www.gnu.org/licenses/gpl-3.0.html";

} // namespace

AboutBox::AboutBox(const std::optional<TextRow>& texts, const QString& soundOutput, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("AboutBox"));
    // A fixed-size dialog offering only a title and a close button.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    // A row from before a column was added keeps that column's German text.
    const auto text = [&texts](int column) {
        const char* german = kDesignTexts[static_cast<std::size_t>(column)];
        // Without a row, every label shows its German design text.
        return texts ? textOr(texts->text(column), german) : QString::fromUtf8(german);
    };

    setWindowTitle(text(0));
    LabelTitel = named(new QLabel(text(1), this), "LabelTitel");
    QFont titleFont = LabelTitel->font();
    // The title is drawn bold at 1.6 times the label's default point size.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.6);
    titleFont.setBold(true);
    LabelTitel->setFont(titleFont);
    LabelVersion = named(new QLabel(text(2), this), "LabelVersion");
    LabelBeschreibung = named(new QLabel(text(3), this), "LabelBeschreibung");
    LabelHerausgeber = named(new QLabel(text(4), this), "LabelHerausgeber");
    // An empty sound output name puts the text of column 18 into %1 instead.
    LabelTonausgabe = named(
        new QLabel(
            text(kSoundOutput).arg(soundOutput.isEmpty() ? text(kNoSoundOutput) : soundOutput),
            this),
        "LabelTonausgabe");
    // The licence's address becomes a link the desktop opens.
    const QString address = QString::fromLatin1(kLicenceAddress);
    // The text is HTML-escaped before the address is replaced, so the anchor added here stays
    // markup while anything in the text itself shows literally. If a translated text does not
    // contain the address, no link appears.
    LabelLizenz =
        named(new QLabel(text(kLicence).toHtmlEscaped().replace(
                             address, QStringLiteral("<a href=\"%1\">%1</a>").arg(address)),
                         this),
              "LabelLizenz");
    LabelLizenz->setTextFormat(Qt::RichText);
    LabelLizenz->setOpenExternalLinks(true);
    LabelLizenz->setWordWrap(true);
    // Column 5 becomes a paragraph, followed by columns 6 to 14 as nine list items, each escaped
    // before it is placed in the rich text.
    QString credits = QStringLiteral("<p>") + text(5).toHtmlEscaped() + QStringLiteral("</p><ul>");
    for (int column = kFirstCredit; column <= kLastCredit; ++column) {
        credits += QStringLiteral("<li>") + text(column).toHtmlEscaped() + QStringLiteral("</li>");
    }
    credits += QStringLiteral("</ul>");
    LabelBibliotheken = named(new QLabel(credits, this), "LabelBibliotheken");
    LabelBibliotheken->setTextFormat(Qt::RichText);
    LabelBibliotheken->setWordWrap(true);
    ButtonOK = named(new QPushButton(text(15), this), "ButtonOK");
    // As the default button it is triggered by Enter, which closes the dialog through accept.
    ButtonOK->setDefault(true);
    connect(ButtonOK, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LabelTitel);
    layout->addWidget(LabelVersion);
    layout->addWidget(LabelBeschreibung);
    layout->addWidget(LabelHerausgeber);
    layout->addWidget(LabelTonausgabe);
    layout->addSpacing(8);
    layout->addWidget(LabelLizenz);
    layout->addSpacing(8);
    layout->addWidget(LabelBibliotheken);
    layout->addWidget(ButtonOK, 0, Qt::AlignHCenter);
    // The layout fixes the dialog to the size of its contents, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // The credits are made about 90 average characters wide in the dialog's font. The licence
    // label then copies that width, so both wrap at the same edge.
    LabelBibliotheken->setFixedWidth(fontMetrics().averageCharWidth() * 90);
    LabelLizenz->setFixedWidth(LabelBibliotheken->width());
}

} // namespace dittaro
