// SPDX-License-Identifier: GPL-3.0-or-later
// The speed test's window driven by keys alone: a run of 50 calls typed and answered with
// Enter (F6 once) to its result list, its record in the history and its place in the top list;
// keys without a Morse code; a missing call-sign table; Escape during a run and after it.

#include "drill_window_fixture.h"
#include "drills/widgets/speed_test_window.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableWidget>

namespace dittaro::test {
namespace {

class SpeedTestWindowTest : public DrillWindowTest {
protected:
    void open(SpeedTestSettings settings = {}) {
        window = std::make_unique<SpeedTestWindow>(context(), settings, nullptr);
        // Counts the dialog's finished signal, to tell when the window has closed.
        QObject::connect(window.get(), &QDialog::finished, [this] { ++closed; });
    }
    // The call plays out; the learner types `typed` (the call itself when empty) and Enter.
    void answer(const std::string& typed = {}) {
        playOut();
        // The call is read before typing, so the empty default can be replaced by the call itself.
        const std::string call = window->test()->currentCall();
        QTest::keyClicks(window->answerField, QString::fromStdString(typed.empty() ? call : typed));
        press(window->answerField, Qt::Key_Return);
    }

    std::unique_ptr<SpeedTestWindow> window;
    int closed = 0;
};

TEST_F(SpeedTestWindowTest, AWholeRunEndsInItsListAndTheTopList) {
    std::vector<std::string> calls;
    // Sixty distinct calls of the form dl, a digit, two letters and x; for example, i = 27 gives
    // "dl7bbx". That is more than the 50 a run uses.
    for (int i = 0; i < 60; ++i) {
        calls.push_back("dl" + std::to_string(i % 10) +
                        std::string(1, static_cast<char>('a' + i % 26)) +
                        std::string(1, static_cast<char>('a' + i / 26)) + "x");
    }
    addTable("Rufzeichen", calls);
    open();
    // The start message names 50 calls even though the table holds 60.
    EXPECT_EQ(window->messageLabel->text(), "Enter startet einen Lauf mit 50 Rufzeichen.");
    press(window->answerField, Qt::Key_Return);
    EXPECT_FALSE(window->startSpeedBox->isEnabled()) << "the settings rest during a run";
    advance(SpeedTest::kStartDelayMs);
    for (int call = 1; call <= 50; ++call) {
        SCOPED_TRACE(call);
        ASSERT_EQ(window->test()->state(), SpeedTest::State::Playing);
        EXPECT_EQ(window->callLabel->text(), QStringLiteral("Ruf %1 von 50").arg(call));
        // On call 3, F6 after the play-out repeats the call. The second F6 comes while it sounds
        // and is not taken; then answer() plays it out and answers right.
        if (call == 3) {
            playOut();
            press(window->answerField, Qt::Key_F6);
            ASSERT_EQ(window->test()->state(), SpeedTest::State::Playing) << "F6 plays it again";
            press(window->answerField, Qt::Key_F6);
            answer();
        } else if (call % 10 == 0) {
            answer("dl1zzz"); // wrong
        } else {
            answer();
        }
        EXPECT_EQ(window->answerField->text(), "") << "emptied for the next call";
        if (call < 50) {
            advance(SpeedTest::kNextCallDelayMs);
        }
    }
    ASSERT_EQ(window->test()->state(), SpeedTest::State::Finished);
    EXPECT_TRUE(window->startSpeedBox->isEnabled());
    // The last answer's Enter pressed twice keeps the results.
    press(window->answerField, Qt::Key_Return);
    EXPECT_EQ(window->test()->state(), SpeedTest::State::Finished);
    ASSERT_EQ(window->resultList->rowCount(), 50);
    // Row 2 is the third call, marked right with F6. Row 9 is the tenth, its wrong answer shown in
    // upper case.
    EXPECT_EQ(window->resultList->item(2, 3)->text(), "richtig (F6)");
    EXPECT_EQ(window->resultList->item(9, 2)->text(), "DL1ZZZ");
    EXPECT_EQ(window->resultList->item(9, 3)->text(), "falsch");
    const SpeedTest& test = *window->test();
    EXPECT_TRUE(window->messageLabel->text().startsWith(
        QStringLiteral("Lauf beendet: %1 Punkte, Spitze %2 BpM.")
            .arg(test.score())
            .arg(test.peakSpeed())))
        << window->messageLabel->text().toStdString();
    // With an empty history, this run takes first place in the top list.
    EXPECT_TRUE(window->messageLabel->text().endsWith("Platz 1 der Bestenliste!"));
    EXPECT_EQ(window->scoreLabel->text(), QStringLiteral("Punkte: %1").arg(test.score()));

    ASSERT_EQ(window->topList->rowCount(), 1);
    EXPECT_EQ(window->topList->item(0, 2)->text(), QString::number(test.score()));
    // Column 4 gives right calls over all calls.
    EXPECT_EQ(window->topList->item(0, 4)->text(), "45/50");
    EXPECT_EQ(historyCount("SELECT count(*) FROM entries"), 1);
    // The run is stored once as a history entry, and once as a speed-test row holding its 50
    // calls.
    EXPECT_EQ(historyCount("SELECT calls FROM speed_tests"), 50);

    // Closing after the run records nothing more.
    press(window->answerField, Qt::Key_Escape);
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(dialogs.calls().empty()) << "no question after a run";
    // Destroying the window afterwards adds no further entry.
    window.reset();
    EXPECT_EQ(historyCount("SELECT count(*) FROM entries"), 1);
}

TEST_F(SpeedTestWindowTest, EscapeDuringARunAsksAndScoresNothing) {
    addTable("Rufzeichen", {"dl1abc", "g4xyz"});
    open();
    press(window->answerField, Qt::Key_Return);
    advance(SpeedTest::kStartDelayMs);
    answer();
    advance(SpeedTest::kNextCallDelayMs);

    // The first question is answered no, and the run goes on; the second is answered yes, and the
    // run is aborted.
    dialogs.questionAnswers = {false};
    press(window->answerField, Qt::Key_Escape);
    EXPECT_TRUE(window->test()->running()) << "\"No\": the run goes on";
    dialogs.questionAnswers = {true};
    press(window->answerField, Qt::Key_Escape);
    ASSERT_EQ(dialogs.calls().size(), 2u);
    EXPECT_EQ(dialogs.calls()[1].text, "Den Lauf abbrechen? Er wird nicht gewertet.");
    EXPECT_FALSE(window->test()->running());
    // Aborting leaves the window open with its settings editable again.
    EXPECT_EQ(closed, 0) << "the window stays";
    EXPECT_TRUE(window->startSpeedBox->isEnabled());
    // The history file may not exist at all, so either case passes as long as nothing is stored.
    EXPECT_FALSE(std::filesystem::exists(historyFile()) &&
                 historyCount("SELECT count(*) FROM entries") > 0);
}

TEST_F(SpeedTestWindowTest, KeysWithoutMorseCodeAreRefusedAndAMissingTableIsReplaced) {
    // No call-sign table is added, so Return falls back to generated calls and says so.
    open();
    press(window->answerField, Qt::Key_Return);
    EXPECT_EQ(window->messageLabel->text(),
              "Die Zufallstext-Tabelle „Rufzeichen“ fehlt oder hat keine spielbaren Rufzeichen; es "
              "werden erzeugte Rufzeichen gespielt.");
    EXPECT_EQ(window->test()->calls(), 50) << "generated";
    advance(SpeedTest::kStartDelayMs);
    // Typed keys without a code are dropped as they come, with a message.
    QTest::keyClicks(window->answerField, "d<l");
    EXPECT_EQ(window->answerField->text(), "dl");
    EXPECT_EQ(window->messageLabel->text(), "„<“ gibt es im Morsealphabet nicht.");
    // Pasted text keeps what has a code.
    window->answerField->clear();
    window->answerField->insert("a<b>c");
    // Emitting textEdited by hand runs the same handler that a user edit such as a paste triggers,
    // which strips '<' and '>'.
    emit window->answerField->textEdited(window->answerField->text());
    EXPECT_EQ(window->answerField->text(), "abc");
}

TEST_F(SpeedTestWindowTest, TheSettingsAreTakenAtTheStartAndKept) {
    addTable("Rufzeichen", {"dl1abc"});
    // The given settings show in the boxes. The boxes are then changed before Return, and both the
    // run and the window's settings take the changed values.
    open({120, 3, 20, true});
    EXPECT_EQ(window->startSpeedBox->value(), 120);
    EXPECT_TRUE(window->bandBox->isChecked());
    window->startSpeedBox->setValue(200);
    window->stepUpBox->setValue(10);
    press(window->answerField, Qt::Key_Return);
    EXPECT_EQ(window->test()->speed(), 200);
    EXPECT_EQ(window->settings(), (SpeedTestSettings{200, 10, 20, true}));
    // F1 asks the fixture's help hook for the window's topic.
    press(window->answerField, Qt::Key_F1);
    EXPECT_EQ(helpTopics, std::vector<int>{740});
}

} // namespace
} // namespace dittaro::test
