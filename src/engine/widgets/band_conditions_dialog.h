// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The dialog "Bandbedingungen": a preset and every value of its own. Choosing a preset fills
// the values; changing a value shows the preset they still are, or "eigene". "Probehören"
// hands the values shown to whoever plays them. Laid out by Qt layouts, so that every caption
// gets the room its text needs in the font and language in use.

#include "engine/band_conditions.h"

#include <QDialog>
#include <functional>
#include <vector>

class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace dittaro {

class BandConditionsDialog : public QDialog {
public:
    // The item of the preset box that stands for values of their own; the presets come
    // before it in the order of kBandPresets.
    static constexpr int kCustomItem = static_cast<int>(kBandPresets.size());

    explicit BandConditionsDialog(QWidget* parent);

    // texte_08 of the language; a missing or empty column keeps the German text.
    void setTexts(const std::vector<QString>& texte08);

    // The values shown; those outside their ranges are brought within.
    void setConditions(const BandConditions& conditions);
    BandConditions conditions() const;

    // "Probehören", with the values shown.
    std::function<void(const BandConditions&)> onPreview;

    QLabel* presetLabel;
    QComboBox* presetBox;
    QLabel* bandwidthLabel;
    QComboBox* bandwidthBox;
    QGroupBox* noiseGroup; // ticked: noise
    QLabel* snrLabel;
    QSpinBox* snrField;
    QGroupBox* qsbGroup;
    QLabel* qsbDepthLabel;
    QSpinBox* qsbDepthField; // percent
    QLabel* qsbPeriodLabel;
    QSpinBox* qsbPeriodField;
    QGroupBox* qrmGroup;
    QLabel* qrmStationsLabel;
    QSpinBox* qrmStationsField;
    QLabel* qrmLevelLabel;
    QSpinBox* qrmLevelField;
    QGroupBox* qrnGroup;
    QLabel* qrnRateLabel;
    QSpinBox* qrnRateField;
    QLabel* qrnLevelLabel;
    QSpinBox* qrnLevelField;
    QGroupBox* fistGroup;
    QLabel* jitterLabel;
    QSpinBox* jitterField; // percent of a dot
    QLabel* weightLabel;
    QDoubleSpinBox* weightField;
    QPushButton* previewButton;
    QPushButton* okButton;
    QPushButton* cancelButton;

private:
    void presetChosen(int item);
    void valuesChanged();
    // The labels and fields of both columns as wide as the widest of their column.
    void alignColumns();

    bool filling_ = false;
};

} // namespace dittaro
