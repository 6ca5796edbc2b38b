// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The exam in the main window: composing the material of "Prüfung Start", the exam's course
// on the "Abspielen" tab (its play, pause and stop buttons, the end of the playback) and
// "Prüfung speichern" with the personal-data dialog and the result file.

#include "exam/exam_run.h"
#include "exam/exam_text_generator.h"

#include <QObject>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

class QAbstractButton;
class QCheckBox;
class QPlainTextEdit;
class QTabBar;
class QWidget;

namespace dittaro {

class Dialogs;
class ExamControls;
class PersonalDataDialog;

struct ExamFlowContext {
    QWidget* window;
    Dialogs& dialogs;
    ExamControls& controls;
    // The exam's state, which the rest of the window reads as the exam flag.
    ExamRun& run;
    QTabBar* tabs;
    QPlainTextEdit* textField;   // holds the exam text
    QPlainTextEdit* answerField; // what the candidate types
    // The play, pause and stop buttons of the "Abspielen" tab.
    QAbstractButton* play;
    QAbstractButton* pause;
    QAbstractButton* stop;
    // "Tastaturmorsen" and its disabled twin shown during an exam.
    QCheckBox* keyboardMorse;
    QCheckBox* keyboardMorseTwin;
    std::filesystem::path dataDatabase;
    std::filesystem::path resultFolder;
    std::function<int()> language;
    // Interface text of a table's column in the current language (Windows-1252).
    std::function<std::string(const char* table, int column)> interfaceText;
    // The playback speed in characters per minute.
    std::function<int()> speedBpm;
    std::function<PersonalData()> personalData;
    std::function<void(const PersonalData&)> storePersonalData;
    // The exam is over, saved or cancelled: the playback tab returns to its ordinary state.
    std::function<void()> examEnded;
};

class ExamFlow : public QObject {
public:
    // Create it before anything else connects to the play button: a second press must have
    // cancelled the exam before the playback starts.
    explicit ExamFlow(ExamFlowContext context);

    // The material of "Prüfung Start" at this playback speed; nothing when the database
    // failed, whose message has then been shown.
    std::optional<ExamText> compose(int speedBpm);
    // The material is ready: the exam begins, to be saved once heard.
    void prepare();
    // The playback has ended: after an exam's playback, the result may be saved.
    void playbackEnded();
    // "Prüfung speichern".
    void save();

private:
    void cancelled();
    void showOrdinaryPractice();
    // Shown once the event that caused it has been handled (a tab change, a button).
    void tell(const QString& message);
    QString text(int column, const char* german) const;

    ExamFlowContext c_;
    PersonalDataDialog* personalDialog_;
};

} // namespace dittaro
