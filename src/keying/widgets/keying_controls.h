// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The keying-practice controls of "Gebeübung": the key pictures (the paddle ImagePaddle and
// the straight key ImageHandtaste in the panel PanelTaste), the keying template (keyingTemplate),
// the decoder text field (decoderText), the timing graph with its scroll bar,
// "Punkt/Strich-Speicher", "Rev.", "Software Keyer", "Decodieren", the keyer speed (keyerSpeedField
// / keyerSpeedUpDown) and the decoder speed (decoderSpeedField / decoderSpeedUpDown), and the group
// " Aufzeichnung " with "Start" and "Stop".

class QButtonGroup;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QWidget;

namespace dittaro {

class DigitEdit;
class KeyPicture;
class TimingGraphView;
class UpDown;

class KeyingControls {
public:
    explicit KeyingControls(QWidget* parent);

    // The item of "Punkt/Strich-Speicher": 0 kein, 1 Punkt, 2 Strich, 3 beides.
    int memoryMode() const;
    void setMemoryMode(int mode);

    // The paddle picture with the keyer, the straight key otherwise.
    void showKey(bool keyer);
    // The focus onto the key shown, from where the Ctrl keys key.
    void focusKey();

    QWidget* PanelTaste;
    KeyPicture* ImagePaddle;
    KeyPicture* ImageHandtaste;
    QPlainTextEdit* keyingTemplate;
    QPlainTextEdit* decoderText;
    TimingGraphView* PaintBoxGraph;
    QScrollBar* ScrollBarGraph;

    QGroupBox* RadioGroupSpeicher;
    QRadioButton* RadioButtonSpeicher[4];
    QCheckBox* CheckBoxRev;
    QCheckBox* CheckBoxSoftwareKeyer;
    QPushButton* ButtonDecodieren;
    QLabel* LabelSpeed;
    DigitEdit* keyerSpeedField;
    UpDown* keyerSpeedUpDown;
    QLabel* LabelBpMKeyer;
    DigitEdit* decoderSpeedField;
    UpDown* decoderSpeedUpDown;
    QLabel* LabelBpMDecoder;

    QGroupBox* GroupBoxAufzeichnung;
    QPushButton* ButtonAufnahmeStart;
    QPushButton* ButtonAufnahmeStop;

private:
    QButtonGroup* memoryButtons_;
};

} // namespace dittaro
