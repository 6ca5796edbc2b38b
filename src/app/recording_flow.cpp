// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/recording_flow.h"

#include "app/keying_practice.h"
#include "app/listening_practice.h"
#include "app/main_menu.h"
#include "app/status_bar.h"
#include "app/tab_entry.h"
#include "engine/element_sequence.h"
#include "engine/playback_sequence.h"
#include "engine/sound_settings.h"
#include "engine/tmorse2.h"
#include "engine/widgets/export_items.h"
#include "engine/widgets/playback_controls.h"
#include "keying/timing_decoder.h"
#include "keying/timing_file.h"
#include "keying/widgets/keyboard_morse_controls.h"
#include "keying/widgets/keying_controls.h"
#include "keying/widgets/timing_graph_view.h"
#include "material/widgets/practice_controls.h"
#include "platform/dialogs/dialogs.h"
#include "platform/widgets/digit_edit.h"
#include "platform/widgets/file_problem.h"
#include "platform/widgets/qt_text.h"
#include "platform/widgets/up_down.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTabBar>
#include <stdexcept>

namespace dittaro {
namespace {

// The recording ends with this pause; the duration shown leaves it out.
constexpr int kTrailingPauseMs = 200;
// The value that an import puts on TrackBar4 and passes to scaledDurationText as the speed factor.
constexpr int kNormalSpeedFactor = 10;

} // namespace

RecordingFlow::RecordingFlow(RecordingFlowContext context) : c_(std::move(context)) {
    // The player receives hooks that drive the RTS line, unlock the controls at its end and move
    // the progress bar. Its last argument queues updates through guiThread_ onto the
    // user-interface thread.
    replay_ = std::make_unique<ReplayPlayer>(
        c_.audio, timers_, c_.sound,
        ReplayHooks{[this](bool high) { c_.keying.setRts(high); }, [this] { unlockControls(); },
                    [this](int value, int maximum) {
                        QProgressBar* bar = c_.parts.status->progressBar();
                        // The maximum is raised to at least 1, so a maximum of 0 still gives the
                        // range 0..1.
                        bar->setRange(0, std::max(maximum, 1));
                        bar->setValue(value);
                    }},
        [this](std::function<void()> update) { guiThread_.post(std::move(update)); });
    connectControls();
    const KeyingControls& k = *c_.parts.keying;
    const PlaybackControls& b = *c_.parts.playback;
    // At the start there is nothing to replay or decode, so those buttons begin disabled. Only the
    // timing-file import is offered.
    for (QWidget* control : std::initializer_list<QWidget*>{b.BitBtn3, b.BitBtn4, b.BitBtn5}) {
        control->setEnabled(false);
    }
    k.ButtonAufnahmeStop->setEnabled(false);
    k.ButtonDecodieren->setEnabled(false);
    c_.parts.menu->ImportTimingdatei->setEnabled(true);
}

RecordingFlow::~RecordingFlow() = default;

void RecordingFlow::connectControls() {
    KeyingControls& k = *c_.parts.keying;
    PlaybackControls& b = *c_.parts.playback;
    MainMenu& m = *c_.parts.menu;
    connect(k.ButtonAufnahmeStart, &QPushButton::clicked, this, [this] { startRecording(); });
    connect(k.ButtonAufnahmeStop, &QPushButton::clicked, this, [this] { stopRecording(); });
    connect(k.ButtonDecodieren, &QPushButton::clicked, this, [this] { decode(); });
    connect(m.ExportTimingdatei, &QAction::triggered, this, [this] { exportTimingFile(); });
    connect(m.ImportTimingdatei, &QAction::triggered, this, [this] { importTimingFile(); });
    connect(b.BitBtn3, &QPushButton::clicked, this, [this] { startReplay(); });
    connect(b.BitBtn4, &QPushButton::clicked, this, [this] { stopReplay(); });
    connect(b.BitBtn5, &QPushButton::clicked, this, [this] { toggleReplayPause(); });
    connect(b.TrackBar4, &QSlider::valueChanged, this, [this] { replaySpeedChanged(); });
}

void RecordingFlow::tabEntered(int tab) {
    // The stop button is enabled exactly while a recording runs, so it serves as the test. A
    // replay is paused only if it is playing and not already paused.
    if (tab != kKeyingTab) {
        if (c_.parts.keying->ButtonAufnahmeStop->isEnabled()) {
            stopRecording();
        }
        if (replay_->playing() && !replay_->paused()) {
            toggleReplayPause();
        }
        return;
    }
    const PlaybackControls& b = *c_.parts.playback;
    // Replay is offered when the timing text has more than 10 characters or morse2 holds at least
    // 3 samples, and never during an active exam. While a replay plays, the button is left as
    // startReplay set it.
    const bool offered = c_.state.timingText.size() > 10 || c_.morse2.sampleList().size() >= 3;
    if (!replay_->playing()) {
        b.BitBtn3->setEnabled(offered && !c_.state.exam.active());
    }
}

void RecordingFlow::showDuration(const std::string& duration) {
    // The duration is kept in state as well as shown, so it can be shown again later.
    c_.state.timingDuration = QString::fromStdString(duration);
    c_.parts.status->set(1, c_.state.timingDuration);
}

void RecordingFlow::startRecording() {
    KeyingControls& k = *c_.parts.keying;
    const PlaybackControls& b = *c_.parts.playback;
    MainMenu& m = *c_.parts.menu;
    KeyingSession& session = c_.keying.session();
    // Every replay and decode control is disabled and exports are forbidden, leaving Stop as the
    // only way out. The timing text is cleared and decodable is reset so that nothing from the
    // earlier recording is exported, replayed or decoded.
    session.startRecording();
    c_.state.timingFileName.clear();
    c_.state.timingDuration.clear();
    c_.parts.status->clear(1, 2);
    for (QWidget* control : std::initializer_list<QWidget*>{
             b.BitBtn3, b.BitBtn4, k.ButtonAufnahmeStart, k.ButtonDecodieren}) {
        control->setEnabled(false);
    }
    m.ImportTimingdatei->setEnabled(false);
    c_.exportItems.forbidAll();
    k.ButtonAufnahmeStop->setEnabled(true);
    c_.state.decodable = false;
    c_.state.timingText.clear();
    // Only keying mode 3 clears and repaints the graph.
    if (m.keyingMode() == 3) {
        c_.keying.clearGraph();
        k.PaintBoxGraph->update();
    }
    k.Memo5->clear();
}

void RecordingFlow::stopRecording() {
    KeyingControls& k = *c_.parts.keying;
    const std::string recorded = c_.keying.session().stopRecording();
    k.ButtonAufnahmeStop->setEnabled(false);
    k.ButtonAufnahmeStart->setEnabled(true);
    // An empty recording only restores Start and Stop. The timing text and decodable stay cleared,
    // as startRecording left them.
    if (recorded.empty()) {
        return;
    }
    // The recording, not the practice before it, is what "Abspielen" plays from now on.
    c_.state.lastStart = StartButton::None;
    c_.state.recordingPresent = true;
    c_.parts.playback->BitBtn3->setEnabled(true);
    c_.state.decodable = true;
    k.ButtonDecodieren->setEnabled(true);
    // The shown duration leaves out the trailing pause and is scaled by the slider. For example, a
    // played total of 5200 ms passes 5000 to scaledDurationText.
    showDuration(scaledDurationText(playedTotalMs(recorded) - kTrailingPauseMs,
                                    c_.parts.playback->TrackBar4->value()));
    c_.state.timingText = recorded;
    c_.parts.menu->ImportTimingdatei->setEnabled(true);
    c_.listening.unlockExportItems();
}

PracticeTexts RecordingFlow::texts() const {
    // The texts are read from the database on each call, in the language currently set.
    return readPracticeTexts(c_.paths.dataDatabase(), c_.state.settings.voreinstellungen.Sprache);
}

QString RecordingFlow::timingFileFilter() const {
    // The filter uses the import item's own text. An item text "Timingdatei (*.cw1)" gives
    // "Timingdatei (*.cw1)|*.cw1".
    return c_.parts.menu->ImportTimingdatei->text() + QStringLiteral("|*.cw1");
}

void RecordingFlow::showTimingFileName(const std::filesystem::path& path) {
    c_.state.timingFileName = QString::fromStdString(path.filename().string());
    c_.parts.status->set(2, c_.state.timingFileName);
}

void RecordingFlow::exportTimingFile() {
    // Without a recording, the text is built from morse2's timing list, and fewer than 3 entries
    // export nothing. Line breaks become spaces so the file gets a single line. The built text
    // stays in state even if the dialog is cancelled.
    if (c_.state.timingText.empty()) {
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
        c_.state.timingText = std::move(text);
        // Only a practice started with the "Zeichen" button marks the built text as decodable.
        if (c_.state.lastStart == StartButton::Zeichen) {
            c_.state.decodable = true;
        }
    }
    FileDialogOptions options;
    options.filter = timingFileFilter();
    options.defaultSuffix = QStringLiteral("cw1");
    options.directory = QString::fromStdString((c_.paths.directory() / "cw1").string());
    const std::optional<QString> chosen = c_.dialogs.saveFileName(c_.parts.window, options);
    if (!chosen) {
        return;
    }
    const std::filesystem::path path = chosen->toStdString();
    // The tabs are disabled during the write. They are enabled again both after success and after
    // a caught write failure.
    c_.parts.tabs->setEnabled(false);
    try {
        writeTimingFile(path, c_.state.timingText, c_.state.decodable);
        showTimingFileName(path);
    } catch (const std::runtime_error& error) {
        // The recording stays as it was, to be saved elsewhere.
        c_.dialogs.information(c_.parts.window, fileProblemText(error, FileProblem::CannotWrite,
                                                                path, texts().fileMessages));
    }
    c_.parts.tabs->setEnabled(true);
}

void RecordingFlow::importTimingFile() {
    // Keyboard morsing is switched off before the dialog opens, whether or not a file is then
    // chosen.
    c_.parts.keyboard->CheckBoxTastaturmorsen->setChecked(false);
    FileDialogOptions options;
    options.filter = timingFileFilter();
    options.defaultSuffix = QStringLiteral("cw1");
    options.directory = QString::fromStdString((c_.paths.directory() / "cw1").string());
    const std::optional<QString> chosen = c_.dialogs.openFileName(c_.parts.window, options);
    if (!chosen) {
        return;
    }
    const std::filesystem::path path = chosen->toStdString();
    TimingFileContent content;
    try {
        content = readTimingFile(path);
    } catch (const std::runtime_error& error) {
        c_.dialogs.information(c_.parts.window, fileProblemText(error, FileProblem::CannotRead,
                                                                path, texts().fileMessages));
        // A read failure shows a message and leaves all state unchanged.
        return;
    }
    showTimingFileName(path);
    c_.state.recordingPresent = true;
    c_.state.lastStart = StartButton::None;
    PracticeControls& p = *c_.parts.practice;
    for (QPlainTextEdit* field : {p.Memo1, p.Memo2, p.Memo8}) {
        field->clear();
    }
    // A file without timing text keeps the previous timing text, but decodable always comes from
    // the file.
    if (content.timingText) {
        c_.state.timingText = std::move(*content.timingText);
    }
    c_.state.decodable = content.decodable;

    PlaybackControls& b = *c_.parts.playback;
    c_.parts.keying->ButtonDecodieren->setEnabled(c_.state.decodable);
    b.BitBtn3->setEnabled(true);
    {
        // The signals are blocked so that replaySpeedChanged does not run on the old timing text.
        // The label is refreshed and the duration is computed from the new text right after.
        const QSignalBlocker quiet(b.TrackBar4);
        b.TrackBar4->setValue(kNormalSpeedFactor);
    }
    b.refreshReplaySpeedLabel();
    showDuration(scaledDurationText(playedTotalMs(c_.state.timingText), kNormalSpeedFactor));
    c_.listening.unlockExportItems();
    const int tab = c_.parts.tabs->currentIndex();
    // On the keying tab the import stays there. From the other three tabs it moves to playback.
    if (tab == kSettingsTab || tab == kPracticeTab || tab == kPlaybackTab) {
        // On "Abspielen" its entry steps load the new timing text for the playback.
        c_.selectTab(kPlaybackTab);
    }
}

void RecordingFlow::decode() {
    // Nothing happens unless the current timing text is marked decodable.
    if (!c_.state.decodable) {
        return;
    }
    KeyingControls& k = *c_.parts.keying;
    c_.parts.playback->BitBtn3->setEnabled(true);
    k.ButtonDecodieren->setEnabled(false);
    // The graph and its scroll bar are hidden so that Memo5 can take their place. The decoded text
    // is appended, not replaced, with the UpDown5 position passed to the decoder.
    k.PaintBoxGraph->hide();
    k.ScrollBarGraph->hide();
    k.Memo5->show();
    const std::string text =
        lowerCaseLetters(decodeTimingText(c_.state.timingText, k.UpDown5->position()));
    k.Memo5->appendPlainText(fromCp1252(text));
    k.ButtonDecodieren->setEnabled(true);
}

void RecordingFlow::replaySpeedChanged() {
    // The total of what the replay plays: the timing text first, as the replay takes it.
    long long total = 0;
    // More than 2 samples, so at least 3. Without either source, the stored duration and the
    // status field stay as they are.
    if (!c_.state.timingText.empty()) {
        total = playedTotalMs(c_.state.timingText);
    } else if (c_.morse2.sampleList().size() > 2) {
        total = c_.morse2.totalMs();
    } else {
        return;
    }
    c_.state.timingDuration =
        QString::fromStdString(scaledDurationText(total, c_.parts.playback->TrackBar4->value()));
    // The settings and practice tabs keep the field empty; the others show it on entry.
    const int tab = c_.parts.tabs->currentIndex();
    // The status field is written only on the playback and keying tabs.
    if (tab == kPlaybackTab || tab == kKeyingTab) {
        c_.parts.status->set(1, c_.state.timingDuration);
    }
}

bool RecordingFlow::replayable() const {
    // Replay needs a timing text or at least 4 samples in morse2.
    return !c_.state.timingText.empty() || c_.morse2.sampleList().size() >= 4;
}

void RecordingFlow::lockControls() {
    MainMenu& m = *c_.parts.menu;
    // Keying input, exports, the hardness, delay and screen-key menus, the timing import and the
    // speed slider are all shut while a replay runs. unlockControls opens them again.
    c_.keying.session().setInputEnabled(false);
    c_.exportItems.forbidAll();
    for (QAction* item : {m.HaerteDerTastung->menuAction(), m.Verzoegerung->menuAction(),
                          m.BildschirmTasten->menuAction(), m.ImportTimingdatei}) {
        item->setEnabled(false);
    }
    c_.parts.playback->TrackBar4->setEnabled(false);
}

// Runs on Stop, when no sequence can be built, and through the player's end hook.
void RecordingFlow::unlockControls() {
    MainMenu& m = *c_.parts.menu;
    KeyingControls& k = *c_.parts.keying;
    PlaybackControls& b = *c_.parts.playback;
    const bool keyingTab = c_.parts.tabs->currentIndex() == kKeyingTab;
    c_.listening.unlockExportItems();
    c_.parts.keyboard->CheckBoxTastaturmorsen->setEnabled(true);
    // The slider, replay, recording and decode controls are enabled again only on the keying tab.
    // The menus are enabled on every tab.
    if (keyingTab) {
        b.TrackBar4->setEnabled(true);
        b.BitBtn3->setEnabled(replayable());
        k.GroupBoxAufzeichnung->setEnabled(true);
        k.ButtonAufnahmeStart->setEnabled(true);
        k.ButtonDecodieren->setEnabled(c_.state.decodable);
    }
    for (QAction* item : {m.HaerteDerTastung->menuAction(), m.Verzoegerung->menuAction(),
                          m.BildschirmTasten->menuAction(), m.ImportTimingdatei}) {
        item->setEnabled(true);
    }
    b.BitBtn4->setEnabled(false);
    b.BitBtn5->setEnabled(false);
    // The keyer's own widgets are enabled only when the software keyer is chosen.
    if (k.CheckBoxSoftwareKeyer->isChecked()) {
        for (QWidget* widget : std::initializer_list<QWidget*>{k.RadioGroupSpeicher, k.LabelSpeed,
                                                               k.Edit11, k.UpDown9}) {
            widget->setEnabled(true);
        }
    }
    c_.keying.session().setInputEnabled(true);
    // The progress bar is reset unless keyboard morsing is on.
    if (!c_.parts.keyboard->CheckBoxTastaturmorsen->isChecked()) {
        c_.parts.status->progressBar()->setValue(0);
    }
    // The sampler resumes only on the keying tab.
    if (keyingTab) {
        c_.keying.session().resumeSampler();
    }
}

void RecordingFlow::startReplay() {
    KeyingControls& k = *c_.parts.keying;
    PlaybackControls& b = *c_.parts.playback;
    lockControls();
    c_.keying.session().suspendSampler();
    // The factor is read before the slider is disabled. A duration field that is still empty is
    // filled first by replaySpeedChanged.
    const int factor = b.TrackBar4->value();
    if (c_.parts.status->text(1).isEmpty()) {
        replaySpeedChanged();
    }
    for (QWidget* control : std::initializer_list<QWidget*>{b.BitBtn3, k.ButtonAufnahmeStart,
                                                            b.TrackBar4, k.ButtonDecodieren}) {
        control->setEnabled(false);
    }
    b.BitBtn4->setEnabled(true);
    b.BitBtn5->setEnabled(true);
    // The timing text takes precedence over morse2's lists, as it does in replaySpeedChanged.
    std::optional<PlaybackSequence> sequence =
        !c_.state.timingText.empty()
            ? replayFromTimingText(c_.state.timingText, factor)
            : replayFromLists(c_.morse2.timingList(), c_.morse2.sampleList(), factor);
    // When no sequence can be built, everything that was locked is unlocked again.
    if (!sequence) {
        unlockControls();
        return;
    }
    c_.parts.status->progressBar()->setRange(0, std::max(sequence->progressMaximum, 1));
    c_.parts.status->progressBar()->setValue(0);
    replay_->start(std::move(*sequence));
}

void RecordingFlow::toggleReplayPause() {
    PlaybackControls& b = *c_.parts.playback;
    KeyingSession& session = c_.keying.session();
    if (!replay_->playing()) {
        return;
    }
    const bool pausing = !replay_->paused();
    // Pausing gives keying input and the sampler back and disables Stop. Resuming takes them away
    // again and re-enables Stop. The widgets are changed before the player toggles.
    if (pausing) {
        b.BitBtn4->setEnabled(false);
        session.setInputEnabled(true);
        session.resumeSampler();
    } else {
        session.setInputEnabled(false);
        b.BitBtn4->setEnabled(true);
        session.suspendSampler();
    }
    replay_->togglePause();
}

void RecordingFlow::stopReplay() {
    // The player is stopped first, then the controls are unlocked here directly.
    replay_->stop();
    unlockControls();
}

} // namespace dittaro
