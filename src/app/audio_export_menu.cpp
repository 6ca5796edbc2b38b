// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/audio_export_menu.h"

#include "app/main_menu.h"
#include "app/main_window_parts.h"
#include "app/practice_texts.h"
#include "app/shell_state.h"
#include "app/status_bar.h"
#include "platform/dialogs/dialogs.h"
#include "platform/encoders/encoder_locator.h"
#include "platform/widgets/file_problem.h"
#include "platform/widgets/qt_text.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QProgressBar>
#include <QTabBar>

namespace dittaro {

// This object serves the exporter as both its view and its tag dialog. exporter_ is declared after
// form_ and launcher_, so both already exist when the exporter takes them. The encoders are looked
// up in the program directory.
AudioExportMenu::AudioExportMenu(const ProgramPaths& paths, Dialogs& dialogs,
                                 MainWindowParts& parts, ShellState& state)
    : dataDatabase_(paths.dataDatabase()), dialogs_(dialogs), parts_(parts), state_(state),
      form_(std::make_unique<TForm3>(parts.window)),
      exporter_(paths.directory(), locateEncoders(paths.directory()), *this, *this, launcher_) {}

// An empty word leaves the exporter's current audio-file word in place; the language is always
// taken.
void AudioExportMenu::setLanguage(int language, std::string audioFileWord) {
    language_ = language;
    form_->setLanguage(language);
    if (!audioFileWord.empty()) {
        exporter_.setAudioFileWord(std::move(audioFileWord));
    }
}

ExportResult AudioExportMenu::run(AudioFormat format, std::string& timingText,
                                  const std::vector<std::string>& timingList,
                                  const ExportSound& sound) {
    return exporter_.run(format, timingText, timingList, sound);
}

// The format is not used here; the request alone decides the filter, suffix and folder. A
// cancelled dialog gives nullopt, which the exporter receives as no target.
std::optional<std::filesystem::path> AudioExportMenu::askTarget(AudioFormat,
                                                                const SaveRequest& request) {
    FileDialogOptions options;
    options.filter = fromCp1252(request.filter);
    options.defaultSuffix = QString::fromStdString(request.defaultExtension);
    options.directory = QString::fromStdString(request.folder.string());
    const std::optional<QString> file = dialogs_.saveFileName(parts_.window, options);
    if (!file) {
        return std::nullopt;
    }
    return std::filesystem::path(file->toStdString());
}

// While exporting, the tabs, the keying-hardness menu, the timing import and every export item are
// disabled. Afterwards each export item is re-enabled only if state_.exportEnabled allows it. The
// progress bar is reset only at the end.
void AudioExportMenu::setExporting(bool exporting) {
    const MainMenu& m = *parts_.menu;
    parts_.tabs->setEnabled(!exporting);
    m.HaerteDerTastung->menuAction()->setEnabled(!exporting);
    m.ImportTimingdatei->setEnabled(!exporting);
    const auto items = m.exportItems();
    for (std::size_t i = 0; i < items.size(); ++i) {
        items[i]->setEnabled(!exporting && state_.exportEnabled[i]);
    }
    if (!exporting) {
        parts_.status->progressBar()->setValue(0);
    }
}

void AudioExportMenu::showProgress(int position, int maximum) {
    QProgressBar* bar = parts_.status->progressBar();
    // Clamped to at least 1: a maximum of 0 would give Qt's 0..0 range, which a progress bar draws
    // as a busy indicator rather than a position.
    bar->setMaximum(std::max(maximum, 1));
    bar->setValue(position);
}

void AudioExportMenu::showProblem(const ExportProblem& problem) {
    // The texts are read per problem in the language last set. Only a write failure and an encoder
    // failure name the file and its reason.
    const PracticeTexts texts = readPracticeTexts(dataDatabase_, language_);
    QString message;
    switch (problem.kind) {
    case ExportProblem::Kind::WriteFailed:
        message = fileProblemText(texts.writeProblem, problem.file, problem.reason);
        break;
    case ExportProblem::Kind::TooLong:
        message = texts.audioTooLong;
        break;
    case ExportProblem::Kind::EncoderFailed:
        message = fileProblemText(texts.encoderProblem, problem.file, problem.reason);
        break;
    }
    dialogs_.information(parts_.window, message);
}

std::optional<TagFields> AudioExportMenu::ask(const TagFields& shown) {
    form_->showFields(shown);
    // Anything other than Accepted, including closing the form, cancels the tags with nullopt.
    if (dialogs_.exec(*form_) != QDialog::Accepted) {
        return std::nullopt;
    }
    return form_->fields();
}

} // namespace dittaro
