// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// "Morseprüfung korrigieren": the examiner opens a candidate's result file, marks the typed
// text against the exam text, adds a comment and saves the PDF report. The work is done by
// exam/exam_marking*.h and exam/exam_report.h; this window shows it.

#include "common/file_messages.h"
#include "exam/exam_marking.h"
#include "exam/exam_marking_sheet.h"
#include "exam/exam_marking_texts.h"

#include <QDialog>
#include <filesystem>
#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;

namespace dittaro {

class Dialogs;

struct ExamMarkingSetup {
    std::filesystem::path programDirectory; // its "texte" folder and the report logo
    int language = 1;
    MarkingTexts texts = germanMarkingTexts();
    // From the main window: the menu entry (the caption once a file is open), the speed unit,
    // the message for differing word counts, and its caption (the report's creator).
    QString menuText = QStringLiteral("VKX-Morseprüfung korrigieren");
    QString speedUnit = QStringLiteral("BpM");
    QString wordCountMessage;
    QString creator;
    // Messages about a file that cannot be read or written, and about texts too long to be
    // marked, in the interface language.
    FileMessageTexts fileMessages = germanFileMessages();
    QString markingTooLong = QString::fromLatin1(germanMarkingTooLong().c_str());
    // Opens the finished report with the desktop's viewer; false when the desktop has none.
    std::function<bool(const std::filesystem::path&)> openDocument;
};

class ExamMarkingWindow : public QDialog {
public:
    ExamMarkingWindow(ExamMarkingSetup setup, Dialogs& dialogs, QWidget* parent);

    // The three steps, as the buttons run them.
    void openResultFile();
    void mark();
    void saveReport();

    QLabel* candidateLabel; // candidate
    QLineEdit* candidateField;
    QLineEdit* callSignField;
    QLabel* speedLabel; // speed
    QLineEdit* speedField;
    QLabel* startLabel; // start
    QLineEdit* startField;
    QLabel* endLabel; // end
    QLineEdit* endField;
    QLabel* savedLabel; // saved
    QLineEdit* savedField;
    QLabel* durationLabel; // durations
    QLineEdit* playingTimeField;
    QLineEdit* timeToSavingField;
    QTextEdit* examTextBox;
    QTextEdit* typedTextBox;
    QLabel* charactersLabel;
    QLineEdit* charactersField;
    QLabel* errorsLabel;
    QLineEdit* errorCountField;
    QLineEdit* errorPercentageField;
    QLabel* commentLabel;
    QLineEdit* commentField;
    QPushButton* openResultButton;
    QPushButton* markButton;
    QPushButton* savePdfButton;
    QCheckBox* openPdfBox;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildWindow();
    void clear();
    void highlight(QTextEdit* edit, const WordHighlight& word, Qt::GlobalColor color);
    std::filesystem::path textsFolder() const;
    // problem: CannotRead or CannotWrite, for an error that does not say itself.
    void showFileError(const std::exception& error, FileProblem problem,
                       const std::filesystem::path& file);

    ExamMarkingSetup setup_;
    Dialogs& dialogs_;
    std::string resultFileName_;
    std::filesystem::path resultFolder_;
    std::filesystem::path resultFile_; // never overwritten by the report
    std::string baseName_;
    std::optional<MarkingSheet> sheet_;
    ExamMarking marking_;
};

} // namespace dittaro
