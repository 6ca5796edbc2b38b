// SPDX-License-Identifier: GPL-3.0-or-later
#include "exam/exam_run.h"

#include <chrono>
#include <ctime>
#include <openssl/crypto.h>
#include <stdexcept>
#include <system_error>

namespace dittaro {
namespace {

// Days from 1 January 1970 to a civil date (proleptic Gregorian calendar).
long long daysFromCivil(long long year, unsigned month, unsigned day) {
    // The year is counted from March, so that January and February belong to the year before and a
    // leap day falls at the year's end.
    year -= month <= 2;
    // Floor division into 400-year eras, also for negative years: year -1 gives (-1 - 399) / 400 =
    // -1, not 0.
    const long long era = (year >= 0 ? year : year - 399) / 400;
    const auto yearOfEra = static_cast<unsigned>(year - era * 400);
    // The day within the March-based year: 1 March gives month index 0 and day 0, while 1 January
    // gives index 10 and (1530 + 2) / 5 = 306.
    const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // 146097 days make one 400-year era, and the final subtraction moves day 0 to 1 January 1970.
    return era * 146097 + static_cast<long long>(dayOfEra) - 719468;
}

// 30 December 1899, the day count's day 0, counted from 1 January 1970.
constexpr long long kDayCountOrigin = -25569;

// The plain text of a result is not left behind in freed memory.
void wipe(ResultLines& lines) {
    // Each line's bytes are overwritten before clear, because clear alone only shortens the string
    // and leaves the characters in its buffer.
    for (std::string& line : lines) {
        OPENSSL_cleanse(line.data(), line.size());
        line.clear();
    }
}

} // namespace

double localDateTimeNow() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    // Broken-down local time, so the stamp follows the wall clock of the user's time zone rather
    // than UTC.
    localtime_r(&seconds, &local);
    // The part of now beyond the whole-second time_t, added back into the seconds of the day.
    const auto fraction =
        std::chrono::duration<double>(now - std::chrono::system_clock::from_time_t(seconds));
    // Example: 1 January 1970 gives 0 - (-25569) = 25569 days, and at 12:00 the function returns
    // 25569.5.
    const long long days =
        daysFromCivil(local.tm_year + 1900LL, static_cast<unsigned>(local.tm_mon + 1),
                      static_cast<unsigned>(local.tm_mday)) -
        kDayCountOrigin;
    const double secondOfDay =
        local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + fraction.count();
    return static_cast<double>(days) + secondOfDay / 86400.0;
}

void ExamRun::prepare() {
    // All three stamps are cleared because playPressed treats any nonzero start time as an exam
    // already started.
    phase_ = ExamPhase::Prepared;
    startTime_ = 0;
    endTime_ = 0;
    saveTime_ = 0;
}

bool ExamRun::playPressed() {
    // Once a start time is set, every press in any phase goes to cancel. After a cancel the start
    // time stays, so a further press calls cancel again, which returns false because nothing is
    // active.
    if (startTime_ > 0) {
        return cancel();
    }
    // From Idle with no start time the press changes nothing.
    if (phase_ == ExamPhase::Prepared) {
        startTime_ = clock_();
        phase_ = ExamPhase::Playing;
    }
    return false;
}

bool ExamRun::cancel() {
    // This is read before the phase is reset, so onCancelled fires only when an exam was really
    // running. The time stamps are kept.
    const bool wasActive = active();
    phase_ = ExamPhase::Idle;
    if (wasActive && onCancelled) {
        onCancelled();
    }
    return wasActive;
}

bool ExamRun::playbackEnded() {
    // Only an exam playback counts. An end in any other phase, such as after a cancel, leaves
    // everything as it is.
    if (phase_ != ExamPhase::Playing) {
        return false;
    }
    endTime_ = clock_();
    phase_ = ExamPhase::Heard;
    return true;
}

SaveOutcome ExamRun::save(ExamSaveSteps& steps, char decimalSeparator) {
    // Without a heard exam the window is asked nothing and saveTime_ keeps its value.
    if (!canSave()) {
        return SaveOutcome::NotHeard;
    }
    saveTime_ = clock_();
    const PersonalData person = steps.confirmPersonalData();
    ExamResult result;
    result.startTime = startTime_;
    result.firstName = person.firstName;
    result.speedBpm = steps.speedBpm();
    result.examText = steps.examText();
    result.endTime = endTime_;
    result.lastName = person.lastName;
    result.typedText = steps.typedText();
    result.saveTime = saveTime_;
    result.callSign = person.callSign;
    ResultLines lines = resultLines(result, decimalSeparator);
    // The copy of the typed text in result is overwritten once it has become lines, and the lines
    // themselves are wiped at the end.
    OPENSSL_cleanse(result.typedText.data(), result.typedText.size());

    SaveOutcome outcome = SaveOutcome::Cancelled;
    // A cancelled dialog keeps the outcome Cancelled and the phase Heard, so the exam can still be
    // saved.
    if (const std::optional<std::filesystem::path> path = steps.chooseFile()) {
        steps.lockTabs(true);
        std::string reason;
        try {
            steps.writeFile(*path, lines);
            phase_ = ExamPhase::Idle;
            outcome = SaveOutcome::Saved;
        } catch (const std::system_error& error) {
            reason = error.code().message();
            outcome = SaveOutcome::Failed;
        } catch (const std::runtime_error&) {
            outcome = SaveOutcome::Failed;
        }
        // The lock is lifted on both outcomes before any error message is shown.
        steps.lockTabs(false);
        if (outcome == SaveOutcome::Failed) {
            steps.showWriteError(*path, reason);
        }
    }
    // This is reset on every path past the check, so a later save takes a fresh time.
    saveTime_ = 0;
    wipe(lines);
    return outcome;
}

} // namespace dittaro
