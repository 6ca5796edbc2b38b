// SPDX-License-Identifier: GPL-3.0-or-later
#include "material/widgets/text_file_menu.h"

#include "material/practice_text_file.h"
#include "material/widgets/practice_controls.h"
#include "platform/dialogs/dialogs.h"
#include "platform/widgets/file_problem.h"
#include "platform/widgets/practice_texts.h"
#include "platform/widgets/qt_text.h"
#include "platform/widgets/status_line.h"
#include "platform/widgets/window_tabs.h"

#include <QAction>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <stdexcept>

namespace dittaro {
namespace {

// Goes through QFile's local 8-bit file name encoding so that the path names the same file the
// dialog chose; fromPath below is the reverse conversion.
std::filesystem::path toPath(const QString& name) {
    return std::filesystem::path(QFile::encodeName(name).toStdString());
}

QString fromPath(const std::filesystem::path& path) {
    return QFile::decodeName(QByteArray::fromStdString(path.string()));
}

} // namespace

TextFileMenu::TextFileMenu(TextFileMenuContext context) : c_(std::move(context)) {
    connect(c_.openItem, &QAction::triggered, this, [this] { open(); });
    connect(c_.saveItem, &QAction::triggered, this, [this] { save(); });
    connect(c_.saveAsItem, &QAction::triggered, this, [this] { saveAs(); });
    connect(c_.importItem, &QAction::triggered, this, [this] { importTextFile(); });
    // "Neu" forgets the text file along with the texts.
    connect(c_.newItem, &QAction::triggered, this, [this] {
        currentFile_.clear();
        shownName_.clear();
    });
}

void TextFileMenu::open() {
    const int tab = c_.currentTab();
    // From the settings or playback tab, "Öffnen" first switches to the practice tab so that
    // fieldOfTab() then yields the text field; on the keying tab the file goes into the keying
    // template.
    if (tab == kSettingsTab || tab == kPlaybackTab) {
        c_.selectTab(kPracticeTab);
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
    // The file becomes the target of "Speichern" only after it was read, so a cancelled dialog or
    // an unreadable file keeps the previous target.
    currentFile_ = *file;
    showFileName(*file);
    field->setPlainText(*text);
    // Focus moves to "Textfeld Start" only when the text field took the text, so the practice can
    // be started next.
    if (field == c_.practice.textField) {
        c_.practice.ButtonTextfeldStart->setFocus();
    }
}

void TextFileMenu::save() {
    // With no file yet, at start or after "Neu", "Speichern" asks for a name as "Speichern als"
    // does; on a tab without a field nothing is written.
    if (currentFile_.empty()) {
        saveAs();
    } else if (QPlainTextEdit* field = fieldOfTab()) {
        write(currentFile_, *field);
    }
}

void TextFileMenu::saveAs() {
    QPlainTextEdit* field = fieldOfTab();
    // Returns before any dialog opens when the current tab has no field to save.
    if (field == nullptr) {
        return;
    }
    const auto file = askFile(Dialog::Save);
    if (!file) {
        return;
    }
    write(*file, *field);
}

void TextFileMenu::importTextFile() {
    // The tab is noted before the dialog opens, because the import always fills the practice text
    // field whatever tab it came from.
    const bool onKeyingTab = c_.currentTab() == kKeyingTab;
    const auto file = askFile(Dialog::Open);
    if (!file) {
        return;
    }
    const auto text = read(*file);
    if (!text) {
        return;
    }
    // The import shows the name in status field 3 but leaves currentFile_ and shownName_
    // unchanged, so "Speichern" keeps its previous target.
    c_.status.set(3, fromPath(file->filename()));
    c_.decodedText->clear();
    PracticeControls& p = c_.practice;
    p.textField->setPlainText(*text);
    // A file that leaves the field empty fills it but starts nothing.
    if (!p.textField->toPlainText().isEmpty()) {
        // The flag is true only during click(), so that code run from the button's handlers within
        // that call can ask importingOnKeyingTab(); it is false again afterwards.
        importingOnKeyingTab_ = onKeyingTab;
        p.ButtonTextfeldStart->click();
        importingOnKeyingTab_ = false;
    }
}

// Both dialogs share the filter, the suffix "txt" and the start folder "texte" under the program
// directory; a cancelled dialog gives nothing.
std::optional<std::filesystem::path> TextFileMenu::askFile(Dialog dialog) {
    FileDialogOptions options;
    options.filter = textFileFilter(texts());
    options.defaultSuffix = QStringLiteral("txt");
    options.directory = fromPath(c_.programDirectory / "texte");
    const auto name = dialog == Dialog::Open ? c_.dialogs.openFileName(c_.window, options)
                                             : c_.dialogs.saveFileName(c_.window, options);
    if (!name) {
        return std::nullopt;
    }
    return toPath(*name);
}

QPlainTextEdit* TextFileMenu::fieldOfTab() const {
    switch (c_.currentTab()) {
    case kPracticeTab:
        return c_.practice.textField;
    case kKeyingTab:
        return c_.keyingTemplate;
    default:
        return nullptr;
    }
}

// Any std::runtime_error from reading is shown as a "cannot read" message naming the file, and
// nothing is returned.
std::optional<QString> TextFileMenu::read(const std::filesystem::path& file) {
    try {
        return fromCp1252(readPracticeTextFile(file));
    } catch (const std::runtime_error& error) {
        c_.dialogs.information(
            c_.window, fileProblemText(error, FileProblem::CannotRead, file, texts().fileMessages));
        return std::nullopt;
    }
}

// The file becomes the target of "Speichern" and shows its name only when writePracticeTextFile
// returns true; a std::runtime_error shows a "cannot write" message and keeps the previous target.
void TextFileMenu::write(const std::filesystem::path& file, QPlainTextEdit& field) {
    try {
        if (writePracticeTextFile(file, toCp1252(field.toPlainText()))) {
            currentFile_ = file;
            showFileName(file);
        }
    } catch (const std::runtime_error& error) {
        c_.dialogs.information(c_.window, fileProblemText(error, FileProblem::CannotWrite, file,
                                                          texts().fileMessages));
    }
}

// Read anew on each call from the data database in the current language, so dialogs and messages
// follow a language change.
PracticeTexts TextFileMenu::texts() const {
    return readPracticeTexts(c_.dataDatabase, c_.language());
}

void TextFileMenu::showFileName(const std::filesystem::path& file) {
    // Only the last path component is shown, for example "gruss.txt" for ".../texte/gruss.txt".
    shownName_ = fromPath(file.filename());
    c_.status.set(3, shownName_);
}

} // namespace dittaro
