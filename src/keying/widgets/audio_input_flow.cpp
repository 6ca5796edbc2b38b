// SPDX-License-Identifier: GPL-3.0-or-later
#include "keying/widgets/audio_input_flow.h"

#include "keying/widgets/audio_input_controls.h"
#include "keying/widgets/level_meter.h"

#include <QCheckBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QTimer>
#include <cmath>

namespace dittaro {
namespace {

// The meter and the values follow at this pace while the input is open.
constexpr int kRefreshMs = 50;
// Characters per minute in one word per minute (PARIS).
constexpr double kCharactersPerWord = 5;

} // namespace

// The decoder gets the capture and this flow as its listener. Ticking the input box opens or
// closes the input through update, and either hold box passes both holds to the decoder.
// clearShown leaves the strip empty until the input opens.
AudioInputFlow::AudioInputFlow(AudioInputContext context)
    : c_(std::move(context)), timer_(new QTimer(this)),
      decoder_(std::make_unique<LiveAudioDecoder>(c_.capture,
                                                  static_cast<AudioDecoderListener&>(*this))) {
    timer_->setInterval(kRefreshMs);
    connect(timer_, &QTimer::timeout, this, [this] { refresh(); });
    AudioInputControls& k = c_.controls;
    connect(k.audioInputBox, &QCheckBox::clicked, this, [this] { update(); });
    connect(k.holdPitchBox, &QCheckBox::clicked, this, [this] { holdChanged(); });
    connect(k.holdSpeedBox, &QCheckBox::clicked, this, [this] { holdChanged(); });
    clearShown();
}

// The decoder is stopped here, while the context its worker calls into through the listener
// methods is still whole.
AudioInputFlow::~AudioInputFlow() {
    decoder_->stop();
}

void AudioInputFlow::setActive(bool active) {
    active_ = active;
    update();
}

void AudioInputFlow::setPaused(bool paused) {
    paused_ = paused;
    update();
}

void AudioInputFlow::update() {
    AudioInputControls& k = c_.controls;
    // Each branch acts only on a change between wanted and running, so a repeated call with the
    // same state does nothing.
    const bool wanted = active_ && !paused_ && k.audioInputBox->isChecked();
    if (wanted && !decoder_->running()) {
        if (!decoder_->start()) {
            // When opening fails, the box is unticked with its signals blocked and the message
            // replaces the meter. openChanged is not called, since nothing opened.
            const QSignalBlocker quiet(k.audioInputBox);
            k.audioInputBox->setChecked(false);
            k.showMessage(k.noInputText);
            return;
        }
        k.showMessage({});
        timer_->start();
        // This refresh is called at once, so the meter and values need not wait for the first 50
        // ms timeout.
        refresh();
        c_.openChanged();
    } else if (!wanted && decoder_->running()) {
        timer_->stop();
        decoder_->stop();
        clearShown();
        c_.openChanged();
    }
}

void AudioInputFlow::holdChanged() {
    const AudioInputControls& k = c_.controls;
    decoder_->hold({k.holdPitchBox->isChecked(), k.holdSpeedBox->isChecked()});
}

// Pitch and speed are optional in the status, and their labels are cleared when absent. A hold box
// stays enabled while ticked even without a value, so a hold can always be released.
void AudioInputFlow::refresh() {
    AudioInputControls& k = c_.controls;
    const LiveAudioStatus status = decoder_->status();
    k.levelMeter->showLevel(status.inputDb, status.keyDown);
    k.pitchLabel->setText(status.pitchHz ? QStringLiteral("%1 Hz").arg(std::lround(*status.pitchHz))
                                         : QString());
    k.holdPitchBox->setEnabled(status.pitchHz || k.holdPitchBox->isChecked());
    k.holdSpeedBox->setEnabled(status.wpm || k.holdSpeedBox->isChecked());
    if (!status.wpm) {
        k.speedLabel->clear();
        return;
    }
    // For example, 12.04 and 12.06 wpm both give 60 characters per minute. speedHeard is called
    // only when this rounded figure changes, so it is called once for both.
    const long bpm = std::lround(*status.wpm * kCharactersPerWord);
    k.speedLabel->setText(QStringLiteral("%1 %2").arg(bpm).arg(c_.speedUnit()));
    if (bpm != shownBpm_) {
        shownBpm_ = bpm;
        c_.speedHeard(*status.wpm);
    }
}

void AudioInputFlow::clearShown() {
    AudioInputControls& k = c_.controls;
    k.levelMeter->clear();
    k.pitchLabel->clear();
    k.speedLabel->clear();
    k.holdPitchBox->setEnabled(k.holdPitchBox->isChecked());
    k.holdSpeedBox->setEnabled(k.holdSpeedBox->isChecked());
    // Resetting this makes the first speed after reopening reach speedHeard again.
    shownBpm_.reset();
}

// These run on the decoder's worker and are passed on without the queue, keeping the order of the
// sound.
void AudioInputFlow::keyDown(int pauseMs) {
    c_.heardPause(pauseMs);
}

void AudioInputFlow::keyUp(int toneMs) {
    c_.heardTone(toneMs);
}

// The text is copied into the posted edit, since the view is only valid during this call. A
// withdrawn count of 0 means a plain append.
void AudioInputFlow::decoded(std::string_view text) {
    guiThread_.post([this, edit = HeardEdit{0, std::string(text)}] { c_.showText(edit); });
}

void AudioInputFlow::withdraw(int count) {
    guiThread_.post([this, edit = HeardEdit{count, {}}] { c_.showText(edit); });
}

} // namespace dittaro
