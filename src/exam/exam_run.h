// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The course of one exam: prepared by "Prüfung Start", played once, heard to its end, saved
// once. Pausing, stopping, playing a second time and leaving the "Abspielen" tab cancel it;
// a cancelled exam is ordinary listening practice and cannot be saved.

#include "exam/personal_data.h"
#include "exam/result_file.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace dittaro {

// Local date-time now: days since 30 December 1899 00:00, the fraction the time of day.
using LocalClock = std::function<double()>;
double localDateTimeNow();

enum class ExamPhase {
    Idle,     // no exam
    Prepared, // the material is ready, not yet played
    Playing,  // the playback has started
    Heard,    // the playback came to its end: the result may be saved
};

// What a save asks of the window, in the order it asks.
class ExamSaveSteps {
public:
    virtual ~ExamSaveSteps() = default;
    // The personal-data dialog, shown modally; it has stored the values it returns.
    virtual PersonalData confirmPersonalData() = 0;
    // The exam's playback speed in characters per minute, the exam text and the typed text.
    virtual int speedBpm() = 0;
    virtual std::string examText() = 0;
    virtual std::string typedText() = 0;
    // The save dialog; nothing when the user cancels.
    virtual std::optional<std::filesystem::path> chooseFile() = 0;
    // The tab control is locked while the file is written.
    virtual void lockTabs(bool locked) = 0;
    // Throws std::runtime_error, a std::system_error when the system refused.
    virtual void writeFile(const std::filesystem::path& path, const ResultLines& lines) = 0;
    // The file that could not be written, and the system's reason (UTF-8) if there is one.
    virtual void showWriteError(const std::filesystem::path& path, const std::string& reason) = 0;
};

enum class SaveOutcome { NotHeard, Cancelled, Failed, Saved };

class ExamRun {
public:
    explicit ExamRun(LocalClock clock = localDateTimeNow) : clock_(std::move(clock)) {}

    // "Prüfung Start": a new exam with its time stamps cleared.
    void prepare();
    // The exam flag.
    bool active() const { return phase_ != ExamPhase::Idle; }
    ExamPhase phase() const { return phase_; }
    bool canSave() const { return phase_ == ExamPhase::Heard; }

    // The play button: the first press takes the start time, a later one cancels. True when
    // it cancelled.
    bool playPressed();
    // Pause, stop, another tab. True when an exam was cancelled.
    bool cancel();
    // Told whenever an exam is cancelled, by whichever of the above.
    std::function<void()> onCancelled;
    // The playback's natural end. True when the result may now be saved.
    bool playbackEnded();

    // "Prüfung speichern": the save time is taken first, so the dialogs do not count. The
    // decimal separator is that of the writing computer. A cancelled file dialog or a failed
    // write leaves the exam heard, to be saved again.
    SaveOutcome save(ExamSaveSteps& steps, char decimalSeparator);

    double startTime() const { return startTime_; }
    double endTime() const { return endTime_; }
    double saveTime() const { return saveTime_; }

private:
    LocalClock clock_;
    ExamPhase phase_ = ExamPhase::Idle;
    double startTime_ = 0;
    double endTime_ = 0;
    double saveTime_ = 0;
};

} // namespace dittaro
