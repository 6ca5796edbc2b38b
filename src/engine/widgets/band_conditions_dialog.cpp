// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/widgets/band_conditions_dialog.h"

#include "platform/widgets/named.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace dittaro {
namespace {

using namespace band_limits;

// texte_08 columns of the dialog.
enum Column {
    // Indices into the texte_08 row that setTexts receives. The preset box's items take the
    // columns from kFirstPreset on, one per item, and german() knows columns 4 to 9 for them.
    // Columns 0 and 1 are not read here.
    kCaption = 2,
    kPresetLabel = 3,
    kFirstPreset = 4, // the presets in order, then "eigene"
    kBandwidthLabel = 10,
    kNoiseGroup = 11,
    kSnrLabel = 12,
    kQsbGroup = 13,
    kQsbDepthLabel = 14,
    kQsbPeriodLabel = 15,
    kQrmGroup = 16,
    kQrmStationsLabel = 17,
    kQrmLevelLabel = 18,
    kQrnGroup = 19,
    kQrnRateLabel = 20,
    kQrnLevelLabel = 21,
    kFistGroup = 22,
    kJitterLabel = 23,
    kWeightLabel = 24,
    kPreviewButton = 25,
    kPreviewHint = 26,
    kOkButton = 27,
    kCancelButton = 28,
};

// Fallback text for a column when texte_08 has none there. Any column not listed, such as 0, 1 or
// a preset column past kFirstPreset + 5, gets an empty string. The ampersands mark Alt mnemonics,
// which focus the buddy field of each label.
QString german(int column) {
    switch (column) {
    case kCaption:
        return QStringLiteral("Bandbedingungen");
    case kPresetLabel:
        return QStringLiteral("&Vorgabe");
    case kFirstPreset:
        return QStringLiteral("ideal");
    case kFirstPreset + 1:
        return QStringLiteral("gut");
    case kFirstPreset + 2:
        return QStringLiteral("mittel");
    case kFirstPreset + 3:
        return QStringLiteral("schlecht");
    case kFirstPreset + 4:
        return QStringLiteral("Contest");
    case kFirstPreset + 5:
        return QStringLiteral("eigene");
    case kBandwidthLabel:
        return QStringLiteral("&Filterbandbreite");
    case kNoiseGroup:
        return QStringLiteral(" &Rauschen ");
    case kSnrLabel:
        return QStringLiteral("Signal-Rausch-&Abstand in 2500 Hz");
    case kQsbGroup:
        return QStringLiteral(" Schwund (QSB) ");
    case kQsbDepthLabel:
        return QStringLiteral("&Tiefe");
    case kQsbPeriodLabel:
        return QStringLiteral("Perio&de");
    case kQrmGroup:
        return QStringLiteral(" Störstationen (QRM) ");
    case kQrmStationsLabel:
        return QStringLiteral("An&zahl");
    case kQrmLevelLabel:
        // Written "Pe&gel" here and "Peg&el" for QRN, so the two level fields get different
        // mnemonic keys.
        return QStringLiteral("Pe&gel");
    case kQrnGroup:
        return QStringLiteral(" Gewitterstörungen (QRN) ");
    case kQrnRateLabel:
        return QStringLiteral("&Krachen pro Minute");
    case kQrnLevelLabel:
        return QStringLiteral("Peg&el");
    case kFistGroup:
        return QStringLiteral(" Hand des Gebers ");
    case kJitterLabel:
        return QStringLiteral("&Streuung (vom Punkt)");
    case kWeightLabel:
        return QStringLiteral("Strichge&wichtung");
    case kPreviewButton:
        return QStringLiteral("&Probehören");
    case kPreviewHint:
        return QStringLiteral("Spielt zehn Sekunden „cq de dittaro“ unter diesen Bedingungen, "
                              "in der eingestellten Geschwindigkeit und Tonhöhe.");
    case kOkButton:
        return QStringLiteral("OK");
    case kCancelButton:
        return QStringLiteral("Abbrechen");
    default:
        return {};
    }
}

// Builds an integer spin box that keeps values within [min, max]. Its arrows move by step, and the
// suffix is decoded from UTF-8 so " %" and " dB" show as written.
QSpinBox* spinBox(QWidget* parent, const char* name, int min, int max, int step,
                  const char* suffix) {
    QSpinBox* box = named(new QSpinBox(parent), name);
    box->setRange(min, max);
    box->setSingleStep(step);
    box->setSuffix(QString::fromUtf8(suffix));
    box->setAlignment(Qt::AlignRight);
    return box;
}

// The buddy is what lets the label's "&" mnemonic move the focus to that field.
QLabel* label(QWidget* parent, const char* name, QWidget* buddy) {
    QLabel* text = named(new QLabel(parent), name);
    text->setBuddy(buddy);
    return text;
}

// One row of a group: a label and its field, and a second pair after a gap.
QGridLayout* pairs(QGroupBox* group, QLabel* first, QWidget* firstField, QLabel* second = nullptr,
                   QWidget* secondField = nullptr) {
    // Builds a grid that becomes the group's layout. The first pair goes in columns 0 and 1.
    // Column 2 is a stretching gap at least three average characters wide. The optional second
    // pair goes in columns 3 and 4. The gap column is present even in a one-pair group, which
    // keeps its field beside its label.
    auto* layout = new QGridLayout(group);
    layout->addWidget(first, 0, 0);
    layout->addWidget(firstField, 0, 1);
    layout->setColumnMinimumWidth(2, first->fontMetrics().averageCharWidth() * 3);
    layout->setColumnStretch(2, 1);
    if (second != nullptr) {
        layout->addWidget(second, 0, 3);
        layout->addWidget(secondField, 0, 4);
    }
    return layout;
}

// Turns a fraction into whole percent, rounding to nearest: 0.7 gives 70 and 0.25 gives 25.
int percent(double fraction) {
    return static_cast<int>(std::lround(fraction * 100));
}

} // namespace

BandConditionsDialog::BandConditionsDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("bandConditionsDialog"));

    presetBox = named(new QComboBox(this), "presetBox");
    // Adds kCustomItem + 1 items: one per preset plus "eigene", all blank until setTexts names
    // them.
    for (int i = 0; i <= kCustomItem; ++i) {
        presetBox->addItem(QString());
    }
    presetLabel = label(this, "presetLabel", presetBox);
    bandwidthBox = named(new QComboBox(this), "bandwidthBox");
    // Each item carries its Hz value as item data, which conditions() reads back. An item's index
    // is its position in kBandwidthsHz, which setConditions relies on.
    for (int width : kBandwidthsHz) {
        bandwidthBox->addItem(QStringLiteral("%1 Hz").arg(width), width);
    }
    bandwidthLabel = label(this, "bandwidthLabel", bandwidthBox);

    noiseGroup = named(new QGroupBox(this), "noiseGroup");
    // A checkable group box; its tick is the noise flag, and Qt disables its children while it is
    // unticked.
    noiseGroup->setCheckable(true);
    snrField = spinBox(noiseGroup, "snrField", static_cast<int>(kSnrMinDb),
                       static_cast<int>(kSnrMaxDb), 1, " dB");
    snrLabel = label(noiseGroup, "snrLabel", snrField);
    pairs(noiseGroup, snrLabel, snrField);

    qsbGroup = named(new QGroupBox(this), "qsbGroup");
    // Depth in percent, in steps of ten. At 0, valuesChanged greys out the period.
    qsbDepthField = spinBox(qsbGroup, "qsbDepthField", 0, 100, 10, " %");
    qsbDepthLabel = label(qsbGroup, "qsbDepthLabel", qsbDepthField);
    qsbPeriodField = spinBox(qsbGroup, "qsbPeriodField", static_cast<int>(kQsbPeriodMinS),
                             static_cast<int>(kQsbPeriodMaxS), 1, " s");
    qsbPeriodLabel = label(qsbGroup, "qsbPeriodLabel", qsbPeriodField);
    pairs(qsbGroup, qsbDepthLabel, qsbDepthField, qsbPeriodLabel, qsbPeriodField);

    qrmGroup = named(new QGroupBox(this), "qrmGroup");
    // No suffix: a count of stations. At 0, the level field is greyed out.
    qrmStationsField = spinBox(qrmGroup, "qrmStationsField", 0, kQrmMaxStations, 1, "");
    qrmStationsLabel = label(qrmGroup, "qrmStationsLabel", qrmStationsField);
    qrmLevelField = spinBox(qrmGroup, "qrmLevelField", static_cast<int>(kQrmMinDb),
                            static_cast<int>(kQrmMaxDb), 1, " dB");
    qrmLevelLabel = label(qrmGroup, "qrmLevelLabel", qrmLevelField);
    pairs(qrmGroup, qrmStationsLabel, qrmStationsField, qrmLevelLabel, qrmLevelField);

    qrnGroup = named(new QGroupBox(this), "qrnGroup");
    qrnRateField = spinBox(qrnGroup, "qrnRateField", 0, static_cast<int>(kQrnMaxPerMinute), 1, "");
    qrnRateLabel = label(qrnGroup, "qrnRateLabel", qrnRateField);
    qrnLevelField = spinBox(qrnGroup, "qrnLevelField", static_cast<int>(kQrnMinDb),
                            static_cast<int>(kQrnMaxDb), 1, " dB");
    qrnLevelLabel = label(qrnGroup, "qrnLevelLabel", qrnLevelField);
    pairs(qrnGroup, qrnRateLabel, qrnRateField, qrnLevelLabel, qrnLevelField);

    fistGroup = named(new QGroupBox(this), "fistGroup");
    // The upper bound is kJitterMax as whole percent; a limit of 0.25 would give 25.
    jitterField = spinBox(fistGroup, "jitterField", 0, percent(kJitterMax), 1, " %");
    jitterLabel = label(fistGroup, "jitterLabel", jitterField);
    // Two decimals with steps of 0.05, matching the rounding to hundredths in conditions().
    weightField = named(new QDoubleSpinBox(fistGroup), "weightField");
    weightField->setRange(kWeightMin, kWeightMax);
    weightField->setDecimals(2);
    weightField->setSingleStep(0.05);
    weightField->setAlignment(Qt::AlignRight);
    weightLabel = label(fistGroup, "weightLabel", weightField);
    pairs(fistGroup, jitterLabel, jitterField, weightLabel, weightField);

    previewButton = named(new QPushButton(this), "previewButton");
    // Only OK is the default button, so Enter in a field accepts the dialog rather than starting a
    // preview or cancelling.
    previewButton->setAutoDefault(false);
    okButton = named(new QPushButton(this), "okButton");
    okButton->setDefault(true);
    cancelButton = named(new QPushButton(this), "cancelButton");
    cancelButton->setAutoDefault(false);

    // The stretching column 2 keeps the preset pair at the left edge and the bandwidth pair at the
    // right.
    auto* top = new QGridLayout;
    top->addWidget(presetLabel, 0, 0);
    top->addWidget(presetBox, 0, 1);
    top->setColumnStretch(2, 1);
    top->addWidget(bandwidthLabel, 0, 3);
    top->addWidget(bandwidthBox, 0, 4);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(previewButton);
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    // The groups are stacked in the order their captions follow in texte_08.
    for (QGroupBox* group : {noiseGroup, qsbGroup, qrmGroup, qrnGroup, fistGroup}) {
        layout->addWidget(group);
    }
    layout->addLayout(buttons);
    // Fixed at the size its contents ask for, again after every change of the texts.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Through the dialog as it reads: left to right, top to bottom.
    QWidget* const order[] = {presetBox,     bandwidthBox,   noiseGroup,       snrField,
                              qsbDepthField, qsbPeriodField, qrmStationsField, qrmLevelField,
                              qrnRateField,  qrnLevelField,  jitterField,      weightField,
                              previewButton, okButton,       cancelButton};
    // Chains each widget to the next one in the array. The checkable noise group is included
    // because its check box takes focus.
    for (std::size_t i = 1; i < std::size(order); ++i) {
        setTabOrder(order[i - 1], order[i]);
    }

    // `activated` fires only on a choice by the user. So when valuesChanged sets the box to the
    // matching preset, the values are not refilled.
    connect(presetBox, &QComboBox::activated, this, [this](int item) { presetChosen(item); });
    // currentIndexChanged also fires on changes made in code. The filling_ guard in valuesChanged
    // absorbs those made while setConditions runs.
    connect(bandwidthBox, &QComboBox::currentIndexChanged, this, [this] { valuesChanged(); });
    connect(noiseGroup, &QGroupBox::toggled, this, [this] { valuesChanged(); });
    for (QSpinBox* field : {snrField, qsbDepthField, qsbPeriodField, qrmStationsField,
                            qrmLevelField, qrnRateField, qrnLevelField, jitterField}) {
        connect(field, &QSpinBox::valueChanged, this, [this] { valuesChanged(); });
    }
    connect(weightField, &QDoubleSpinBox::valueChanged, this, [this] { valuesChanged(); });
    // Hands over the values as shown, even before OK, and does nothing when no handler is set.
    connect(previewButton, &QPushButton::clicked, this, [this] {
        if (onPreview) {
            onPreview(conditions());
        }
    });
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    // Runs last, after every widget and connection exists, because setConditions ends in
    // valuesChanged. The German texts and the default conditions, brought within range, fill the
    // dialog until a caller sets its own.
    setTexts({});
    setConditions({});
}

void BandConditionsDialog::setTexts(const std::vector<QString>& texte08) {
    // Uses a column only when the row is long enough and the text is not empty; otherwise the
    // German text is used, column by column.
    const auto text = [&texte08](int column) {
        const auto i = static_cast<std::size_t>(column);
        return i < texte08.size() && !texte08[i].isEmpty() ? texte08[i] : german(column);
    };
    setWindowTitle(text(kCaption));
    presetLabel->setText(text(kPresetLabel));
    for (int i = 0; i <= kCustomItem; ++i) {
        presetBox->setItemText(i, text(kFirstPreset + i));
    }
    bandwidthLabel->setText(text(kBandwidthLabel));
    noiseGroup->setTitle(text(kNoiseGroup));
    snrLabel->setText(text(kSnrLabel));
    qsbGroup->setTitle(text(kQsbGroup));
    qsbDepthLabel->setText(text(kQsbDepthLabel));
    qsbPeriodLabel->setText(text(kQsbPeriodLabel));
    qrmGroup->setTitle(text(kQrmGroup));
    qrmStationsLabel->setText(text(kQrmStationsLabel));
    qrmLevelLabel->setText(text(kQrmLevelLabel));
    qrnGroup->setTitle(text(kQrnGroup));
    qrnRateLabel->setText(text(kQrnRateLabel));
    qrnLevelLabel->setText(text(kQrnLevelLabel));
    fistGroup->setTitle(text(kFistGroup));
    jitterLabel->setText(text(kJitterLabel));
    weightLabel->setText(text(kWeightLabel));
    previewButton->setText(text(kPreviewButton));
    // The hint is a tooltip rather than a caption, so its long text does not widen the dialog.
    previewButton->setToolTip(text(kPreviewHint));
    okButton->setText(text(kOkButton));
    cancelButton->setText(text(kCancelButton));
    // Widths depend on the texts just set, so the columns are measured again after every change of
    // language.
    alignColumns();
}

// Works in two passes per group. First every minimum width is cleared and each size hint is read.
// Then every widget gets the widest hint; hints of 120, 90 and 140 make all three 140. Clearing
// first lets the columns narrow again when new texts are shorter.
void BandConditionsDialog::alignColumns() {
    const auto sameWidth = [](std::initializer_list<QWidget*> widgets) {
        int widest = 0;
        for (QWidget* widget : widgets) {
            widget->setMinimumWidth(0);
            widest = std::max(widest, widget->sizeHint().width());
        }
        for (QWidget* widget : widgets) {
            widget->setMinimumWidth(widest);
        }
    };
    // The first-column label of each group.
    sameWidth({snrLabel, qsbDepthLabel, qrmStationsLabel, qrnRateLabel, jitterLabel});
    // The second-column labels; the noise group has none.
    sameWidth({qsbPeriodLabel, qrmLevelLabel, qrnLevelLabel, weightLabel});
    sameWidth({snrField, qsbDepthField, qsbPeriodField, qrmStationsField, qrmLevelField,
               qrnRateField, qrnLevelField, jitterField, weightField});
}

// Brings the values within their limits first. Then it sets every field with filling_ raised, so
// that the many change signals do nothing. A single valuesChanged at the end sets the greying and
// the preset box.
void BandConditionsDialog::setConditions(const BandConditions& conditions) {
    const BandConditions c = withinBandLimits(conditions);
    filling_ = true;
    const auto width = std::find(kBandwidthsHz.begin(), kBandwidthsHz.end(), c.bandwidthHz);
    // The index is the bandwidth's position in kBandwidthsHz, the same order in which the
    // constructor added the items.
    bandwidthBox->setCurrentIndex(static_cast<int>(width - kBandwidthsHz.begin()));
    noiseGroup->setChecked(c.noise);
    // The fields hold whole numbers, so stored values are rounded to nearest; 12.6 dB shows as 13.
    snrField->setValue(static_cast<int>(std::lround(c.snrDb)));
    qsbDepthField->setValue(percent(c.qsbDepth));
    qsbPeriodField->setValue(static_cast<int>(std::lround(c.qsbPeriodS)));
    qrmStationsField->setValue(c.qrmStations);
    qrmLevelField->setValue(static_cast<int>(std::lround(c.qrmLevelDb)));
    qrnRateField->setValue(static_cast<int>(std::lround(c.qrnPerMinute)));
    qrnLevelField->setValue(static_cast<int>(std::lround(c.qrnLevelDb)));
    jitterField->setValue(percent(c.jitter));
    // Set unrounded; the field itself shows two decimals.
    weightField->setValue(c.dashWeight);
    filling_ = false;
    valuesChanged();
}

BandConditions BandConditionsDialog::conditions() const {
    BandConditions c;
    c.noise = noiseGroup->isChecked();
    c.snrDb = snrField->value();
    // Reads the Hz value stored with the item, not the item's text.
    c.bandwidthHz = bandwidthBox->currentData().toInt();
    // Divided, not multiplied by 0.01: 70 % gives exactly the preset's 0.7.
    c.qsbDepth = qsbDepthField->value() / 100.0;
    c.qsbPeriodS = qsbPeriodField->value();
    c.qrmStations = qrmStationsField->value();
    c.qrmLevelDb = qrmLevelField->value();
    c.qrnPerMinute = qrnRateField->value();
    c.qrnLevelDb = qrnLevelField->value();
    // Divided by 100 for the same reason as the depth: 10 % gives 0.1.
    c.jitter = jitterField->value() / 100.0;
    // Rounded to hundredths, the precision the field shows, so that what is compared and kept is
    // what is seen. For example, 3.004 gives round(300.4) = 300, and 300 / 100 gives 3.0.
    c.dashWeight = std::round(weightField->value() * 100) / 100.0;
    return c;
}

void BandConditionsDialog::presetChosen(int item) {
    // Only items below kCustomItem are presets. Choosing "eigene", or no item (-1), leaves the
    // values as they are. After a preset is loaded, setConditions selects its item again through
    // valuesChanged.
    if (item >= 0 && item < kCustomItem) {
        setConditions(bandPreset(kBandPresets[static_cast<std::size_t>(item)]));
    }
}

void BandConditionsDialog::valuesChanged() {
    // Set by setConditions while it fills the fields one by one.
    if (filling_) {
        return;
    }
    // A value that has nothing to act on waits, greyed, for the one it depends on.
    const bool fading = qsbDepthField->value() > 0;
    qsbPeriodField->setEnabled(fading);
    qsbPeriodLabel->setEnabled(fading);
    const bool stations = qrmStationsField->value() > 0;
    qrmLevelField->setEnabled(stations);
    qrmLevelLabel->setEnabled(stations);
    const bool crashes = qrnRateField->value() > 0;
    qrnLevelField->setEnabled(crashes);
    qrnLevelLabel->setEnabled(crashes);

    // After each change, the box shows the preset that the values still equal, or "eigene" when
    // none matches. Setting the index here does not emit `activated`, so no presetChosen loop
    // starts.
    const std::optional<BandPreset> preset = matchingBandPreset(conditions());
    presetBox->setCurrentIndex(preset ? static_cast<int>(*preset) : kCustomItem);
}

} // namespace dittaro
