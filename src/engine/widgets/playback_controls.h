// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The buttons of the two players: on "Abspielen" start (playButton), pause (pauseButton), stop
// (stopButton) and the word steps forward (wordForwardButton) and back (wordBackButton); on
// "Gebeübung" the replay start (replayButton), stop (replayStopButton), pause (replayPauseButton)
// and the replay speed (replaySpeedSlider, 5..15 = 50..150 %) with its caption and value label
// (replaySpeedValueLabel).

class QLabel;
class QPushButton;
class QSlider;
class QWidget;

namespace dittaro {

class PlaybackControls {
public:
    explicit PlaybackControls(QWidget* parent);

    // p x 10 followed by " %".
    void refreshReplaySpeedLabel();

    QPushButton* playButton;
    QPushButton* pauseButton;
    QPushButton* stopButton;
    QPushButton* wordForwardButton;
    QPushButton* wordBackButton;

    QPushButton* replayButton;
    QPushButton* replayStopButton;
    QPushButton* replayPauseButton;
    QLabel* LabelWiedergabe;
    QSlider* replaySpeedSlider;
    QLabel* replaySpeedValueLabel;
};

} // namespace dittaro
