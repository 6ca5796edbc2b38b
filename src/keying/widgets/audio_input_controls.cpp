// SPDX-License-Identifier: GPL-3.0-or-later
#include "keying/widgets/audio_input_controls.h"

#include "keying/widgets/level_meter.h"
#include "platform/widgets/design_units.h"
#include "platform/widgets/named.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>

namespace dittaro {

using design::place;

// The constructor parents the frame to the window and every other control to the frame, so
// wherever the window places the frame, the whole strip moves with it.
AudioInputControls::AudioInputControls(QWidget* parent) {
    audioInputPanel = named(new QFrame(parent), "audioInputPanel");
    audioInputPanel->setFrameShape(QFrame::StyledPanel);
    audioInputBox =
        named(new QCheckBox(QStringLiteral("Audio-Eingang"), audioInputPanel), "audioInputBox");
    levelMeter = named(new LevelMeter(audioInputPanel), "levelMeter");
    holdPitchBox =
        named(new QCheckBox(QStringLiteral("Tonhöhe halten"), audioInputPanel), "holdPitchBox");
    pitchLabel = named(new QLabel(audioInputPanel), "pitchLabel");
    holdSpeedBox =
        named(new QCheckBox(QStringLiteral("Tempo halten"), audioInputPanel), "holdSpeedBox");
    speedLabel = named(new QLabel(audioInputPanel), "speedLabel");
    audioInputMessage = named(new QLabel(audioInputPanel), "audioInputMessage");
    audioInputMessage->setStyleSheet(QStringLiteral("color: #b00000;"));
    // The message starts hidden, so the meter shows until showMessage gets a non-empty text.
    audioInputMessage->hide();
    noInputText = QStringLiteral(
        "Kein Audio-Eingang: keine Tonquelle gefunden, oder der Zugriff ist nicht erlaubt.");
}

void AudioInputControls::layOut() {
    // Above: the box and the meter (or why no input opened); below: the values and their
    // holds.
    place(audioInputBox, 6, 2, 150, 24);
    // The meter and the message share the space right of the box, starting at x 160. showMessage
    // shows only one of them at a time. The 14-pixel meter at y 7 sits centred in the 24-pixel row
    // that begins at y 2.
    place(levelMeter, 160, 7, 300, 14);
    place(audioInputMessage, 160, 2, 420, 24);
    place(holdPitchBox, 6, 26, 150, 24);
    place(pitchLabel, 160, 26, 80, 24);
    place(holdSpeedBox, 250, 26, 150, 24);
    place(speedLabel, 404, 26, 120, 24);
}

// A non-empty message hides the meter. It is also set as the tooltip, so a text cut off at 420
// pixels can still be read whole.
void AudioInputControls::showMessage(const QString& message) {
    const bool shown = !message.isEmpty();
    audioInputMessage->setText(message);
    audioInputMessage->setToolTip(message);
    audioInputMessage->setVisible(shown);
    levelMeter->setVisible(!shown);
}

} // namespace dittaro
