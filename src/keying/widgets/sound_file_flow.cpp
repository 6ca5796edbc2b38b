// SPDX-License-Identifier: GPL-3.0-or-later
#include "keying/widgets/sound_file_flow.h"

#include "keying/widgets/keying_controls.h"
#include "keying/widgets/sound_input_texts.h"
#include "keying/widgets/timing_graph_view.h"
#include "platform/dialogs/dialogs.h"
#include "platform/widgets/file_problem.h"
#include "platform/widgets/qt_text.h"
#include "platform/widgets/status_line.h"
#include "platform/widgets/window_tabs.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <cmath>

namespace dittaro {
namespace {

// The progress bar counts in tenths of a percent.
constexpr int kProgressSteps = 1000;

} // namespace

SoundFileFlow::SoundFileFlow(SoundFileFlowContext context)
    : c_(std::move(context)), field_(c_.keying.decoderText) {
    c_.cancelButton->hide();
    connect(c_.decodeItem, &QAction::triggered, this, [this] { chooseAndDecode(); });
    connect(c_.cancelButton, &QPushButton::clicked, this, [this] { cancel(); });
}

SoundFileFlow::~SoundFileFlow() {
    // The worker's last posts are dropped with the queue.
    job_.reset();
}

void SoundFileFlow::chooseAndDecode() {
    // A running decode blocks a new choice of file; the dialog offers wav, mp3 and ogg files, then
    // all files.
    if (decoding()) {
        return;
    }
    const SoundFileTexts texts = readSoundFileTexts(c_.dataDatabase, c_.language());
    FileDialogOptions options;
    options.filter = texts.soundFiles + QStringLiteral(" (*.wav *.mp3 *.ogg)|*.wav;*.mp3;*.ogg|") +
                     texts.allFiles + QStringLiteral(" (*.*)|*.*");
    options.directory = QString::fromStdString((c_.programDirectory / "wav").string());
    const std::optional<QString> chosen = c_.dialogs.openFileName(c_.window, options);
    if (chosen) {
        decode(chosen->toStdString());
    }
}

void SoundFileFlow::decode(const std::filesystem::path& file) {
    if (decoding()) {
        return;
    }
    // The keying tab is selected and a running recording stopped before decoding;
    // decodingFile(true) is set back to false only in finished.
    if (c_.currentTab() != kKeyingTab) {
        c_.selectTab(kKeyingTab);
    }
    if (c_.recording()) {
        c_.stopRecording();
    }
    c_.decodingFile(true);
    file_ = file;
    KeyingControls& k = c_.keying;
    // The text takes the graph's place, as after "Decodieren".
    k.PaintBoxGraph->hide();
    k.ScrollBarGraph->hide();
    k.decoderText->show();
    field_.startLine();
    c_.status.set(2, QString::fromStdString(file.filename().string()));
    QProgressBar* bar = c_.status.progressBar();
    bar->setRange(0, kProgressSteps);
    bar->setValue(0);
    c_.decodeItem->setEnabled(false);
    c_.cancelButton->show();
    // The job's hooks may run on its own thread; each posts a copy of its data to guiThread_, so
    // showProgress and finished touch widgets only on the user-interface thread.
    job_ = std::make_unique<SoundFileJob>(
        file, c_.programDirectory,
        SoundFileJob::Hooks{
            [this](const HeardEdit& text, std::optional<double> progress) {
                guiThread_.post([this, text, progress] { showProgress(text, progress); });
            },
            [this](const SoundFileEnd& end) { guiThread_.post([this, end] { finished(end); }); }});
}

void SoundFileFlow::cancel() {
    // Cancel only asks the job to stop; the controls are reset when finished runs.
    if (job_) {
        job_->cancel();
    }
}

void SoundFileFlow::showProgress(const HeardEdit& text, std::optional<double> progress) {
    if (!text.empty()) {
        field_.apply(text);
    }
    QProgressBar* bar = c_.status.progressBar();
    if (progress) {
        bar->setRange(0, kProgressSteps);
        // The progress is a fraction scaled to tenths of a percent: 0.4567 gives 457 of 1000.
        bar->setValue(static_cast<int>(std::lround(*progress * kProgressSteps)));
    } else {
        // A file of unknown size: the bar only shows that work goes on.
        bar->setRange(0, 0);
    }
}

void SoundFileFlow::finished(const SoundFileEnd& end) {
    // The job is dropped first; the bar is set back to 0..100 at 0, ending a busy display.
    job_.reset();
    c_.cancelButton->hide();
    c_.decodeItem->setEnabled(true);
    QProgressBar* bar = c_.status.progressBar();
    bar->setRange(0, 100);
    bar->setValue(0);
    c_.decodingFile(false);
    switch (end.kind) {
    case SoundFileEnd::Kind::Done:
        // Nothing heard brings up a dialog naming the file, and the current timing stays as it
        // was.
        if (!end.heard) {
            const SoundFileTexts texts = readSoundFileTexts(c_.dataDatabase, c_.language());
            c_.dialogs.information(c_.window,
                                   texts.nothingHeard.arg(QString::fromStdString(file_.string())));
        } else if (!c_.recording()) {
            // A recording started meanwhile keeps what it records.
            if (end.wpm) {
                c_.speedHeard(*end.wpm);
            }
            c_.heardTiming(end.timingText, file_);
        }
        break;
    case SoundFileEnd::Kind::Cancelled:
        break;
    case SoundFileEnd::Kind::Failed:
        // A failure clears the file name that decode put in status field 2.
        c_.status.clear(2, 2);
        c_.dialogs.information(c_.window, problemText(*end.error));
        break;
    }
}

QString SoundFileFlow::problemText(const AudioFileError& error) const {
    const SoundFileTexts texts = readSoundFileTexts(c_.dataDatabase, c_.language());
    const QString file = QString::fromStdString(error.file.string());
    switch (error.kind) {
    case AudioFileError::Kind::Unreadable:
        return fileProblemText(
            fromCp1252(
                texts.fileMessages.sentences[static_cast<std::size_t>(FileProblem::CannotRead)]),
            error.file, error.detail);
    case AudioFileError::Kind::NotSound:
        return texts.notSound.arg(file);
    case AudioFileError::Kind::Unsupported:
        return fileProblemText(texts.unsupported, error.file, error.detail);
    case AudioFileError::Kind::DecoderMissing:
        return texts.decoderMissing.arg(file, QString::fromStdString(error.program));
    case AudioFileError::Kind::DecoderFailed:
        return texts.decoderFailed.arg(file, QString::fromStdString(error.program));
    }
    // A kind not listed above gives only the file name.
    return file;
}

} // namespace dittaro
