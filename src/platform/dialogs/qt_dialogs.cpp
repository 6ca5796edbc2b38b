// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dialogs/qt_dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>

namespace dittaro {

// Splits the filter on "|" and takes the pieces in pairs of description and pattern; an odd last
// piece is dropped, and an empty filter gives no filters at all. Example: "Bilder|*.png;*.jpg"
// becomes "Bilder (*.png *.jpg)".
QStringList qtNameFilters(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& description = parts[i];
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        // A description that already ends in its own patterns in brackets, such as "Textdatei
        // (*.txt)", is kept as it is, so the patterns are not shown twice.
        if (description.endsWith(QLatin1Char('(') + patterns + QLatin1Char(')'))) {
            filters << description;
        } else {
            filters << description + QStringLiteral(" (") + patterns + QLatin1Char(')');
        }
    }
    return filters;
}

namespace {

// The title a message box without a caption of its own gets: the program's name. Not Qt's
// application display name, which Qt would append to every window title.
QString applicationTitle() {
    return QStringLiteral("ZKT Dittaro");
}

std::optional<QString> runFileDialog(QWidget* parent, const FileDialogOptions& options,
                                     QFileDialog::AcceptMode mode) {
    QFileDialog dialog(parent);
    dialog.setAcceptMode(mode);
    // Open only accepts a file that exists; save also accepts a new name.
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                       : QFileDialog::AnyFile);
    dialog.setNameFilters(qtNameFilters(options.filter));
    dialog.setDefaultSuffix(options.defaultSuffix);
    dialog.setDirectory(options.directory);
    // An empty proposed name is not selected, so the dialog keeps its own file field.
    if (!options.fileName.isEmpty()) {
        dialog.selectFile(options.fileName);
    }
    // Cancelled, or accepted with nothing chosen, means nothing; otherwise only the first selected
    // path is returned.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().constFirst();
}

} // namespace

void QtDialogs::information(QWidget* parent, const QString& text) {
    // Only the plain message box gets the program's name as its title; the other boxes use the
    // caller's caption.
    QMessageBox::information(parent, applicationTitle(), text);
}

void QtDialogs::error(QWidget* parent, const QString& caption, const QString& text) {
    QMessageBox::critical(parent, caption, text);
}

bool QtDialogs::question(QWidget* parent, const QString& caption, const QString& text) {
    // No is the default button, so Enter answers No; any result other than Yes gives false.
    return QMessageBox::question(parent, caption, text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

std::optional<QString> QtDialogs::openFileName(QWidget* parent, const FileDialogOptions& options) {
    return runFileDialog(parent, options, QFileDialog::AcceptOpen);
}

std::optional<QString> QtDialogs::saveFileName(QWidget* parent, const FileDialogOptions& options) {
    return runFileDialog(parent, options, QFileDialog::AcceptSave);
}

int QtDialogs::exec(QDialog& dialog) {
    return dialog.exec();
}

} // namespace dittaro
