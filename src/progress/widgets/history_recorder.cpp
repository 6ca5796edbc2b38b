// SPDX-License-Identifier: GPL-3.0-or-later
#include "progress/widgets/history_recorder.h"

#include "platform/dialogs/dialogs.h"
#include "platform/widgets/file_problem.h"
#include "platform/widgets/qt_text.h"

#include <QApplication>
#include <QTimer>

namespace dittaro {
namespace {

// Time between two looks whether the modal window holding back a message has closed.
constexpr int kMessageRetryMs = 300;

} // namespace

// c_ is declared before worker_, so it is initialised first and its historyFile is filled when the
// worker is built.
HistoryRecorder::HistoryRecorder(HistoryRecorderContext context)
    : c_(std::move(context)), worker_(c_.historyFile) {}

HistoryRecorder::~HistoryRecorder() = default;

void HistoryRecorder::record(std::function<std::optional<HistoryEntry>()> build) {
    // Runs on the worker thread: build is called there, and only the result is posted back to the
    // GUI thread.
    worker_.post([this, build = std::move(build)](HistoryWorker::Access& access) {
        bool written = false;
        std::string failure;
        try {
            if (const std::optional<HistoryEntry> entry = build()) {
                access.history(true)->record(*entry);
                written = true;
            }
        } catch (const HistoryError& error) {
            // Only HistoryError is caught; a failed write leaves written false.
            failure = error.what();
        }
        // A set-aside file is taken on the worker but reported on the GUI thread, before any
        // failure or onRecorded.
        std::optional<SetAsideFile> setAsideFile = access.takeSetAside();
        guiThread_.post(
            [this, written, failure = std::move(failure), setAsideFile = std::move(setAsideFile)] {
                if (setAsideFile) {
                    setAside(*setAsideFile);
                }
                if (!failure.empty()) {
                    recordingFailed(failure);
                } else if (written && onRecorded) {
                    onRecorded();
                }
            });
    });
}

QString HistoryRecorder::problemText(ProgressText column, const std::string& failure) const {
    // The failure names the file first; the message names it in its own place.
    std::string reason = failure;
    const std::string file = c_.historyFile.string();
    if (reason.rfind(file, 0) == 0) {
        reason.erase(0, file.size());
        reason.erase(0, reason.find_first_not_of(": "));
    }
    return fileProblemText(c_.texts()[column], c_.historyFile, reason);
}

void HistoryRecorder::recordingFailed(const std::string& failure) {
    // Only the first failure is shown while this recorder exists; later ones are dropped.
    if (failureReported_) {
        return;
    }
    failureReported_ = true;
    showWhenFree(problemText(ProgressText::RecordingFailed, failure));
}

void HistoryRecorder::setAside(const SetAsideFile& file) {
    showWhenFree(fromCp1252(setAsideMessage(file, setAsideText(c_.language()))));
}

void HistoryRecorder::showWhenFree(const QString& message) {
    if (QApplication::activeModalWidget() != nullptr) {
        // Checks again every 300 ms; the timer's context is this, so no retry runs once the
        // recorder is gone.
        QTimer::singleShot(kMessageRetryMs, this, [this, message] { showWhenFree(message); });
        return;
    }
    c_.dialogs.information(c_.window, message);
}

} // namespace dittaro
