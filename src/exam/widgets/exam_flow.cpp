// SPDX-License-Identifier: GPL-3.0-or-later
#include "exam/widgets/exam_flow.h"

#include "common/file_messages.h"
#include "common/sqlite_database.h"
#include "exam/widgets/exam_controls.h"
#include "exam/widgets/personal_data_dialog.h"
#include "platform/dialogs/dialogs.h"
#include "platform/widgets/file_problem.h"
#include "platform/widgets/qt_text.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>

namespace dittaro {
namespace {

// texte_06: column 15 names a text file in the save dialog's filter, columns 21 to 24 are
// the labels and the caption of the personal-data dialog, 25 and 26 the messages of a
// cancelled and a saved exam.
constexpr int kTextFileWord = 15;
constexpr int kFirstNameLabel = 21;
constexpr int kLastNameLabel = 22;
constexpr int kCallSignLabel = 23;
constexpr int kPersonalDataCaption = 24;
constexpr int kCancelledMessage = 25;
constexpr int kSavedMessage = 26;

// Only a system decimal point of exactly "," gives ','; every other locale writes '.'.
char decimalSeparator() {
    const QString point = QLocale::system().decimalPoint();
    return point == QStringLiteral(",") ? ',' : '.';
}

// Carries out the save steps that need the main window: asking for personal data and a file,
// reading the two text fields, locking the tabs and writing. It is handed to c_.run.save, which
// calls these steps.
class WindowSaveSteps : public ExamSaveSteps {
public:
    WindowSaveSteps(const ExamFlowContext& c, PersonalDataDialog& dialog)
        : c_(c), dialog_(dialog) {}

    PersonalData confirmPersonalData() override {
        const auto text = [this](int column) {
            return fromCp1252(c_.interfaceText("texte_06", column));
        };
        dialog_.setTexts(text(kPersonalDataCaption), text(kFirstNameLabel), text(kLastNameLabel),
                         text(kCallSignLabel));
        // The dialog is prefilled with c_.personalData(), and whatever is confirmed is stored
        // back, so the next save starts from it.
        dialog_.setValues(c_.personalData());
        // The dialog's result code is not looked at: however the dialog is closed, its values are
        // taken.
        c_.dialogs.exec(dialog_);
        const PersonalData confirmed = dialog_.values();
        c_.storePersonalData(confirmed);
        return confirmed;
    }
    int speedBpm() override { return c_.speedBpm(); }
    std::string examText() override { return toCp1252(c_.textField->toPlainText()); }
    std::string typedText() override { return toCp1252(c_.answerField->toPlainText()); }

    std::optional<std::filesystem::path> chooseFile() override {
        // Cleared first so that a cancelled dialog does not leave the path of an earlier save
        // behind.
        chosen_.reset();
        FileDialogOptions options;
        options.filter = fromCp1252(c_.interfaceText("texte_06", kTextFileWord)) +
                         QStringLiteral(" (*.txt)|*.txt");
        options.defaultSuffix = QStringLiteral("txt");
        // Paths pass between std::filesystem and QString through QFile's local file-name encoding,
        // in both directions.
        options.directory = QFile::decodeName(QByteArray::fromStdString(c_.resultFolder.string()));
        const std::optional<QString> file = c_.dialogs.saveFileName(c_.window, options);
        if (!file) {
            return std::nullopt;
        }
        chosen_ = std::filesystem::path(QFile::encodeName(*file).toStdString());
        return chosen_;
    }
    void lockTabs(bool locked) override { c_.tabs->setEnabled(!locked); }
    void writeFile(const std::filesystem::path& path, const ResultLines& lines) override {
        writeResultFile(path, lines);
    }
    // Shows the error as a cannot-write message, built from the file message texts of the
    // interface.
    void showWriteError(const std::filesystem::path& path,
                        const std::runtime_error& error) override {
        const FileMessageTexts texts = fileMessages(c_.interfaceText);
        c_.dialogs.information(c_.window,
                               fileProblemText(error, FileProblem::CannotWrite, path, texts));
    }

    // The file of the last save dialog confirmed.
    const std::optional<std::filesystem::path>& chosen() const { return chosen_; }

private:
    // Both refer to members of the ExamFlow that creates these steps for the length of one save.
    const ExamFlowContext& c_;
    PersonalDataDialog& dialog_;
    std::optional<std::filesystem::path> chosen_;
};

} // namespace

// The dialog is created once, with the main window as its Qt parent, and is reused for every save.
ExamFlow::ExamFlow(ExamFlowContext context)
    : c_(std::move(context)), personalDialog_(new PersonalDataDialog(c_.window)) {
    // Every way of cancelling ends here, the other tabs and "Wörter/Gruppen anzeigen" too.
    c_.run.onCancelled = [this] { cancelled(); };
    connect(c_.play, &QAbstractButton::clicked, this, [this] { c_.run.playPressed(); });
    // Pause and stop act alike: both cancel the exam through c_.run, whose onCancelled then calls
    // cancelled().
    for (QAbstractButton* button : {c_.pause, c_.stop}) {
        connect(button, &QAbstractButton::clicked, this, [this] { c_.run.cancel(); });
    }
    connect(c_.controls.examSaveButton, &QPushButton::clicked, this, [this] { save(); });
}

std::optional<ExamText> ExamFlow::compose(int speedBpm) {
    try {
        // nullopt means no text could be made, and the error has already been shown.
        return generateExamText(examSpeedClass(speedBpm), c_.language(), c_.dataDatabase);
    } catch (const SqliteError& error) {
        // SQLite names the umlaut tables in their Windows-1252 bytes.
        const std::string message = error.what();
        // A message in valid UTF-8 is shown as it is; otherwise its bytes are read as
        // Windows-1252.
        c_.dialogs.information(c_.window, isValidUtf8(message) ? QString::fromStdString(message)
                                                               : fromCp1252(message));
        return std::nullopt;
    }
}

void ExamFlow::prepare() {
    c_.run.prepare();
    c_.controls.examSaveButton->setEnabled(false);
}

void ExamFlow::playbackEnded() {
    // Saving is enabled only when c_.run.playbackEnded returns true; otherwise the button keeps
    // its state.
    if (c_.run.playbackEnded()) {
        c_.controls.examSaveButton->setEnabled(true);
    }
}

void ExamFlow::save() {
    WindowSaveSteps steps(c_, *personalDialog_);
    // Only a Saved outcome ends the exam here. For any other outcome the button stays enabled, so
    // saving can be tried again.
    if (c_.run.save(steps, decimalSeparator()) == SaveOutcome::Saved) {
        c_.controls.examSaveButton->setEnabled(false);
        showOrdinaryPractice();
        // Only the file name of the chosen path is shown, decoded back into a QString.
        const QString name =
            QFile::decodeName(QByteArray::fromStdString(steps.chosen()->filename().string()));
        c_.dialogs.information(
            c_.window,
            text(kSavedMessage, "Das Prüfungsergebnis ist in der Datei „%1“ gespeichert.")
                .arg(name));
    }
}

void ExamFlow::cancelled() {
    showOrdinaryPractice();
    // Shown through tell, so the message box opens after the current event has been handled rather
    // than inside the cancelling action.
    tell(text(kCancelledMessage,
              "Die Prüfung ist abgebrochen; ihr Ergebnis kann nicht mehr gespeichert werden."));
}

// The exam's group goes; keyboard Morse and the word display are offered again.
void ExamFlow::showOrdinaryPractice() {
    c_.controls.examRunGroup->hide();
    // Swaps the controls only when keyboardMorseTwin is showing; otherwise both are left as they
    // are.
    if (c_.keyboardMorseTwin->isVisible()) {
        c_.keyboardMorseTwin->hide();
        c_.keyboardMorse->show();
    }
    c_.examEnded();
}

void ExamFlow::tell(const QString& message) {
    // Queued so that the message box opens later from the event loop, not within the caller that
    // is still running.
    QMetaObject::invokeMethod(
        this, [this, message] { c_.dialogs.information(c_.window, message); },
        Qt::QueuedConnection);
}

QString ExamFlow::text(int column, const char* german) const {
    return textOr(c_.interfaceText("texte_06", column), german);
}

} // namespace dittaro
