// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The window's side of the practice history: entries are built and written on the history's
// worker thread, so recording a practice costs the window no more than handing it over, and
// the progress window's questions are answered there too. A history that cannot be written
// (a full disk, a read-only folder) is reported once while the program runs; the practice
// itself, whose result the window shows, is never held up by it.

#include "platform/widgets/gui_thread_queue.h"
#include "progress/history_worker.h"
#include "progress/widgets/progress_texts.h"

#include <QObject>
#include <QString>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace dittaro {

class Dialogs;

struct HistoryRecorderContext {
    // The parent of the messages.
    QWidget* window;
    Dialogs& dialogs;
    std::filesystem::path historyFile;
    // texte_09 and the interface language (1..3) at the moment of a message.
    std::function<ProgressTexts()> texts;
    std::function<int()> language;
};

class HistoryRecorder : public QObject {
public:
    explicit HistoryRecorder(HistoryRecorderContext context);
    // Waits until every entry handed over is written.
    ~HistoryRecorder() override;

    // Builds the entry on the worker thread and writes it; nothing is written when `build`
    // gives nothing.
    void record(std::function<std::optional<HistoryEntry>()> build);

    // Runs `question` on the worker thread with the history (nothing while none was written);
    // its answer, or the words of its failure, reaches `answered` on this thread, unless the
    // recorder has gone by then.
    template <typename T>
    void ask(std::function<T(HistoryDatabase*)> question,
             std::function<void(std::optional<T> answer, const QString& failure)> answered);

    // Runs on this thread after each entry written.
    std::function<void()> onRecorded;

    // Waits until everything handed over has run (the posted answers are still to come).
    void drain() { worker_.drain(); }

    const std::filesystem::path& historyFile() const { return c_.historyFile; }

    // The message of a history that cannot be read or written: the sentence of `column`
    // naming the file, and the reason on its own line.
    QString problemText(ProgressText column, const std::string& failure) const;

private:
    void recordingFailed(const std::string& failure);
    void setAside(const SetAsideFile& file);
    // A message waits while a modal window (the error list) is open, so it never covers the
    // practice's result.
    void showWhenFree(const QString& message);

    HistoryRecorderContext c_;
    bool failureReported_ = false;
    // Before the worker, which posts to it, so that it outlives it.
    GuiThreadQueue guiThread_{this};
    HistoryWorker worker_;
};

template <typename T>
void HistoryRecorder::ask(std::function<T(HistoryDatabase*)> question,
                          std::function<void(std::optional<T>, const QString&)> answered) {
    worker_.post([this, question = std::move(question),
                  answered = std::move(answered)](HistoryWorker::Access& access) mutable {
        std::optional<T> answer;
        std::string failure;
        try {
            answer = question(access.history(false));
        } catch (const HistoryError& error) {
            failure = error.what();
        }
        std::optional<SetAsideFile> setAsideFile = access.takeSetAside();
        guiThread_.post([this, answer = std::move(answer), failure = std::move(failure),
                         answered = std::move(answered),
                         setAsideFile = std::move(setAsideFile)]() mutable {
            if (setAsideFile) {
                setAside(*setAsideFile);
            }
            answered(std::move(answer), failure.empty()
                                            ? QString()
                                            : problemText(ProgressText::ReadingFailed, failure));
        });
    });
}

} // namespace dittaro
