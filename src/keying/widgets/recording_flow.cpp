// SPDX-License-Identifier: GPL-3.0-or-later
#include "keying/widgets/recording_flow.h"

#include "engine/element_sequence.h"
#include "engine/playback_sequence.h"
#include "engine/sound_settings.h"
#include "engine/tmorse2.h"
#include "engine/widgets/export_items.h"
#include "engine/widgets/playback_controls.h"
#include "keying/keying_session.h"
#include "keying/timing_decoder.h"
#include "keying/timing_file.h"
#include "keying/widgets/current_timing.h"
#include "keying/widgets/keying_controls.h"
#include "keying/widgets/timing_graph_view.h"
#include "platform/dialogs/dialogs.h"
#include "platform/widgets/digit_edit.h"
#include "platform/widgets/file_problem.h"
#include "platform/widgets/qt_text.h"
#include "platform/widgets/status_line.h"
#include "platform/widgets/up_down.h"
#include "platform/widgets/window_tabs.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <stdexcept>

namespace dittaro {
namespace {

// The recording ends with this pause; the duration shown leaves it out.
constexpr int kTrailingPauseMs = 200;
constexpr int kNormalSpeedFactor = 10;

} // namespace

// Builds the replay player on this object's timer service and the shared sound settings; its hooks
// key the transmitter line, unlock the controls when a replay ends, and set the status progress
// bar, and the last argument lets the player post updates onto guiThread_.
RecordingFlow::RecordingFlow(RecordingFlowContext context) : c_(std::move(context)) {
    replay_ = std::make_unique<ReplayPlayer>(
        c_.audio, timers_, c_.sound,
        ReplayHooks{[this](bool high) { c_.keyTransmitter(high); }, [this] { unlockControls(); },
                    [this](int value, int maximum) {
                        QProgressBar* bar = c_.status.progressBar();
                        // std::max keeps the range at least 0..1, since a 0..0 range would turn
                        // QProgressBar into a busy indicator.
                        bar->setRange(0, std::max(maximum, 1));
                        bar->setValue(value);
                    }},
        [this](std::function<void()> update) { guiThread_.post(std::move(update)); });
    // Nothing is recorded, decodable or replayable yet, so the replay buttons, Stop and Decodieren
    // start disabled and only the timing file import is offered.
    connectControls();
    const KeyingControls& k = c_.keying;
    const PlaybackControls& b = c_.playback;
    for (QWidget* control :
         std::initializer_list<QWidget*>{b.replayButton, b.replayStopButton, b.replayPauseButton}) {
        control->setEnabled(false);
    }
    k.ButtonAufnahmeStop->setEnabled(false);
    k.ButtonDecodieren->setEnabled(false);
    c_.menu.importTimingFile->setEnabled(true);
}

RecordingFlow::~RecordingFlow() = default;

void RecordingFlow::connectControls() {
    KeyingControls& k = c_.keying;
    PlaybackControls& b = c_.playback;
    // Each connection has this object as its context, so Qt drops it when the flow is destroyed.
    connect(k.ButtonAufnahmeStart, &QPushButton::clicked, this, [this] { startRecording(); });
    connect(k.ButtonAufnahmeStop, &QPushButton::clicked, this, [this] { stopRecording(); });
    connect(k.ButtonDecodieren, &QPushButton::clicked, this, [this] { decode(); });
    connect(c_.menu.exportTimingFile, &QAction::triggered, this, [this] { exportTimingFile(); });
    connect(c_.menu.importTimingFile, &QAction::triggered, this, [this] { importTimingFile(); });
    connect(b.replayButton, &QPushButton::clicked, this, [this] { startReplay(); });
    connect(b.replayStopButton, &QPushButton::clicked, this, [this] { stopReplay(); });
    connect(b.replayPauseButton, &QPushButton::clicked, this, [this] { toggleReplayPause(); });
    // Import and takeHeardTiming block this signal while they reset the slider, then set the
    // duration themselves.
    connect(b.replaySpeedSlider, &QSlider::valueChanged, this, [this] { replaySpeedChanged(); });
}

void RecordingFlow::tabEntered(int tab) {
    // An enabled Stop button is the sign that a recording runs; a running replay is paused rather
    // than stopped, so it can go on after the user comes back.
    if (tab != kKeyingTab) {
        if (c_.keying.ButtonAufnahmeStop->isEnabled()) {
            stopRecording();
        }
        if (replay_->playing() && !replay_->paused()) {
            toggleReplayPause();
        }
        return;
    }
    const PlaybackControls& b = c_.playback;
    // Something to replay is a timing text longer than 10 characters or at least 3 samples from
    // the practice generator; during an exam the button stays off.
    const bool offered = c_.timing.text.size() > 10 || c_.morse2.sampleList().size() >= 3;
    // While a replay plays, its buttons keep the state startReplay gave them; unlockControls sets
    // them again at its end.
    if (!replay_->playing()) {
        b.replayButton->setEnabled(offered && !c_.examActive());
    }
}

// The duration is kept in timing.duration as well, so replaySpeedChanged and the tabs can show it
// again later.
void RecordingFlow::showDuration(const std::string& duration) {
    c_.timing.duration = QString::fromStdString(duration);
    c_.status.set(1, c_.timing.duration);
}

void RecordingFlow::handFocus(QWidget* from, QWidget* to) {
    // A focused button about to be disabled would hand the focus down the chain, into the
    // keying template, where the Ctrl keys do not key.
    if (from->hasFocus()) {
        to->setFocus();
    }
}

void RecordingFlow::startRecording() {
    KeyingControls& k = c_.keying;
    const PlaybackControls& b = c_.playback;
    KeyingSession& session = c_.session;
    // Stop is enabled and given the focus before Start is disabled, so the focus never falls into
    // the keying template.
    session.startRecording();
    c_.timing.fileName.clear();
    c_.timing.duration.clear();
    c_.status.clear(1, 2);
    k.ButtonAufnahmeStop->setEnabled(true);
    handFocus(k.ButtonAufnahmeStart, k.ButtonAufnahmeStop);
    for (QWidget* control : std::initializer_list<QWidget*>{
             b.replayButton, b.replayStopButton, k.ButtonAufnahmeStart, k.ButtonDecodieren}) {
        control->setEnabled(false);
    }
    c_.menu.importTimingFile->setEnabled(false);
    // While recording, the old timing text is dropped and marked not decodable, with export and
    // import off, so nothing stale can be exported, imported over or decoded.
    c_.exportItems.forbidAll();
    c_.timing.decodable = false;
    c_.timing.text.clear();
    // Only keying mode 3 clears and repaints the graph.
    if (c_.keyingMode() == 3) {
        c_.clearGraph();
        k.PaintBoxGraph->update();
    }
    k.decoderText->clear();
}

void RecordingFlow::stopRecording() {
    KeyingControls& k = c_.keying;
    // An empty result means nothing was recorded; then only Start and Stop are reset, and replay,
    // Decodieren, import and export stay off as startRecording left them.
    const std::string recorded = c_.session.stopRecording();
    k.ButtonAufnahmeStart->setEnabled(true);
    handFocus(k.ButtonAufnahmeStop, k.ButtonAufnahmeStart);
    k.ButtonAufnahmeStop->setEnabled(false);
    if (recorded.empty()) {
        return;
    }
    // The recording, not the practice before it, is what "Abspielen" plays from now on.
    c_.forgetLastStart();
    c_.timing.recordingPresent = true;
    c_.playback.replayButton->setEnabled(true);
    c_.timing.decodable = true;
    k.ButtonDecodieren->setEnabled(true);
    // The duration leaves out the trailing pause before scaling by the slider factor: a text that
    // plays 5200 ms in total is shown from 5000 ms.
    showDuration(scaledDurationText(playedTotalMs(recorded) - kTrailingPauseMs,
                                    c_.playback.replaySpeedSlider->value()));
    c_.timing.text = recorded;
    c_.menu.importTimingFile->setEnabled(true);
    c_.unlockExportItems();
}

PracticeTexts RecordingFlow::texts() const {
    return readPracticeTexts(c_.dataDatabase, c_.language());
}

QString RecordingFlow::timingFileFilter() const {
    // The filter is the menu item's caption followed by |*.cw1, the same caption|pattern form the
    // sound file dialog uses.
    return c_.menu.importTimingFile->text() + QStringLiteral("|*.cw1");
}

void RecordingFlow::showTimingFileName(const std::filesystem::path& path) {
    c_.timing.fileName = QString::fromStdString(path.filename().string());
    c_.status.set(2, c_.timing.fileName);
}

void RecordingFlow::exportTimingFile() {
    // Without a recording, the practice generator's timing list is exported instead, which needs
    // at least 3 entries; line breaks in the joined list become spaces.
    if (c_.timing.text.empty()) {
        const std::vector<std::string>& list = c_.morse2.timingList();
        if (list.size() < 3) {
            return;
        }
        std::string text = joinTimingList(list);
        for (char& c : text) {
            if (c == '\r' || c == '\n') {
                c = ' ';
            }
        }
        // The joined text stays the current timing text even if the save dialog is then cancelled.
        c_.timing.text = std::move(text);
        // Only a practice begun with Zeichen Start marks the text decodable; otherwise decodable
        // keeps its earlier value.
        if (c_.groupsPractice()) {
            c_.timing.decodable = true;
        }
    }
    FileDialogOptions options;
    options.filter = timingFileFilter();
    options.defaultSuffix = QStringLiteral("cw1");
    options.directory = QString::fromStdString((c_.programDirectory / "cw1").string());
    const std::optional<QString> chosen = c_.dialogs.saveFileName(c_.window, options);
    if (!chosen) {
        return;
    }
    const std::filesystem::path path = chosen->toStdString();
    // The tabs are re-enabled after a successful write and after a caught runtime_error alike.
    c_.tabs->setEnabled(false);
    try {
        writeTimingFile(path, c_.timing.text, c_.timing.decodable);
        showTimingFileName(path);
    } catch (const std::runtime_error& error) {
        // The recording stays as it was, to be saved elsewhere.
        c_.dialogs.information(c_.window, fileProblemText(error, FileProblem::CannotWrite, path,
                                                          texts().fileMessages));
    }
    c_.tabs->setEnabled(true);
}

void RecordingFlow::importTimingFile() {
    // Keyboard morse is switched off before the dialog and stays off even if the user cancels.
    c_.keyboardMorseBox->setChecked(false);
    FileDialogOptions options;
    options.filter = timingFileFilter();
    options.defaultSuffix = QStringLiteral("cw1");
    options.directory = QString::fromStdString((c_.programDirectory / "cw1").string());
    const std::optional<QString> chosen = c_.dialogs.openFileName(c_.window, options);
    if (!chosen) {
        return;
    }
    const std::filesystem::path path = chosen->toStdString();
    TimingFileContent content;
    try {
        // The file is read whole before anything changes, so on a read error the current timing
        // text, name and buttons are kept.
        content = readTimingFile(path);
    } catch (const std::runtime_error& error) {
        c_.dialogs.information(
            c_.window, fileProblemText(error, FileProblem::CannotRead, path, texts().fileMessages));
        return;
    }
    showTimingFileName(path);
    c_.timing.recordingPresent = true;
    c_.forgetLastStart();
    for (QPlainTextEdit* field : c_.practiceFields) {
        field->clear();
    }
    // A new timing text, as a recording's "Start" makes one: "Decodieren" then shows what
    // it holds alone, not under what an earlier one decoded to.
    c_.keying.decoderText->clear();
    // A file without a timing text keeps the previous text, while decodable always takes the
    // file's flag.
    if (content.timingText) {
        c_.timing.text = std::move(*content.timingText);
    }
    c_.timing.decodable = content.decodable;

    PlaybackControls& b = c_.playback;
    c_.keying.ButtonDecodieren->setEnabled(c_.timing.decodable);
    b.replayButton->setEnabled(true);
    {
        // The blocker stops the reset to the normal factor from running replaySpeedChanged, so the
        // label is refreshed by hand and the duration computed at that factor.
        const QSignalBlocker quiet(b.replaySpeedSlider);
        b.replaySpeedSlider->setValue(kNormalSpeedFactor);
    }
    b.refreshReplaySpeedLabel();
    showDuration(scaledDurationText(playedTotalMs(c_.timing.text), kNormalSpeedFactor));
    c_.unlockExportItems();
    const int tab = c_.currentTab();
    if (tab == kSettingsTab || tab == kPracticeTab || tab == kPlaybackTab) {
        // On "Abspielen" its entry steps load the new timing text for the playback.
        c_.selectTab(kPlaybackTab);
    }
}

void RecordingFlow::takeHeardTiming(const std::string& timingText,
                                    const std::filesystem::path& file) {
    showTimingFileName(file);
    c_.timing.recordingPresent = true;
    c_.forgetLastStart();
    c_.timing.text = timingText;
    c_.timing.decodable = true;
    PlaybackControls& b = c_.playback;
    // A replay that runs enables them when it ends.
    if (!replay_->playing()) {
        c_.keying.ButtonDecodieren->setEnabled(true);
        b.replayButton->setEnabled(true);
        const QSignalBlocker quiet(b.replaySpeedSlider);
        b.replaySpeedSlider->setValue(kNormalSpeedFactor);
    }
    b.refreshReplaySpeedLabel();
    showDuration(scaledDurationText(playedTotalMs(c_.timing.text), b.replaySpeedSlider->value()));
    c_.unlockExportItems();
}

void RecordingFlow::decode() {
    if (!c_.timing.decodable) {
        return;
    }
    KeyingControls& k = c_.keying;
    c_.playback.replayButton->setEnabled(true);
    // The focus is read before disabling, because disabling moves it on.
    const bool focused = k.ButtonDecodieren->hasFocus();
    k.ButtonDecodieren->setEnabled(false);
    k.PaintBoxGraph->hide();
    k.ScrollBarGraph->hide();
    k.decoderText->show();
    // The decoder gets the speed set beside the field; its result is lower-cased, converted from
    // CP1252 and appended, so each decode adds to the field's text.
    const std::string text =
        lowerCaseLetters(decodeTimingText(c_.timing.text, k.decoderSpeedUpDown->position()));
    k.decoderText->appendPlainText(fromCp1252(text));
    k.ButtonDecodieren->setEnabled(true);
    if (focused) {
        // Disabling moved the focus on down the chain; the Ctrl keys key from the button.
        k.ButtonDecodieren->setFocus();
    }
}

void RecordingFlow::replaySpeedChanged() {
    // The total of what the replay plays: the timing text first, as the replay takes it.
    long long total = 0;
    if (!c_.timing.text.empty()) {
        total = playedTotalMs(c_.timing.text);
    } else if (c_.morse2.sampleList().size() > 2) {
        total = c_.morse2.totalMs();
    } else {
        return;
    }
    c_.timing.duration =
        QString::fromStdString(scaledDurationText(total, c_.playback.replaySpeedSlider->value()));
    // The settings and practice tabs keep the field empty; the others show it on entry.
    const int tab = c_.currentTab();
    if (tab == kPlaybackTab || tab == kKeyingTab) {
        c_.status.set(1, c_.timing.duration);
    }
}

bool RecordingFlow::replayable() const {
    // A replay needs a timing text or at least 4 samples from the practice generator.
    return !c_.timing.text.empty() || c_.morse2.sampleList().size() >= 4;
}

void RecordingFlow::lockControls() {
    // lockControls is undone by unlockControls, which runs from the player's end hook, from
    // stopReplay, and when startReplay gets no sequence.
    c_.session.setInputEnabled(false);
    c_.exportItems.forbidAll();
    for (QAction* item :
         {c_.menu.hardness, c_.menu.displayDelay, c_.menu.keyingMode, c_.menu.importTimingFile}) {
        item->setEnabled(false);
    }
    c_.playback.replaySpeedSlider->setEnabled(false);
}

void RecordingFlow::unlockControls() {
    KeyingControls& k = c_.keying;
    PlaybackControls& b = c_.playback;
    const bool keyingTab = c_.currentTab() == kKeyingTab;
    c_.unlockExportItems();
    c_.keyboardMorseBox->setEnabled(true);
    // Replay and recording controls are enabled only on the keying tab; elsewhere tabEntered sets
    // the replay button on return.
    if (keyingTab) {
        b.replaySpeedSlider->setEnabled(true);
        b.replayButton->setEnabled(replayable());
        k.GroupBoxAufzeichnung->setEnabled(true);
        k.ButtonAufnahmeStart->setEnabled(true);
        k.ButtonDecodieren->setEnabled(c_.timing.decodable);
    }
    for (QAction* item :
         {c_.menu.hardness, c_.menu.displayDelay, c_.menu.keyingMode, c_.menu.importTimingFile}) {
        item->setEnabled(true);
    }
    if (keyingTab && (b.replayStopButton->hasFocus() || b.replayPauseButton->hasFocus())) {
        // Not down the focus chain into the keying template: the Ctrl keys key from here.
        if (b.replayButton->isEnabled()) {
            b.replayButton->setFocus();
        } else {
            k.focusKey();
        }
    }
    b.replayStopButton->setEnabled(false);
    b.replayPauseButton->setEnabled(false);
    // The keyer widgets come back only when the software keyer is on.
    if (k.CheckBoxSoftwareKeyer->isChecked()) {
        for (QWidget* widget : std::initializer_list<QWidget*>{
                 k.RadioGroupSpeicher, k.LabelSpeed, k.keyerSpeedField, k.keyerSpeedUpDown}) {
            widget->setEnabled(true);
        }
    }
    c_.session.setInputEnabled(true);
    if (!c_.keyboardMorseBox->isChecked()) {
        c_.status.progressBar()->setValue(0);
    }
    // The sampler is resumed only on the keying tab, matching the suspend in startReplay.
    if (keyingTab) {
        c_.session.resumeSampler();
    }
}

void RecordingFlow::startReplay() {
    KeyingControls& k = c_.keying;
    PlaybackControls& b = c_.playback;
    lockControls();
    c_.session.suspendSampler();
    // The factor is read before the slider is disabled; it also scales the sequence built below.
    const int factor = b.replaySpeedSlider->value();
    // An empty duration field is filled first, so the status line shows the length of what is
    // about to play.
    if (c_.status.text(1).isEmpty()) {
        replaySpeedChanged();
    }
    // Stop and pause first, and the focus onto stop: a disabled start button would hand the
    // focus down the chain into the keying template, where the Ctrl keys do not key.
    b.replayStopButton->setEnabled(true);
    b.replayPauseButton->setEnabled(true);
    handFocus(b.replayButton, b.replayStopButton);
    for (QWidget* control : std::initializer_list<QWidget*>{
             b.replayButton, k.ButtonAufnahmeStart, b.replaySpeedSlider, k.ButtonDecodieren}) {
        control->setEnabled(false);
    }
    // The timing text is replayed when there is one; otherwise the generator's timing and sample
    // lists are.
    std::optional<PlaybackSequence> sequence =
        !c_.timing.text.empty()
            ? replayFromTimingText(c_.timing.text, factor)
            : replayFromLists(c_.morse2.timingList(), c_.morse2.sampleList(), factor);
    // Without a sequence the controls are unlocked at once, so nothing stays locked.
    if (!sequence) {
        unlockControls();
        return;
    }
    c_.status.progressBar()->setRange(0, std::max(sequence->progressMaximum, 1));
    c_.status.progressBar()->setValue(0);
    replay_->start(std::move(*sequence));
}

void RecordingFlow::toggleReplayPause() {
    PlaybackControls& b = c_.playback;
    KeyingSession& session = c_.session;
    if (!replay_->playing()) {
        return;
    }
    // paused() is read before the toggle: pausing gives keying input and the sampler back and
    // disables Stop; resuming takes them again.
    const bool pausing = !replay_->paused();
    if (pausing) {
        b.replayStopButton->setEnabled(false);
        session.setInputEnabled(true);
        session.resumeSampler();
    } else {
        session.setInputEnabled(false);
        b.replayStopButton->setEnabled(true);
        session.suspendSampler();
    }
    replay_->togglePause();
}

void RecordingFlow::stopReplay() {
    // The controls are unlocked here at once, not left for the player's end hook.
    replay_->stop();
    unlockControls();
}

} // namespace dittaro
