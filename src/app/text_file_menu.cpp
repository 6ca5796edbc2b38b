// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/text_file_menu.h"

#include "app/main_menu.h"
#include "app/practice_texts.h"
#include "app/status_bar.h"
#include "app/tab_entry.h"
#include "keying/widgets/keying_controls.h"
#include "material/practice_text_file.h"
#include "material/widgets/practice_controls.h"
#include "platform/dialogs/dialogs.h"
#include "platform/widgets/file_problem.h"
#include "platform/widgets/qt_text.h"

#include <QAction>
#include <QFile>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <stdexcept>

namespace dittaro {
namespace {

// Converts a name from a file dialog to a path through QFile::encodeName, so the bytes are the
// ones the file system stores. fromPath below goes the other way, for names shown in the window.
std::filesystem::path toPath(const QString& name) {
    return std::filesystem::path(QFile::encodeName(name).toStdString());
}

QString fromPath(const std::filesystem::path& path) {
    return QFile::decodeName(QByteArray::fromStdString(path.string()));
}

} // namespace

// Each menu action calls one method. The file "Speichern" writes to is kept in currentFile_: a
// successful open or write sets it, and "Neu" clears it.
TextFileMenu::TextFileMenu(MainWindowParts& parts, ShellState& state, Dialogs& dialogs,
                           ProgramPaths paths, SelectTab selectTab)
    : parts_(parts), state_(state), dialogs_(dialogs), paths_(std::move(paths)),
      selectTab_(std::move(selectTab)) {
    const MainMenu& m = *parts_.menu;
    connect(m.Oeffnen, &QAction::triggered, this, [this] { open(); });
    connect(m.Speichern, &QAction::triggered, this, [this] { save(); });
    connect(m.SpeichernAls, &QAction::triggered, this, [this] { saveAs(); });
    connect(m.ImportTextdatei, &QAction::triggered, this, [this] { importTextFile(); });
    // "Neu" forgets the text file along with the texts.
    connect(m.Neu, &QAction::triggered, this, [this] { currentFile_.clear(); });
}

// Leaves the settings and playback tabs for the practice tab before the field is looked up,
// because fieldOfTab returns a field only on the practice and keying tabs.
void TextFileMenu::open() {
    const int tab = parts_.tabs->currentIndex();
    if (tab == kSettingsTab || tab == kPlaybackTab) {
        selectTab_(kPracticeTab);
    }
    QPlainTextEdit* field = fieldOfTab();
    const auto file = askFile(Dialog::Open);
    if (!file) {
        return;
    }
    const auto text = read(*file);
    if (!text) {
        return;
    }
    // The file becomes the target of "Speichern" only once its text has been read. A cancelled
    // dialog or an unreadable file keeps the previous target.
    currentFile_ = *file;
    showFileName(*file);
    field->setPlainText(*text);
    // After a load into the practice text field, focus moves to "Textfeld Start".
    if (field == parts_.practice->Memo2) {
        parts_.practice->ButtonTextfeldStart->setFocus();
    }
}

// With no current file this falls through to the save dialog. On a tab without a field, nothing is
// written.
void TextFileMenu::save() {
    if (currentFile_.empty()) {
        saveAs();
    } else if (QPlainTextEdit* field = fieldOfTab()) {
        write(currentFile_, *field);
    }
}

void TextFileMenu::saveAs() {
    QPlainTextEdit* field = fieldOfTab();
    if (field == nullptr) {
        return;
    }
    const auto file = askFile(Dialog::Save);
    if (!file) {
        return;
    }
    // write changes currentFile_ only when the write succeeds, so a failed "Speichern als" keeps
    // the earlier target.
    write(*file, *field);
}

// An import always fills the practice text field, whatever tab is showing. It also clears Memo5
// and shows the name in status field 3, but the file does not become the target of "Speichern".
// The tab is read before the dialog opens.
void TextFileMenu::importTextFile() {
    const bool onKeyingTab = parts_.tabs->currentIndex() == kKeyingTab;
    const auto file = askFile(Dialog::Open);
    if (!file) {
        return;
    }
    const auto text = read(*file);
    if (!text) {
        return;
    }
    parts_.status->set(3, fromPath(file->filename()));
    parts_.keying->Memo5->clear();
    PracticeControls& p = *parts_.practice;
    p.Memo2->setPlainText(*text);
    // Practice starts only for a non-empty text. importingOnKeyingTab_ is true only during the
    // click, so the handlers of "Textfeld Start" can ask where the import came from.
    if (!p.Memo2->toPlainText().isEmpty()) {
        importingOnKeyingTab_ = onKeyingTab;
        p.ButtonTextfeldStart->click();
        importingOnKeyingTab_ = false;
    }
}

// The dialog opens in "texte" under the program directory, with the current language's filter and
// "txt" as the default suffix. A cancelled dialog gives nullopt.
std::optional<std::filesystem::path> TextFileMenu::askFile(Dialog dialog) {
    FileDialogOptions options;
    options.filter = textFileFilter(texts());
    options.defaultSuffix = QStringLiteral("txt");
    options.directory = fromPath(paths_.directory() / "texte");
    const auto name = dialog == Dialog::Open ? dialogs_.openFileName(parts_.window, options)
                                             : dialogs_.saveFileName(parts_.window, options);
    if (!name) {
        return std::nullopt;
    }
    return toPath(*name);
}

// Callers must handle nullptr for every other tab.
QPlainTextEdit* TextFileMenu::fieldOfTab() const {
    switch (parts_.tabs->currentIndex()) {
    case kPracticeTab:
        return parts_.practice->Memo2;
    case kKeyingTab:
        return parts_.keying->Memo4;
    default:
        return nullptr;
    }
}

// Read failures arrive as std::runtime_error and become a message naming the file and the system's
// reason. The text is decoded from Windows-1252.
std::optional<QString> TextFileMenu::read(const std::filesystem::path& file) {
    try {
        return fromCp1252(readPracticeTextFile(file));
    } catch (const std::runtime_error& error) {
        dialogs_.information(parts_.window,
                             fileProblemText(texts().readProblem, file, systemReason(error)));
        return std::nullopt;
    }
}

void TextFileMenu::write(const std::filesystem::path& file, QPlainTextEdit& field) {
    try {
        // A false result without an exception leaves both the target and the shown name unchanged.
        if (writePracticeTextFile(file, toCp1252(field.toPlainText()))) {
            currentFile_ = file;
            showFileName(file);
        }
    } catch (const std::runtime_error& error) {
        dialogs_.information(parts_.window,
                             fileProblemText(texts().writeProblem, file, systemReason(error)));
    }
}

// Read anew from the data database on each call, so a change of language applies to the next
// dialog or message.
PracticeTexts TextFileMenu::texts() const {
    return readPracticeTexts(paths_.dataDatabase(), state_.settings.voreinstellungen.Sprache);
}

void TextFileMenu::showFileName(const std::filesystem::path& file) {
    state_.textFileName = fromPath(file.filename());
    parts_.status->set(3, state_.textFileName);
}

} // namespace dittaro
