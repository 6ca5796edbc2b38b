// SPDX-License-Identifier: GPL-3.0-or-later
#include "material/widgets/random_text_library_flow.h"

#include "common/file_messages.h"
#include "common/sqlite_database.h"
#include "material/random_text_import.h"
#include "material/random_text_library.h"
#include "material/widgets/group_field_keys.h"
#include "material/widgets/practice_controls.h"
#include "platform/dialogs/dialogs.h"
#include "platform/widgets/file_problem.h"
#include "platform/widgets/qt_text.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QInputDialog>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <algorithm>
#include <array>

namespace dittaro {
namespace {

namespace fs = std::filesystem;

// Interface texts: the input box of the import (texte_05), the questions and the file
// filter of the export and the deletion (texte_06).
constexpr int kImportTitle = 6;
constexpr int kImportPrompt = 7;
constexpr int kTextFileWord = 15;
constexpr int kExportQuestion = 16;
constexpr int kExportTitle = 17;
constexpr int kDeleteQuestion = 18;
constexpr int kDeleteQuestionEnd = 19;
constexpr int kDeleteTitle = 20;
constexpr int kAllFiles = 27;
// texte_07: the export's confirmation.
constexpr int kExportWritten = 2;

// Thrown from the progress callback to stop importRandomTextTable in the middle of its work once
// cancel_ is set; runImport catches it and returns.
struct ImportCancelled {};

// QFile::encodeName turns the name into the local 8-bit bytes of the file system; fromPath
// reverses that conversion for paths shown in dialogs.
fs::path toPath(const QString& name) {
    return fs::path(QFile::encodeName(name).toStdString());
}

QString fromPath(const fs::path& path) {
    return QFile::decodeName(QByteArray::fromStdString(path.string()));
}

// What the library refuses, in the interface language (1 Deutsch, 2 English, 3 Français);
// the interface texts have no words for it.
QString refusalText(RandomTextError::Kind kind, int language, const QString& name) {
    using Kind = RandomTextError::Kind;
    // Any language number is clamped into 1..3 and shifted to an index. For example, 0 becomes
    // index 0 (German), and 7 becomes index 2 (French).
    const std::size_t l = static_cast<std::size_t>(std::clamp(language, 1, 3) - 1);
    switch (kind) {
    case Kind::NoText: {
        static const std::array<const char*, 3> texts = {"Die Datei enthält keinen Text.",
                                                         "The file holds no text.",
                                                         "Le fichier ne contient aucun texte."};
        return QString::fromUtf8(texts[l]);
    }
    // Both kinds of refused name share one text, which quotes the name afterwards.
    case Kind::EmptyName:
    case Kind::ReservedName: {
        static const std::array<const char*, 3> texts = {
            "Dieser Name ist für eine Zufallstexttabelle nicht möglich: ",
            "This name cannot be used for a random-text table: ",
            "Ce nom n'est pas possible pour une table de textes aléatoires : "};
        return QString::fromUtf8(texts[l]) + QLatin1Char('"') + name + QLatin1Char('"');
    }
    case Kind::UnknownTable: {
        static const std::array<const char*, 3> texts = {
            "Die Zufallstexttabelle fehlt: ", "The random-text table is missing: ",
            "La table de textes aléatoires manque : "};
        return QString::fromUtf8(texts[l]) + QLatin1Char('"') + name + QLatin1Char('"');
    }
    }
    // Reached only for a kind outside the listed cases, and returns an empty string.
    return {};
}

} // namespace

RandomTextLibraryFlow::RandomTextLibraryFlow(RandomTextLibraryContext context)
    : c_(std::move(context)) {
    installRandomTextCountKeys(c_.practice);
}

RandomTextLibraryFlow::~RandomTextLibraryFlow() {
    if (worker_.joinable()) {
        cancel_ = true;
        worker_.join();
    }
}

QString RandomTextLibraryFlow::interfaceText(const char* table, int column) const {
    return fromCp1252(c_.interfaceText(table, column));
}

std::string RandomTextLibraryFlow::selectedTable() const {
    return toCp1252(c_.practice.randomTextTableBox->currentText());
}

// The list is cleared first. If the read-only database cannot be read, the message is shown, the
// list stays empty, the group is disabled and listFilled receives 0.
void RandomTextLibraryFlow::fillList() {
    QComboBox* list = c_.practice.randomTextTableBox;
    list->clear();
    std::vector<std::string> names;
    try {
        SqliteDatabase db(c_.database, SqliteDatabase::Mode::ReadOnly);
        names = randomTextTableNames(db);
    } catch (const SqliteError& error) {
        showFailure(error, {});
    }
    for (const std::string& name : names) {
        list->addItem(fromCp1252(name));
    }
    // Index -1 leaves nothing selected when there are no tables.
    list->setCurrentIndex(names.empty() ? -1 : 0);
    c_.practice.GroupBoxZufallstexte->setEnabled(!names.empty());
    c_.listFilled(static_cast<int>(names.size()));
}

// With an empty list the database is never opened. The count and repeat values come from the
// confirmed field values, and a runtime_error is shown with the selected table's name.
std::optional<GroupExercise> RandomTextLibraryFlow::draw() {
    if (c_.practice.randomTextTableBox->count() == 0) {
        return std::nullopt;
    }
    try {
        SqliteDatabase db(c_.database);
        return drawRandomTexts(db, selectedTable(), confirmedRandomTextCountOf(c_.practice),
                               confirmedWordRepeatOf(c_.practice));
    } catch (const std::runtime_error& error) {
        showFailure(error, c_.practice.randomTextTableBox->currentText());
        return std::nullopt;
    }
}

// A second import while one is running is ignored. The order is: choose a file, edit the table
// name proposed from the file name, normalise it, check it, then lock the window and start the
// worker.
void RandomTextLibraryFlow::importFile() {
    if (importing()) {
        return;
    }
    FileDialogOptions options;
    // The filter is built from pairs of label and pattern separated by '|', with German wording
    // used when the interface text is missing.
    options.filter = textOr(c_.interfaceText("texte_06", kTextFileWord), "Textdatei") +
                     QStringLiteral(" (*.txt)|*.txt|") +
                     textOr(c_.interfaceText("texte_06", kAllFiles), "Alle Dateien") +
                     QStringLiteral(" (*.*)|*.*");
    options.directory = fromPath(c_.textFolder);
    const std::optional<QString> chosen = c_.dialogs.openFileName(c_.window, options);
    if (!chosen) {
        return;
    }
    QInputDialog box(c_.window);
    box.setWindowTitle(interfaceText("texte_05", kImportTitle));
    box.setLabelText(interfaceText("texte_05", kImportPrompt));
    box.setTextValue(
        fromCp1252(proposedRandomTextTableName(toCp1252(QFileInfo(*chosen).fileName()))));
    // Cancelling the dialog or entering an empty name ends the import here, before anything is
    // locked.
    if (c_.dialogs.exec(box) != QDialog::Accepted || box.textValue().isEmpty()) {
        return;
    }
    // The typed name is normalised first; both the check and any refusal message use the
    // normalised name.
    const std::string table = randomTextTableName(toCp1252(box.textValue()));
    try {
        checkRandomTextTableName(table);
    } catch (const RandomTextError& refused) {
        showFailure(refused, fromCp1252(table));
        return;
    }

    // The window is locked before the worker starts, and importing() stays true from the thread's
    // creation until importEnded joins it.
    lock(true);
    QWidget* textField = c_.practice.textField->viewport();
    textFieldCursor_ = textField->cursor();
    textField->setCursor(Qt::WaitCursor);
    // A range of 0..1 at value 0 shows an empty bar until the first progress post sets the real
    // total.
    c_.progress->setRange(0, 1);
    c_.progress->setValue(0);
    cancel_ = false;
    // The thread receives its own copies of the path and the table name, while `this` stays valid
    // because the destructor joins the thread.
    worker_ = std::thread([this, file = toPath(*chosen), table] { runImport(file, table); });
}

// On the worker thread: only the atomic flag and posted calls reach the window.
void RandomTextLibraryFlow::runImport(fs::path file, std::string table) {
    // The outcome goes into three slots: a refusal kind, a file error, or another message. If all
    // three stay empty, the import succeeded. A file that cannot be read skips the database step.
    std::optional<RandomTextError::Kind> refused;
    std::optional<FileError> unreadable;
    std::string failure;
    std::vector<std::string> lines;
    try {
        lines = readRandomTextFile(file);
    } catch (const FileError& error) {
        unreadable = error;
    } catch (const std::exception& error) {
        failure = error.what();
    }
    if (!unreadable && failure.empty()) {
        try {
            SqliteDatabase db(c_.database);
            // This runs on the worker thread. It checks cancel_ and only then posts the bar
            // update. For example, done 300 of total 1200 shows a quarter.
            importRandomTextTable(db, table, lines, [this](std::size_t done, std::size_t total) {
                if (cancel_) {
                    throw ImportCancelled();
                }
                guiThread_.post([this, done, total] {
                    c_.progress->setRange(0, static_cast<int>(total));
                    c_.progress->setValue(static_cast<int>(done));
                });
            });
        } catch (const ImportCancelled&) {
            // Only the destructor sets cancel_, so this return happens while the destructor is
            // waiting in join; no end is posted.
            return;
        } catch (const RandomTextError& error) {
            refused = error.kind();
        } catch (const std::exception& error) {
            failure = error.what();
        }
    }
    // The message is built on the user-interface thread from copies of the outcome; an empty
    // string tells importEnded the import succeeded.
    guiThread_.post([this, refused, unreadable, failure, table] {
        importEnded(refused      ? refusalText(*refused, c_.language(), fromCp1252(table))
                    : unreadable ? fileProblemText(*unreadable, fileMessageTexts())
                                 : QString::fromStdString(failure));
    });
}

// The worker has reached its last step, the post that led here, so join returns without waiting
// long and importing() becomes false before the unlock.
void RandomTextLibraryFlow::importEnded(const QString& failure) {
    worker_.join();
    c_.practice.textField->viewport()->setCursor(textFieldCursor_);
    c_.progress->setValue(0);
    lock(false);
    // On success the list is refilled, so the new table shows up and the first table becomes
    // selected.
    if (failure.isEmpty()) {
        fillList();
    } else {
        c_.dialogs.information(c_.window, failure);
    }
}

// Ignored during an import or when the list is empty. The window stays locked while the lines are
// read and the save dialog is open, and a table with no lines opens no dialog.
void RandomTextLibraryFlow::exportTable() {
    if (importing() || c_.practice.randomTextTableBox->count() == 0) {
        return;
    }
    const QString name = c_.practice.randomTextTableBox->currentText();
    if (!c_.dialogs.question(c_.window, interfaceText("texte_06", kExportTitle),
                             interfaceText("texte_06", kExportQuestion) +
                                 QStringLiteral(": \"%1\" ? ").arg(name))) {
        return;
    }
    lock(true);
    try {
        SqliteDatabase db(c_.database, SqliteDatabase::Mode::ReadOnly);
        const std::vector<std::string> lines = randomTextLines(db, toCp1252(name));
        if (!lines.empty()) {
            FileDialogOptions options;
            options.filter =
                interfaceText("texte_06", kTextFileWord) + QStringLiteral(" (*.txt)|*.txt");
            options.defaultSuffix = QStringLiteral("txt");
            options.directory = fromPath(c_.textFolder);
            options.fileName = name;
            if (const auto file = c_.dialogs.saveFileName(c_.window, options)) {
                writeFile(toPath(*file), lines);
            }
        }
    } catch (const std::runtime_error& error) {
        showFailure(error, name);
    }
    lock(false);
}

// The confirmation replaces %1 with the file's name, while a write error is reported as a
// CannotWrite problem for that path.
void RandomTextLibraryFlow::writeFile(const fs::path& file, const std::vector<std::string>& lines) {
    try {
        writeRandomTextFile(file, lines);
        c_.dialogs.information(c_.window,
                               textOr(c_.interfaceText("texte_07", kExportWritten),
                                      "Die Zufallstexte sind in der Datei „%1“ gespeichert.")
                                   .arg(shownName(file.filename())));
    } catch (const std::runtime_error& error) {
        c_.dialogs.information(
            c_.window, fileProblemText(error, FileProblem::CannotWrite, file, fileMessageTexts()));
    }
}

// The list is refilled whether the deletion worked or failed, so it always matches the database
// afterwards, with the first table selected.
void RandomTextLibraryFlow::deleteTable() {
    if (importing() || c_.practice.randomTextTableBox->count() == 0) {
        return;
    }
    const QString name = c_.practice.randomTextTableBox->currentText();
    if (!c_.dialogs.question(
            c_.window, interfaceText("texte_06", kDeleteTitle),
            interfaceText("texte_06", kDeleteQuestion) + QStringLiteral(" \"%1\" ").arg(name) +
                interfaceText("texte_06", kDeleteQuestionEnd) + QLatin1Char('?'))) {
        return;
    }
    lock(true);
    try {
        SqliteDatabase db(c_.database);
        deleteRandomTextTable(db, toCp1252(name));
    } catch (const std::runtime_error& error) {
        showFailure(error, name);
    }
    fillList();
    lock(false);
}

// Disabling the central widget also disables every tab and group on it; the menu bar is disabled
// too, so no command can start a second library change.
void RandomTextLibraryFlow::lock(bool locked) {
    c_.window->centralWidget()->setEnabled(!locked);
    c_.window->menuBar()->setEnabled(!locked);
}

// dynamic_cast picks the message: a RandomTextError becomes a refusal in the interface language
// that names the table, a FileError becomes the file-problem text, and anything else shows what()
// read as UTF-8.
void RandomTextLibraryFlow::showFailure(const std::exception& error, const QString& table) {
    const auto* refused = dynamic_cast<const RandomTextError*>(&error);
    const auto* file = dynamic_cast<const FileError*>(&error);
    c_.dialogs.information(c_.window, refused != nullptr
                                          ? refusalText(refused->kind(), c_.language(), table)
                                      : file != nullptr ? fileProblemText(*file, fileMessageTexts())
                                                        : QString::fromUtf8(error.what()));
}

// Built anew on each call, so it follows the current interface language.
FileMessageTexts RandomTextLibraryFlow::fileMessageTexts() const {
    return fileMessages(c_.interfaceText);
}

} // namespace dittaro
