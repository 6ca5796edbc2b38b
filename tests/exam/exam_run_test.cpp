// SPDX-License-Identifier: GPL-3.0-or-later
#include "exam/exam_run.h"
#include "exam/personal_data.h"
#include "platform/timers/manual_timer_service.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace dittaro {
namespace {

// 12 December 2026, 0:00, as a day count.
constexpr double kToday = 46368.0;
// Converts the manual timer's milliseconds into fractions of the day count.
constexpr double kMsPerDay = 86'400'000.0;

// Records what a save asks of the window and answers from a script.
class RecordedSteps : public ExamSaveSteps {
public:
    // Each request in the order it arrived; tests compare the whole list.
    std::vector<std::string> calls;
    // The file dialog's answer; resetting it acts like a cancelled dialog.
    std::optional<std::filesystem::path> file = "/tmp/result.txt";
    // What the write throws, if anything.
    std::function<void(const std::filesystem::path&)> failWrite;
    // Filled only by a write that did not throw, because failWrite runs first.
    ResultLines written;
    // Runs inside confirmPersonalData, so a test can move the clock while the dialog is open.
    std::function<void()> duringDialog;

    PersonalData confirmPersonalData() override {
        calls.push_back("personal data");
        if (duringDialog) {
            duringDialog();
        }
        return {"Anna", "Muster", "DL1ABC"};
    }
    int speedBpm() override { return 80; }
    // Leading and trailing blanks, a CRLF and a tab; the saved lines read "abc def", so save
    // collapses white space.
    std::string examText() override { return "  abc def  "; }
    std::string typedText() override { return "abc\r\n\tdef  "; }
    std::optional<std::filesystem::path> chooseFile() override {
        calls.push_back("file dialog");
        return file;
    }
    void lockTabs(bool locked) override { calls.push_back(locked ? "lock" : "unlock"); }
    void writeFile(const std::filesystem::path& path, const ResultLines& lines) override {
        calls.push_back("write " + path.string());
        if (failWrite) {
            failWrite(path);
        }
        written = lines;
    }
    void showWriteError(const std::filesystem::path& path, const std::string& reason) override {
        // The reason is added only when it is not empty, so a failure without one shows just the
        // path.
        calls.push_back("error " + path.string() + (reason.empty() ? "" : ": " + reason));
    }
};

class ExamRunTest : public ::testing::Test {
protected:
    // Clock given to ExamRun: the day count plus elapsed milliseconds as a fraction of a day. For
    // example, 10 h adds 36 000 000 / 86 400 000 ≈ 0.4167.
    double now() const { return kToday + static_cast<double>(timers.nowMs()) / kMsPerDay; }

    // Prepared, played from 10:00 and heard to its end four minutes later.
    void hear() {
        run.prepare();
        timers.advance(10 * 3600 * 1000);
        EXPECT_FALSE(run.playPressed());
        timers.advance(240'000);
        EXPECT_TRUE(run.playbackEnded());
    }

    ManualTimerService timers;
    // Declared after timers, so the clock it reads through this already exists when run is built.
    ExamRun run{[this] { return now(); }};
};

TEST_F(ExamRunTest, AnExamIsPreparedPlayedHeardAndSavedOnce) {
    EXPECT_EQ(run.phase(), ExamPhase::Idle);
    EXPECT_FALSE(run.playbackEnded()) << "an ordinary playback";
    run.prepare();
    EXPECT_TRUE(run.active());
    EXPECT_FALSE(run.canSave());
    // No start time until play is pressed.
    EXPECT_EQ(run.startTime(), 0);
    timers.advance(1000);
    // The first press starts the exam; false means it did not cancel anything.
    EXPECT_FALSE(run.playPressed());
    EXPECT_EQ(run.phase(), ExamPhase::Playing);
    // The start is the press 1000 ms into the day.
    EXPECT_DOUBLE_EQ(run.startTime(), kToday + 1000 / kMsPerDay);
    timers.advance(5000);
    EXPECT_TRUE(run.playbackEnded());
    EXPECT_TRUE(run.canSave());
    EXPECT_DOUBLE_EQ(run.endTime(), kToday + 6000 / kMsPerDay);

    RecordedSteps steps;
    // The save time is 6500 ms. The dialog's extra 60 s does not appear, so the save time is taken
    // before confirmPersonalData runs.
    timers.advance(500);
    // The time in the dialog does not count.
    steps.duringDialog = [this] { timers.advance(60'000); };
    EXPECT_EQ(run.save(steps, ','), SaveOutcome::Saved);
    // The file is written between lock and unlock.
    EXPECT_EQ(steps.calls, (std::vector<std::string>{"personal data", "file dialog", "lock",
                                                     "write /tmp/result.txt", "unlock"}));
    const auto at = [](int ms) { return formatTimeStamp(kToday + ms / kMsPerDay, ','); };
    // Nine lines in this fixed order: start, first name, speed, exam text, end, last name, typed
    // text, save time, call sign.
    const ResultLines expected = {at(1000), "Anna",    "80",     "abc def", at(6000),
                                  "Muster", "abc def", at(6500), "DL1ABC"};
    EXPECT_EQ(steps.written, expected);
    EXPECT_EQ(run.phase(), ExamPhase::Idle);
    EXPECT_EQ(run.saveTime(), 0);
    // After a save the run is idle, so a second save finds nothing heard.
    EXPECT_EQ(run.save(steps, ','), SaveOutcome::NotHeard) << "saved once";
}

TEST_F(ExamRunTest, EveryCancelConditionEndsTheExam) {
    struct Case {
        const char* name;
        ExamPhase at;
        // A pointer to a member function lets each case call its own cancelling path; both members
        // return whether they cancelled.
        bool (ExamRun::*cancel)();
    };
    // Pause, stop and another tab all cancel through cancel(); a second play press cancels
    // once the playback has started.
    const Case cases[] = {
        {"cancel while prepared", ExamPhase::Prepared, &ExamRun::cancel},
        {"cancel while playing", ExamPhase::Playing, &ExamRun::cancel},
        {"cancel when heard", ExamPhase::Heard, &ExamRun::cancel},
        {"play again while playing", ExamPhase::Playing, &ExamRun::playPressed},
        {"play again when heard", ExamPhase::Heard, &ExamRun::playPressed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        run.prepare();
        timers.advance(1000);
        // Prepared cases skip the play press; Heard cases also end the playback.
        if (c.at != ExamPhase::Prepared) {
            run.playPressed();
        }
        timers.advance(1000);
        if (c.at == ExamPhase::Heard) {
            run.playbackEnded();
        }
        ASSERT_EQ(run.phase(), c.at);
        EXPECT_TRUE((run.*c.cancel)());
        EXPECT_FALSE(run.active());
        EXPECT_FALSE(run.canSave());
        // The playback goes on as ordinary practice and cannot be saved.
        EXPECT_FALSE(run.playbackEnded());
        RecordedSteps steps;
        EXPECT_EQ(run.save(steps, '.'), SaveOutcome::NotHeard);
        // A save after a cancel asks nothing of the window.
        EXPECT_TRUE(steps.calls.empty());
    }
    EXPECT_FALSE(run.cancel()) << "nothing left to cancel";
}

TEST_F(ExamRunTest, ANewStartClearsTheTimeStamps) {
    hear();
    run.cancel();
    run.prepare();
    EXPECT_EQ(run.startTime(), 0);
    EXPECT_EQ(run.endTime(), 0);
    EXPECT_EQ(run.phase(), ExamPhase::Prepared);
}

TEST_F(ExamRunTest, ACancelledFileDialogKeepsTheExamHeardAndALaterSaveTakesANewTime) {
    hear();
    RecordedSteps steps;
    // An empty answer stands for a cancelled file dialog.
    steps.file.reset();
    EXPECT_EQ(run.save(steps, '.'), SaveOutcome::Cancelled);
    // No lock and no write take place when the dialog is cancelled.
    EXPECT_EQ(steps.calls, (std::vector<std::string>{"personal data", "file dialog"}));
    EXPECT_TRUE(run.canSave());
    EXPECT_EQ(run.saveTime(), 0);

    // The later save stamps its own time, now(), not the first attempt's.
    timers.advance(30'000);
    steps.file = "/tmp/later.txt";
    EXPECT_EQ(run.save(steps, '.'), SaveOutcome::Saved);
    EXPECT_EQ(steps.written[kResultSaveTime], formatTimeStamp(now(), '.'));
}

TEST_F(ExamRunTest, AFailedWriteShowsTheFileAndTheReasonAndKeepsTheExamHeard) {
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> failure;
        std::string shown;
    };
    const Case cases[] = {
        {"refused by the system",
         [](const std::filesystem::path& path) {
             // save shows this category's message for EACCES as the reason.
             throw std::system_error(EACCES, std::generic_category(), path.string());
         },
         "error /tmp/result.txt: " + std::generic_category().message(EACCES)},
        {"failed otherwise",
         [](const std::filesystem::path& path) {
             // Any other exception shows just the path, with no reason.
             throw std::runtime_error("cannot write " + path.string());
         },
         "error /tmp/result.txt"},
    };
    hear();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordedSteps steps;
        steps.failWrite = c.failure;
        EXPECT_EQ(run.save(steps, '.'), SaveOutcome::Failed);
        EXPECT_EQ(steps.calls,
                  (std::vector<std::string>{"personal data", "file dialog", "lock",
                                            "write /tmp/result.txt", "unlock", c.shown}));
        // A failed write leaves the exam heard, so the last save, without failWrite, succeeds.
        EXPECT_TRUE(run.canSave());
    }
    RecordedSteps steps;
    EXPECT_EQ(run.save(steps, '.'), SaveOutcome::Saved);
}

TEST_F(ExamRunTest, EveryWayOfCancellingIsTold) {
    int told = 0;
    // Counts each notice of a cancel.
    run.onCancelled = [&told] { ++told; };
    run.prepare();
    EXPECT_TRUE(run.cancel());
    EXPECT_EQ(told, 1);
    // A cancel with nothing active sends no notice.
    EXPECT_FALSE(run.cancel()) << "nothing left to cancel";
    EXPECT_EQ(told, 1);
    hear();
    // A second play press cancels and sends a notice like cancel().
    EXPECT_TRUE(run.playPressed()) << "a second play";
    EXPECT_EQ(told, 2);
    hear();
    RecordedSteps steps;
    EXPECT_EQ(run.save(steps, '.'), SaveOutcome::Saved);
    EXPECT_EQ(told, 2) << "a saved exam is no cancelled one";
}

TEST_F(ExamRunTest, AnEmptyTypedTextIsSavedAsAnEmptyLine) {
    hear();
    struct Silent : RecordedSteps {
        // Typed text of only blanks and a line break.
        std::string typedText() override { return " \r\n "; }
    } steps;
    EXPECT_EQ(run.save(steps, '.'), SaveOutcome::Saved);
    EXPECT_EQ(steps.written[kResultTypedText], "");
    // Encoding then decoding keeps all kResultLineCount lines, so the empty line is not lost.
    EXPECT_EQ(decodeResult(encodeResult(steps.written)).size(), kResultLineCount);
}

TEST(PersonalDataTest, EmptyFieldsBecomeQuestionMarksAndTheCallSignUpperCase) {
    struct Case {
        std::string first, last, call;
        PersonalData expected;
    };
    const Case cases[] = {
        {"", "", "", {"?", "?", "?"}},
        {"Anna", "Muster", "dl1abc", {"Anna", "Muster", "DL1ABC"}},
        // Windows-1252: ä é š ÿ become Ä É Š Ÿ; ß and ÷ have no capital.
        {"J\xF6rg",
         "",
         "\xE4\xE9\x9A\xFF\xDF\xF7/p",
         {"J\xF6rg", "?", "\xC4\xC9\x8A\x9F\xDF\xF7/P"}},
    };
    // The call sign is streamed on failure, showing which case broke.
    for (const Case& c : cases) {
        EXPECT_EQ(confirmedPersonalData(c.first, c.last, c.call), c.expected) << c.call;
    }
}

TEST(LocalDateTimeTest, TheDayCountIsTodaysLocalDate) {
    const std::time_t seconds = std::time(nullptr);
    std::tm local{};
    localtime_r(&seconds, &local);
    const double now = localDateTimeNow();
    // From 1 January 2000 (day 36526) and within the day's fraction.
    EXPECT_GT(now, 36526.0);
    // The day fraction times 86 400 gives the second of the day. Two seconds of tolerance cover
    // the gap between the two readings.
    const double secondOfDay = (now - static_cast<long long>(now)) * 86400.0;
    const int expected = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
    EXPECT_NEAR(secondOfDay, expected, 2.0);
}

} // namespace
} // namespace dittaro
