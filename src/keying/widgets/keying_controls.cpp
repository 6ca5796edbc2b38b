// SPDX-License-Identifier: GPL-3.0-or-later
#include "keying/widgets/keying_controls.h"

#include "keying/widgets/key_picture.h"
#include "keying/widgets/timing_graph_view.h"
#include "platform/widgets/design_units.h"
#include "platform/widgets/digit_edit.h"
#include "platform/widgets/named.h"
#include "platform/widgets/up_down.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>
#include <algorithm>

namespace dittaro {

// Every widget gets parent, PanelTaste or a group box as its Qt parent, so the struct holds only
// raw pointers it never deletes; named gives each one its object name.
KeyingControls::KeyingControls(QWidget* parent) {
    PanelTaste = named(new QFrame(parent), "PanelTaste");
    // PanelTaste is stored as a QWidget*, so it is cast back to reach the frame shape.
    static_cast<QFrame*>(PanelTaste)->setFrameShape(QFrame::StyledPanel);
    ImagePaddle = named(new KeyPicture(KeyPicture::Key::Paddle, PanelTaste), "ImagePaddle");
    ImageHandtaste =
        named(new KeyPicture(KeyPicture::Key::StraightKey, PanelTaste), "ImageHandtaste");

    keyingTemplate = named(new QPlainTextEdit(parent), "keyingTemplate");
    keyingTemplate->setTabChangesFocus(true);
    decoderText = named(new QPlainTextEdit(parent), "decoderText");
    decoderText->setReadOnly(true);
    PaintBoxGraph = named(new TimingGraphView(parent), "PaintBoxGraph");
    ScrollBarGraph = named(new QScrollBar(Qt::Horizontal, parent), "ScrollBarGraph");
    // The plain Windows look: Fusion draws this long groove with antialiased lines, which Qt
    // fills on its thread pool, a handoff that ThreadSanitizer cannot follow.
    if (QStyle* plain = QStyleFactory::create(QStringLiteral("Windows"))) {
        // Parented to the scroll bar, the style goes with it; if the factory returns null, the
        // scroll bar keeps the application's style.
        plain->setParent(ScrollBarGraph);
        ScrollBarGraph->setStyle(plain);
    }
    // Minimum equal to maximum leaves nothing to scroll until the graph grows; clearGraph and
    // modeChosen reset it to this collapsed range.
    ScrollBarGraph->setRange(32, 32);
    ScrollBarGraph->setPageStep(32);
    ScrollBarGraph->setSingleStep(2);

    RadioGroupSpeicher =
        named(new QGroupBox(QStringLiteral("Punkt/Strich-Speicher"), parent), "RadioGroupSpeicher");
    // Each button's id in the group equals its array index, so checkedId reads straight back as
    // the mode.
    memoryButtons_ = new QButtonGroup(RadioGroupSpeicher);
    const char* const items[] = {"kein", "Punkt", "Strich", "beides"};
    for (int i = 0; i < 4; ++i) {
        RadioButtonSpeicher[i] =
            new QRadioButton(QString::fromLatin1(items[i]), RadioGroupSpeicher);
        RadioButtonSpeicher[i]->setObjectName(QStringLiteral("dotDashMemoryItem%1").arg(i));
        memoryButtons_->addButton(RadioButtonSpeicher[i], i);
        // Two columns 100 apart, two rows 24 apart: item 0 at (12,24), 1 at (112,24), 2 at
        // (12,48), 3 at (112,48).
        design::place(RadioButtonSpeicher[i], 12 + (i % 2) * 100, 24 + (i / 2) * 24, 98, 22);
    }
    // With an item ticked from the start, checkedId has a real value from the first read.
    RadioButtonSpeicher[0]->setChecked(true);

    CheckBoxRev = named(new QCheckBox(QStringLiteral("Rev."), parent), "CheckBoxRev");
    CheckBoxSoftwareKeyer =
        named(new QCheckBox(QStringLiteral("Software Keyer"), parent), "CheckBoxSoftwareKeyer");
    ButtonDecodieren =
        named(new QPushButton(QStringLiteral("Decodieren"), parent), "ButtonDecodieren");
    LabelSpeed = named(new QLabel(QStringLiteral("Speed"), parent), "LabelSpeed");
    keyerSpeedField = named(new DigitEdit(parent), "keyerSpeedField");
    keyerSpeedUpDown = named(new UpDown(parent), "keyerSpeedUpDown");
    // The keyer takes 40 to 200 in steps of 5; the decoder below reaches 300.
    keyerSpeedUpDown->setRange(40, 200);
    keyerSpeedUpDown->setIncrement(5);
    LabelBpMKeyer = named(new QLabel(QStringLiteral("BpM"), parent), "LabelBpMKeyer");
    decoderSpeedField = named(new DigitEdit(parent), "decoderSpeedField");
    decoderSpeedUpDown = named(new UpDown(parent), "decoderSpeedUpDown");
    decoderSpeedUpDown->setRange(40, 300);
    decoderSpeedUpDown->setIncrement(5);
    LabelBpMDecoder = named(new QLabel(QStringLiteral("BpM"), parent), "LabelBpMDecoder");
    LabelSpeed->setBuddy(keyerSpeedField);

    GroupBoxAufzeichnung =
        named(new QGroupBox(QStringLiteral(" Aufzeichnung "), parent), "GroupBoxAufzeichnung");
    ButtonAufnahmeStart = named(new QPushButton(QStringLiteral("Start"), GroupBoxAufzeichnung),
                                "ButtonAufnahmeStart");
    ButtonAufnahmeStop =
        named(new QPushButton(QStringLiteral("Stop"), GroupBoxAufzeichnung), "ButtonAufnahmeStop");
    design::place(ButtonAufnahmeStart, 12, 24, 90, 28);
    design::place(ButtonAufnahmeStop, 110, 24, 90, 28);
}

int KeyingControls::memoryMode() const {
    // checkedId is -1 when no button is ticked; that reads as 0.
    return std::max(0, memoryButtons_->checkedId());
}

void KeyingControls::setMemoryMode(int mode) {
    // Out-of-range modes tick an end item instead of indexing past the array: 7 gives 3, -2 gives
    // 0.
    RadioButtonSpeicher[std::clamp(mode, 0, 3)]->setChecked(true);
}

// Exactly one of the two pictures shows at a time.
void KeyingControls::showKey(bool keyer) {
    ImagePaddle->setVisible(keyer);
    ImageHandtaste->setVisible(!keyer);
}

// Picks the picture from the Software Keyer box, not from which one is visible, so it matches
// showKey only while both follow that box.
void KeyingControls::focusKey() {
    (CheckBoxSoftwareKeyer->isChecked() ? ImagePaddle : ImageHandtaste)->setFocus();
}

} // namespace dittaro
