// SPDX-License-Identifier: GPL-3.0-or-later
#include "koch/widgets/koch_trainer_settings_dialog.h"

#include "platform/dialogs/dialogs.h"
#include "platform/widgets/named.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace dittaro {
namespace {

// Box i goes to grid row i / 6 and column i % 6; box 7, for example, lands in row 1, column 1. The
// hint label is put in row 2, spanning every column.
constexpr int kBoxesPerSpeedRow = 6;
constexpr int kBoxesPerToneRow = 5;

// Text i of the language table, or the German fallback when the table is shorter or that entry is
// empty. The constructor passes an empty table, so at first every caption is German.
QString column(const std::vector<QString>& texts, std::size_t i, const QString& fallback) {
    return i < texts.size() && !texts[i].isEmpty() ? texts[i] : fallback;
}

// Radio buttons of one group exclude each other only within a button group; clearing all
// needs the exclusion off for a moment.
void untick(const std::array<QRadioButton*, 3>& items) {
    // All three items must share the first one's button group.
    QButtonGroup* group = items[0]->group();
    group->setExclusive(false);
    for (QRadioButton* item : items) {
        item->setChecked(false);
    }
    group->setExclusive(true);
}

} // namespace

// Builds every control, lays them out in two columns, then applies the default German captions
// through setTexts.
KochTrainerSettingsDialog::KochTrainerSettingsDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Form8Einstellungen"));
    // Laid out by Qt layouts: every box gets the room its text needs in the font and language
    // in use, so no box can reach over a neighbour and take its clicks.
    GroupBoxRatio = named(new QGroupBox(this), "GroupBoxRatio");
    auto* ratioLayout = new QVBoxLayout(GroupBoxRatio);
    // A QButtonGroup is exclusive by default, so at most one ratio is checked at a time.
    auto* ratio = new QButtonGroup(this);
    const char* ratios[] = {"1 : 3", "1 : 3,5", "1 : 4"};
    for (int i = 0; i < 3; ++i) {
        RadioButtonRatio[i] = new QRadioButton(QString::fromLatin1(ratios[i]), GroupBoxRatio);
        RadioButtonRatio[i]->setObjectName(QStringLiteral("RadioButtonRatio%1").arg(i));
        ratio->addButton(RadioButtonRatio[i]);
        ratioLayout->addWidget(RadioButtonRatio[i]);
    }

    GroupBoxSpeed = named(new QGroupBox(this), "GroupBoxSpeed");
    auto* speedLayout = new QGridLayout(GroupBoxSpeed);
    for (int i = 0; i < kSpeedBoxes; ++i) {
        QCheckBox* box = new QCheckBox(QString::number(speedOfBox(i)), GroupBoxSpeed);
        // Object names carry the speed value itself, not the box index.
        box->setObjectName(QStringLiteral("CheckBoxSpeed%1").arg(speedOfBox(i)));
        speedLayout->addWidget(box, i / kBoxesPerSpeedRow, i % kBoxesPerSpeedRow);
        CheckBoxSpeed[static_cast<std::size_t>(i)] = box;
    }
    LabelSpeedHint = named(new QLabel(GroupBoxSpeed), "LabelSpeedHint");
    LabelSpeedHint->setWordWrap(true);
    // Row 2, spanning all speed columns.
    speedLayout->addWidget(LabelSpeedHint, 2, 0, 1, kBoxesPerSpeedRow);

    GroupBoxTone = named(new QGroupBox(this), "GroupBoxTone");
    auto* toneLayout = new QGridLayout(GroupBoxTone);
    for (int i = 0; i < kToneBoxes; ++i) {
        QCheckBox* box = new QCheckBox(QString::number(toneOfBox(i)), GroupBoxTone);
        box->setObjectName(QStringLiteral("CheckBoxTone%1").arg(toneOfBox(i)));
        toneLayout->addWidget(box, i / kBoxesPerToneRow, i % kBoxesPerToneRow);
        CheckBoxTone[static_cast<std::size_t>(i)] = box;
    }
    LabelToneHint = named(new QLabel(GroupBoxTone), "LabelToneHint");
    LabelToneHint->setWordWrap(true);
    toneLayout->addWidget(LabelToneHint, 2, 0, 1, kBoxesPerToneRow);

    GroupBoxQuality = named(new QGroupBox(this), "GroupBoxQuality");
    CheckBoxObertoene = named(new QCheckBox(GroupBoxQuality), "CheckBoxObertoene");
    CheckBoxBand = named(new QCheckBox(GroupBoxQuality), "CheckBoxBand");
    auto* qualityLayout = new QVBoxLayout(GroupBoxQuality);
    qualityLayout->addWidget(CheckBoxObertoene);
    qualityLayout->addWidget(CheckBoxBand);

    GroupBoxHardness = named(new QGroupBox(this), "GroupBoxHardness");
    auto* hardnessLayout = new QVBoxLayout(GroupBoxHardness);
    auto* hardness = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        RadioButtonHardness[i] = new QRadioButton(GroupBoxHardness);
        RadioButtonHardness[i]->setObjectName(QStringLiteral("RadioButtonHardness%1").arg(i));
        hardness->addButton(RadioButtonHardness[i]);
        hardnessLayout->addWidget(RadioButtonHardness[i]);
    }

    ButtonSpeichern = named(new QPushButton(this), "ButtonSpeichern");
    ButtonAbbrechen = named(new QPushButton(this), "ButtonAbbrechen");
    // The default button: Enter in the dialog saves.
    ButtonSpeichern->setDefault(true);
    // accept and reject only end exec; run() decides what happens to the boxes.
    connect(ButtonSpeichern, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButtonAbbrechen, &QPushButton::clicked, this, &QDialog::reject);

    auto* left = new QVBoxLayout;
    left->addWidget(GroupBoxRatio);
    left->addWidget(GroupBoxQuality);
    left->addWidget(GroupBoxHardness);
    left->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ButtonSpeichern);
    buttons->addWidget(ButtonAbbrechen);
    auto* right = new QVBoxLayout;
    right->addWidget(GroupBoxSpeed);
    right->addWidget(GroupBoxTone);
    right->addStretch();
    right->addLayout(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    // Stretch 1 gives the right column any extra width.
    layout->addLayout(right, 1);
    // Fixed at the size its contents ask for, again after every change of the texts.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // An empty table and default captions put the German texts into every control.
    setTexts({}, KochSettingsCaptions{});
}

// Reads entries 1, 2, 3 and 6 to 11 of the form8 table; entries 0, 4 and 5 are read by the trainer
// window instead.
void KochTrainerSettingsDialog::setTexts(const std::vector<QString>& form8,
                                         const KochSettingsCaptions& captions) {
    setWindowTitle(captions.title);
    LabelSpeedHint->setText(column(
        form8, 1,
        QStringLiteral("Je ein Kästchen für die tiefste und  für die höchste Geschwindigkeit  "
                       "ankreuzen!")));
    LabelToneHint->setText(
        column(form8, 2,
               QStringLiteral("Je ein Kästchen für die tiefste und für die höchste Tonfrequenz "
                              "ankreuzen!")));
    GroupBoxRatio->setTitle(column(form8, 3, QStringLiteral(" Dauer von Punkt : Strich ")));
    GroupBoxQuality->setTitle(column(form8, 6, QStringLiteral(" Tonqualität ")));
    GroupBoxHardness->setTitle(column(form8, 7, QStringLiteral(" Anschlagdynamik ")));
    GroupBoxSpeed->setTitle(column(form8, 8, QStringLiteral(" Geschwindigkeitsbereich in BpM ")));
    GroupBoxTone->setTitle(column(form8, 9, QStringLiteral(" Tonfrequenzbereich in Hz ")));
    ButtonSpeichern->setText(column(form8, 10, QStringLiteral("Speichern")));
    ButtonAbbrechen->setText(column(form8, 11, QStringLiteral("Abbrechen")));
    CheckBoxObertoene->setText(captions.overtones);
    CheckBoxBand->setText(captions.band);
    // The three hardness items follow the order of captions.hardness.
    for (std::size_t i = 0; i < 3; ++i) {
        RadioButtonHardness[i]->setText(captions.hardness[i]);
    }
}

// Both radio groups are cleared first so no earlier item stays ticked. ratioItem and hardnessItem
// index the three-item arrays directly, so each must be 0, 1 or 2. The band box is left alone;
// setBandApplied sets it.
void KochTrainerSettingsDialog::setBoxes(const KochTrainerBoxes& boxes) {
    untick(RadioButtonRatio);
    RadioButtonRatio[static_cast<std::size_t>(boxes.ratioItem)]->setChecked(true);
    for (std::size_t i = 0; i < CheckBoxSpeed.size(); ++i) {
        CheckBoxSpeed[i]->setChecked(boxes.speeds[i]);
    }
    for (std::size_t i = 0; i < CheckBoxTone.size(); ++i) {
        CheckBoxTone[i]->setChecked(boxes.tones[i]);
    }
    CheckBoxObertoene->setChecked(boxes.overtones);
    untick(RadioButtonHardness);
    RadioButtonHardness[static_cast<std::size_t>(boxes.hardnessItem)]->setChecked(true);
}

// When no ratio or hardness item is checked, as after clear(), ratioItem and hardnessItem keep the
// default values of KochTrainerBoxes. The band box is not part of the result.
KochTrainerBoxes KochTrainerSettingsDialog::boxes() const {
    KochTrainerBoxes boxes;
    for (std::size_t i = 0; i < 3; ++i) {
        if (RadioButtonRatio[i]->isChecked()) {
            boxes.ratioItem = static_cast<int>(i);
        }
        if (RadioButtonHardness[i]->isChecked()) {
            boxes.hardnessItem = static_cast<int>(i);
        }
    }
    for (std::size_t i = 0; i < CheckBoxSpeed.size(); ++i) {
        boxes.speeds[i] = CheckBoxSpeed[i]->isChecked();
    }
    for (std::size_t i = 0; i < CheckBoxTone.size(); ++i) {
        boxes.tones[i] = CheckBoxTone[i]->isChecked();
    }
    boxes.overtones = CheckBoxObertoene->isChecked();
    return boxes;
}

// Unlike setBoxes, this also unticks the band box.
void KochTrainerSettingsDialog::clear() {
    untick(RadioButtonRatio);
    untick(RadioButtonHardness);
    for (QCheckBox* box : CheckBoxSpeed) {
        box->setChecked(false);
    }
    for (QCheckBox* box : CheckBoxTone) {
        box->setChecked(false);
    }
    CheckBoxObertoene->setChecked(false);
    CheckBoxBand->setChecked(false);
}

void KochTrainerSettingsDialog::setBandApplied(bool applied) {
    CheckBoxBand->setChecked(applied);
}

bool KochTrainerSettingsDialog::bandApplied() const {
    return CheckBoxBand->isChecked();
}

// The boxes and band flag are saved before exec; any result other than Accepted puts them back, so
// only Save keeps changes.
void KochTrainerSettingsDialog::run(Dialogs& dialogs) {
    const KochTrainerBoxes snapshot = boxes();
    const bool band = bandApplied();
    if (dialogs.exec(*this) != QDialog::Accepted) {
        setBoxes(snapshot);
        setBandApplied(band);
    }
}

} // namespace dittaro
