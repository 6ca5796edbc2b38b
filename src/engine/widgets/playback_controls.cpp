// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/widgets/playback_controls.h"

#include "platform/widgets/named.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QStyle>

namespace dittaro {
namespace {

// Creates the two players' buttons, the replay speed slider and its caption and value label as
// children of the given parent. Each is named through named(), and each button gets a standard
// media icon from the application style. The slider runs from 5 to 15 and starts at 10. Its value
// label is filled once during construction and again on every value change, so the label always
// shows the slider's current value.
QPushButton* mediaButton(QWidget* parent, const char* name, QStyle::StandardPixmap icon) {
    auto* button = named(new QPushButton(parent), name);
    button->setIcon(QApplication::style()->standardIcon(icon));
    return button;
}

} // namespace

PlaybackControls::PlaybackControls(QWidget* parent) {
    playButton = mediaButton(parent, "playButton", QStyle::SP_MediaPlay);
    pauseButton = mediaButton(parent, "pauseButton", QStyle::SP_MediaPause);
    stopButton = mediaButton(parent, "stopButton", QStyle::SP_MediaStop);
    wordForwardButton = mediaButton(parent, "wordForwardButton", QStyle::SP_MediaSeekForward);
    wordBackButton = mediaButton(parent, "wordBackButton", QStyle::SP_MediaSeekBackward);

    // replayButton reuses the play icon, so only its object name tells it apart from playButton.
    replayButton = mediaButton(parent, "replayButton", QStyle::SP_MediaPlay);
    replayStopButton = mediaButton(parent, "replayStopButton", QStyle::SP_MediaStop);
    replayPauseButton = mediaButton(parent, "replayPauseButton", QStyle::SP_MediaPause);
    LabelWiedergabe =
        named(new QLabel(QStringLiteral("Wiedergabegeschwindigkeit"), parent), "LabelWiedergabe");
    replaySpeedSlider = named(new QSlider(Qt::Horizontal, parent), "replaySpeedSlider");
    replaySpeedSlider->setRange(5, 15);
    replaySpeedSlider->setPageStep(1);
    replaySpeedSlider->setTickPosition(QSlider::TicksBelow);
    replaySpeedSlider->setTickInterval(1);
    replaySpeedSlider->setValue(10);
    replaySpeedValueLabel = named(new QLabel(parent), "replaySpeedValueLabel");
    // The setValue(10) above ran before the connection existed, so the label has to be filled by
    // hand once here.
    refreshReplaySpeedLabel();
    // The value label is the context object, so this connection is dropped when that label is
    // destroyed.
    QObject::connect(replaySpeedSlider, &QSlider::valueChanged, replaySpeedValueLabel,
                     [this] { refreshReplaySpeedLabel(); });
}

void PlaybackControls::refreshReplaySpeedLabel() {
    // For the slider's range of 5 to 15 this gives 50 % to 150 %; for example, 12 shows "120 %".
    replaySpeedValueLabel->setText(QString::number(replaySpeedSlider->value() * 10) +
                                   QStringLiteral(" %"));
}

} // namespace dittaro
