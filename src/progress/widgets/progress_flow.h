// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The learner's progress in the main window: what each practice records in the history (a
// marked listening practice, a Koch trainer session, a keying recording), the menu item
// "Fortschritt …" with its window, and "Schwächste Zeichen üben". The practices report to it
// through the shell's wiring; it sees only the controls it is given.

#include "common/file_messages.h"
#include "material/answer_marking.h"
#include "progress/koch_session_log.h"
#include "progress/listening_entry.h"
#include "progress/widgets/progress_texts.h"

#include <QLocale>
#include <QObject>
#include <QString>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QAction;
class QLineEdit;
class QWidget;

namespace dittaro {

class Dialogs;
class HistoryRecorder;
class ProgressWindow;
class WeakestPractice;

struct ProgressFlowContext {
    // The main window: the parent of the progress window and of the messages.
    QWidget* window;
    Dialogs& dialogs;
    // "Fortschritt …" in "Extras".
    QAction* menuItem;
    std::filesystem::path historyFile;
    std::filesystem::path dataDatabase;
    // Where the progress window's save dialogs open.
    std::filesystem::path saveFolder;
    std::function<int()> language;
    std::function<QString()> speedUnit;
    // The character set of the random groups, and "Zeichen Start" pressed on the listening
    // tab; whether Koch mode is on (then "Zeichen Start" draws the Koch characters).
    QLineEdit* characterSetField;
    std::function<void()> startGroups;
    std::function<bool()> kochMode;
    std::function<void()> showHelp;
    // The band conditions of the practice just marked, as their settings text; nothing while
    // they are off.
    std::function<std::optional<std::string>()> bandConditions = [] { return std::nullopt; };
    std::function<TimePoint()> now = [] { return std::chrono::system_clock::now(); };
};

class ProgressFlow : public QObject {
public:
    explicit ProgressFlow(ProgressFlowContext context);
    // Writes what is still on its way and gives the learner's character set back.
    ~ProgressFlow() override;

    // A start button was pressed, before the practice is drawn.
    void listeningStarting();
    // The practice began: what it is, or nothing for a practice the history does not keep
    // (the exam).
    void listeningStarted(std::optional<ListeningFacts> practice);
    // "Fehler anzeigen" marked it.
    void listeningMarked(const MarkingResult& marking, const MarkingOptions& options);

    void kochTrainerOpened(const KochSessionStart& start);
    void kochAnswered(char presented, char typed, bool correct, bool onBand);
    void kochTrainerClosed(int level);

    void recordingStopped(const std::string& timingText, bool straightKey, int speed);

    void languageChanged();
    // Before the settings are saved at the end: the learner's own character set returns.
    void shutDown();

    HistoryRecorder& history() { return *recorder_; }
    // Created when first opened.
    ProgressWindow* window() { return window_.get(); }
    void openWindow();

private:
    ProgressTexts texts() const;

    ProgressFlowContext c_;
    std::optional<ListeningFacts> pending_;
    std::optional<KochSessionLog> kochSession_;
    std::unique_ptr<WeakestPractice> weakest_;
    std::unique_ptr<ProgressWindow> window_;
    // Last: gone first, so that no answer reaches the window once the recorder is going.
    std::unique_ptr<HistoryRecorder> recorder_;
};

} // namespace dittaro
