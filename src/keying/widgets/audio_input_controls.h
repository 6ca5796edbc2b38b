// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The sound input as a key source ("Audio-Eingang", audioInputBox): its level meter, the pitch
// and speed heard with "Tonhöhe halten" and "Tempo halten", and the line that says why no
// input opened. One strip of controls, for any tab that takes Morse from sound.

#include <QString>

class QCheckBox;
class QFrame;
class QLabel;
class QWidget;

namespace dittaro {

class LevelMeter;

class AudioInputControls {
public:
    explicit AudioInputControls(QWidget* parent);

    // Places the strip's controls inside its frame, which the window has placed.
    void layOut();
    // The message instead of the meter, or the meter again (empty message).
    void showMessage(const QString& message);

    QFrame* audioInputPanel;
    QCheckBox* audioInputBox;
    LevelMeter* levelMeter;
    QCheckBox* holdPitchBox;
    QLabel* pitchLabel;
    QCheckBox* holdSpeedBox;
    QLabel* speedLabel;
    QLabel* audioInputMessage;

    // The message shown when no input opens, in the interface language.
    QString noInputText;
};

} // namespace dittaro
