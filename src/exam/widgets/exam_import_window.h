// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// "Import von Prüfungstexten": behind a password, the administrator replaces an exam
// category table with the lines of a text file (exam/exam_import_session.h does the work).

#include "exam/exam_import_session.h"

#include <QDialog>
#include <filesystem>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace dittaro {

class Dialogs;

struct ExamImportSetup {
    std::filesystem::path database;
    std::filesystem::path textsFolder; // where the open dialog starts
    std::string expectedDigest;
};

class ExamImportWindow : public QDialog {
public:
    ExamImportWindow(const ExamImportSetup& setup, Dialogs& dialogs, QWidget* parent);

    void checkPassword();
    // For the grid's selected row.
    void importTable();

    QLabel* passwordLabel;
    QLineEdit* passwordField;
    QPushButton* passwordCheckButton;
    QLabel* tableLabel;
    QTableWidget* categoryTextsGrid;
    QPushButton* importButton;
    QPushButton* closeButton;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildWindow();
    void reportFailure(const std::exception& error);

    ExamImportSetup setup_;
    Dialogs& dialogs_;
    ExamImportSession session_;
};

} // namespace dittaro
