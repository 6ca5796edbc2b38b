// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The Koch trainer's settings dialog: the dot : dash ratio, one box per speed and per tone
// (the lowest and highest ticked count), overtones, the band conditions and the keying
// hardness. It is created with the main window and lives as long; the trainer window presets
// it and clears it.

#include "koch/koch_trainer_boxes.h"

#include <QDialog>
#include <array>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace dittaro {

class Dialogs;

// Captions of the dialog besides its own table: the title (the settings tab's caption
// without "&" and " Koch Trainer"), "Obertöne" and the hardness menu items.
struct KochSettingsCaptions {
    QString title = QStringLiteral("Einstellungen Koch Trainer");
    QString overtones = QStringLiteral("Obertöne");
    std::array<QString, 3> hardness{QStringLiteral("&hart"), QStringLiteral("&mittel"),
                                    QStringLiteral("&weich")};
    QString band = QStringLiteral("Bandbedingungen anwenden");
};

class KochTrainerSettingsDialog : public QDialog {
public:
    explicit KochTrainerSettingsDialog(QWidget* parent);

    // form8_texte of the language (empty columns keep the German texts).
    void setTexts(const std::vector<QString>& form8, const KochSettingsCaptions& captions);

    void setBoxes(const KochTrainerBoxes& boxes);
    KochTrainerBoxes boxes() const;
    // Every box and item unticked, as the trainer window leaves it.
    void clear();

    // "Bandbedingungen anwenden": the trainer plays under the band conditions.
    void setBandApplied(bool applied);
    bool bandApplied() const;

    // Modal through the dialogs seam. Save keeps the changes; cancel, or closing any other
    // way, brings back the boxes as they were when it opened.
    void run(Dialogs& dialogs);

    QGroupBox* GroupBoxRatio;
    std::array<QRadioButton*, 3> RadioButtonRatio;
    QGroupBox* GroupBoxSpeed;
    std::array<QCheckBox*, kSpeedBoxes> CheckBoxSpeed;
    QLabel* LabelSpeedHint;
    QGroupBox* GroupBoxTone;
    std::array<QCheckBox*, kToneBoxes> CheckBoxTone;
    QLabel* LabelToneHint;
    QGroupBox* GroupBoxQuality;
    QCheckBox* CheckBoxObertoene;
    QCheckBox* CheckBoxBand;
    QGroupBox* GroupBoxHardness;
    std::array<QRadioButton*, 3> RadioButtonHardness;
    QPushButton* ButtonSpeichern;
    QPushButton* ButtonAbbrechen;
};

} // namespace dittaro
