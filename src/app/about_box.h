// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// "Infos": the program's title and version, the sound output in use, its licence and the
// libraries and programs it uses, in the interface language (table form2_texte, read when the box
// is opened).

#include "app/language.h"

#include <QDialog>
#include <optional>

class QLabel;
class QPushButton;

namespace dittaro {

class AboutBox : public QDialog {
public:
    // Without a row for the language the German texts stand. `soundOutput` names the sound
    // output in use, empty when none runs.
    AboutBox(const std::optional<TextRow>& texts, const QString& soundOutput, QWidget* parent);

    QLabel* LabelTitel;
    QLabel* LabelVersion;
    QLabel* LabelBeschreibung;
    QLabel* LabelHerausgeber;
    QLabel* LabelTonausgabe;
    QLabel* LabelLizenz;
    QLabel* LabelBibliotheken;
    QPushButton* ButtonOK;
};

} // namespace dittaro
