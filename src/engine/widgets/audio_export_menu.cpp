// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/widgets/audio_export_menu.h"

#include "engine/sound_settings.h"
#include "engine/tmorse2.h"
#include "platform/dialogs/dialogs.h"
#include "platform/encoders/encoder_locator.h"
#include "platform/widgets/file_problem.h"
#include "platform/widgets/practice_texts.h"
#include "platform/widgets/qt_text.h"
#include "platform/widgets/status_line.h"

#include <QAction>
#include <QProgressBar>
#include <QWidget>

namespace dittaro {

// The first two menu items are always allowed, the MP3 and OGG ones only when their encoder was
// found; items_ asks exporter_, so exporter_ has to be declared before items_.
AudioExportMenu::AudioExportMenu(AudioExportMenuContext context)
    : c_(std::move(context)), form_(std::make_unique<ExportTagForm>(c_.window)),
      exporter_(c_.programDirectory, locateEncoders(c_.programDirectory), *this, *this, launcher_),
      items_(c_.items, {true, true, exporter_.available(AudioFormat::Mp3),
                        exporter_.available(AudioFormat::Ogg)}) {
    // Items 1 to 3 start the WAV, MP3 and OGG exports.
    const std::pair<QAction*, AudioFormat> audioItems[] = {{c_.items[1], AudioFormat::Wav},
                                                           {c_.items[2], AudioFormat::Mp3},
                                                           {c_.items[3], AudioFormat::Ogg}};
    for (const auto& [item, format] : audioItems) {
        connect(item, &QAction::triggered, this, [this, format = format] { run(format); });
    }
}

AudioExportMenu::~AudioExportMenu() = default;

// The language is read afresh for each export, and the audio file word is replaced only by a
// non-empty one, so an earlier word stays otherwise.
void AudioExportMenu::run(AudioFormat format) {
    language_ = c_.language();
    form_->setLanguage(language_);
    if (std::string word = c_.audioFileWord(); !word.empty()) {
        exporter_.setAudioFileWord(std::move(word));
    }
    // The pitch is loaded once, so the export keeps one pitch even if the setting changes during
    // it.
    ExportSound sound{c_.sound.pitch.load(), c_.sound.hardnessMs, c_.sound.overtones};
    const PracticeBand band = c_.practiceBand();
    sound.band = band.conditions;
    sound.bandSeed = band.seed;
    exporter_.run(format, c_.timingText, c_.morse2.timingList(), sound);
}

// Returns nullopt when the save dialog is cancelled; the filter text is converted from CP1252.
std::optional<std::filesystem::path> AudioExportMenu::askTarget(AudioFormat,
                                                                const SaveRequest& request) {
    FileDialogOptions options;
    options.filter = fromCp1252(request.filter);
    options.defaultSuffix = QString::fromStdString(request.defaultExtension);
    options.directory = QString::fromStdString(request.folder.string());
    const std::optional<QString> file = c_.dialogs.saveFileName(c_.window, options);
    if (!file) {
        return std::nullopt;
    }
    return std::filesystem::path(file->toStdString());
}

// While exporting, the window is locked and every item disabled; afterwards only the allowed items
// come back.
void AudioExportMenu::setExporting(bool exporting) {
    c_.lockWindow(exporting);
    if (exporting) {
        items_.disableAll();
    } else {
        items_.enableAllowed();
        QProgressBar* bar = c_.status.progressBar();
        // A range of at least 1 ends the busy state that a 0..0 range left, and the bar returns to
        // empty.
        bar->setRange(0, std::max(bar->maximum(), 1));
        bar->setValue(0);
    }
}

// A maximum of 0 keeps the bar busy while the encoder runs, with the window usable.
void AudioExportMenu::showProgress(int position, int maximum) {
    QProgressBar* bar = c_.status.progressBar();
    if (maximum == 0) {
        bar->setRange(0, 0);
        return;
    }
    bar->setRange(0, maximum);
    bar->setValue(position);
}

// Texts are read in the export's language; a write failure without a FileError is reported as
// CannotWrite on the file with its reason.
void AudioExportMenu::showProblem(const ExportProblem& problem) {
    const PracticeTexts texts = readPracticeTexts(c_.dataDatabase, language_);
    QString message;
    switch (problem.kind) {
    case ExportProblem::Kind::WriteFailed:
        message = fileProblemText(
            problem.error ? *problem.error
                          : FileError(FileProblem::CannotWrite, problem.file, problem.reason),
            texts.fileMessages);
        break;
    case ExportProblem::Kind::TooLong:
        message = texts.audioTooLong;
        break;
    case ExportProblem::Kind::EncoderFailed:
        // One pass for both names: either may hold "%2" itself.
        message = problem.encoderStarted
                      ? texts.encoderFailed.arg(shownName(problem.program), shownName(problem.file))
                      : texts.encoderProblem.arg(shownName(problem.program));
        // The encoder's own reason, if any, follows on a new line.
        if (!problem.reason.empty()) {
            message += QLatin1Char('\n') + QString::fromStdString(problem.reason);
        }
        break;
    }
    c_.dialogs.information(c_.window, message);
}

// Only the file's name, not its folder, goes into the message.
void AudioExportMenu::showWritten(const std::filesystem::path& file) {
    const PracticeTexts texts = readPracticeTexts(c_.dataDatabase, language_);
    c_.dialogs.information(c_.window, texts.audioWritten.arg(shownName(file.filename())));
}

// The same form is reused for each export, filled with the shown fields; anything but Accepted
// returns nullopt.
std::optional<TagFields> AudioExportMenu::ask(const TagFields& shown) {
    form_->showFields(shown);
    if (c_.dialogs.exec(*form_) != QDialog::Accepted) {
        return std::nullopt;
    }
    return form_->fields();
}

} // namespace dittaro
