// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// "Morseprüfung korrigieren": the examiner opens a candidate's result file, marks the typed
// text against the exam text, adds a comment and saves the PDF report. The work is done by
// exam/exam_marking*.h and exam/exam_report.h; this window shows it.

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

    QLabel* Label7; // candidate
    QLineEdit* Edit1;
    QLineEdit* Edit7;
    QLabel* Label6; // speed
    QLineEdit* Edit6;
    QLabel* Label2; // start
    QLineEdit* Edit2;
    QLabel* Label3; // end
    QLineEdit* Edit3;
    QLabel* Label4; // saved
    QLineEdit* Edit4;
    QLabel* Label5; // durations
    QLineEdit* Edit5;
    QLineEdit* Edit9;
    QTextEdit* RichEdit1;
    QTextEdit* RichEdit2;
    QLabel* Label8;
    QLineEdit* Edit8;
    QLabel* Label1;
    QLineEdit* Edit10;
    QLineEdit* Edit11;
    QLabel* Label9;
    QLineEdit* Edit12;
    QPushButton* Button1;
    QPushButton* BitBtn1;
    QPushButton* Button2;
    QCheckBox* CheckBox1;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildWindow();
    void clear();
    void highlight(QTextEdit* edit, const WordHighlight& word, Qt::GlobalColor color);
    std::filesystem::path textsFolder() const;

    ExamMarkingSetup setup_;
    Dialogs& dialogs_;
    std::string resultFileName_;
    std::filesystem::path resultFolder_;
    std::string baseName_;
    std::optional<MarkingSheet> sheet_;
    ExamMarking marking_;
};

} // namespace dittaro
