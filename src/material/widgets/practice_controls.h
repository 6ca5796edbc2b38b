// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The listening-practice controls: the four source groups of the "Hörübung" tab with their
// start buttons, "Fehler anzeigen", and the text fields of the practice: the text field
// (textField), the answer field (answerField), the word display (wordDisplay), the grey cover
// (textCover) and "Wörter/Gruppen anzeigen".

#include <QFont>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace dittaro {

class UpDown;

class PracticeControls {
public:
    explicit PracticeControls(QWidget* parent);

    // "Zufallszeichen"
    QGroupBox* GroupBoxZufallszeichen;
    QLabel* LabelAnzahlGruppen;
    QLineEdit* groupCountField; // number of groups
    UpDown* groupCountUpDown;
    QLineEdit* groupRepeatField; // times each group is sent
    UpDown* groupRepeatUpDown;
    QPushButton* ButtonZeichenStart;
    QPushButton* practiceKochLowerButton; // "<"
    QPushButton* practiceKochRaiseButton; // ">"

    // " Zufallstexte "
    QGroupBox* GroupBoxZufallstexte;
    QComboBox* randomTextTableBox;
    QLabel* LabelAnzahlTexte;
    QLineEdit* randomTextCountField; // number of random texts
    UpDown* randomTextCountUpDown;
    QLineEdit* wordRepeatField; // times each word is sent
    UpDown* wordRepeatUpDown;
    QPushButton* ButtonZufallstexteStart;

    // "Textfeld"
    QGroupBox* GroupBoxTextfeld;
    QPushButton* ButtonTextfeldStart;

    QPushButton* ButtonFehlerAnzeigen;

    QPlainTextEdit* textField;   // the practice text
    QPlainTextEdit* answerField; // the answer
    QPlainTextEdit* wordDisplay; // the word display
    QPlainTextEdit* textCover;   // the grey cover over the text
    QCheckBox* CheckBoxZeichenAnzeigen;
};

} // namespace dittaro
