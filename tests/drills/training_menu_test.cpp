// SPDX-License-Identifier: GPL-3.0-or-later
// The menu "Training" in the real window: its captions in the three languages, each drill
// opened with the main window hidden and its tab's work stopped, the drills' settings kept
// across a restart, and the echo trainer keying with the keying tab's own session, timer thread
// and decoder, its session recorded in the program directory's history.

#include "drills/widgets/echo_trainer_window.h"
#include "platform/widgets/window_tabs.h"
#include "progress/history_database.h"
#include "window_fixture.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QSpinBox>

namespace dittaro::test {
namespace {

// Drives the running main window through its Training menu and checks what a user would see and
// what stays behind. Each test calls start() first. Dialog runs are caught through dialogs.onExec,
// whose callback gets the drill dialog and whose return value stands as that dialog's result, so
// every drill can be inspected and rejected without a real modal loop. Settings are read after
// finish() from the program directory's tables, and a second start() shows that they are read
// back.
class TrainingMenuTest : public WindowTest {};

TEST_F(TrainingMenuTest, ItsCaptionsFollowTheLanguage) {
    start();
    QMenu* training = find<QMenu>("Training");
    EXPECT_EQ(training->title(), "Training");
    EXPECT_EQ(action("speedTestItem")->text(), "&Rufzeichen-Tempotest …");
    // Index 2 switches the captions to English and 3 to French. The same QMenu pointer found
    // before the switch shows the new title, so the menu is renamed in place.
    window().chooseLanguage(2);
    EXPECT_EQ(action("echoItem")->text(), "&Echo trainer …");
    window().chooseLanguage(3);
    EXPECT_EQ(training->title(), "Entraînement");
    EXPECT_EQ(action("recognitionItem")->text(), "&Reconnaissance instantanée …");
}

TEST_F(TrainingMenuTest, EachDrillOpensAloneAndItsSettingsAreKept) {
    start();
    window().selectTab(kPracticeTab);
    QStringList opened;
    // Runs in place of each drill's modal loop, so the main window's state can be checked while
    // the drill is up.
    dialogs.onExec = [&](QDialog& drill) {
        opened << drill.objectName() + ": " + drill.windowTitle();
        EXPECT_FALSE(window().isVisible());
        EXPECT_EQ(window().currentTab(), kSettingsTab);
        // Whichever of the two boxes a drill has is raised by 20. The stored values below then
        // show that the settings were saved even though every drill is rejected.
        for (const char* box : {"startSpeedBox", "speedBox"}) {
            if (auto* speed = drill.findChild<QSpinBox*>(box)) {
                speed->setValue(speed->value() + 20);
            }
        }
        return int(QDialog::Rejected);
    };
    for (const char* item : {"speedTestItem", "echoItem", "recognitionItem"}) {
        action(item)->trigger();
        // Once the drill returns, the main window must be shown again on the tab it was on before.
        EXPECT_TRUE(window().isVisible()) << item;
        EXPECT_EQ(window().currentTab(), kPracticeTab) << item;
    }
    EXPECT_EQ(opened, (QStringList{"speedTestWindow: Rufzeichen-Tempotest",
                                   "echoTrainerWindow: Echo-Trainer",
                                   "recognitionWindow: Sofort-Erkennen"}));
    finish();
    // Each stored value is its box's starting value plus 20. The speed test's start speed, stored
    // as 120, was 100 when the dialog opened.
    EXPECT_EQ(dir.integer("SELECT startbpm FROM tempotest"), 120);
    EXPECT_EQ(dir.integer("SELECT bpm FROM echotrainer"), 100);
    EXPECT_EQ(dir.integer("SELECT bpm FROM soforterkennen"), 170);

    // A second start reads the saved settings back, so the speed test opens with the raised value.
    start();
    dialogs.onExec = [&](QDialog& drill) {
        EXPECT_EQ(drill.findChild<QSpinBox*>("startSpeedBox")->value(), 120);
        return int(QDialog::Rejected);
    };
    action("speedTestItem")->trigger();
}

TEST_F(TrainingMenuTest, TheEchoTrainerKeysWithTheKeyingTabsKeyAndDecoder) {
    // The keying tab's settings and the echo trainer's own settings are written to the database
    // before start(), so the window loads them.
    dir.execute("UPDATE voreinstellungen SET KeyerID = 16, IambicMode = 0, Reverse = 0, "
                "Handtaste = 0, DSR = 0, CTS = 0, RTS = 0");
    dir.execute("UPDATE echotrainer SET quelle = 2, gruppenlaenge = 2, woerter = 5");
    start();
    bool keyed = false;
    dialogs.onExec = [&](QDialog& dialog) {
        auto& echo = static_cast<EchoTrainerWindow&>(dialog);
        EXPECT_TRUE(echo.keySourcesLabel->text().startsWith("Software Keyer, 100 BpM"))
            << echo.keySourcesLabel->text().toStdString();
        // Return starts the session. keyOpen() turning true within 10 s shows the key is ready for
        // paddle events.
        QTest::keyClick(echo.keyedLabel, Qt::Key_Return);
        EXPECT_TRUE(QTest::qWaitFor([&] { return echo.trainer()->keyOpen(); }, 10000));
        // Left Ctrl is the dot paddle: one dot of 60 ms.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier, 37, 0xffe3, 0);
        QApplication::sendEvent(echo.keyedLabel, &press);
        // The paddle is held only 20 ms, shorter than the dot. The decoded "e" below shows that a
        // whole single dot was still sent.
        QTest::qWait(20);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier, 37, 0xffe3, 0);
        QApplication::sendEvent(echo.keyedLabel, &release);
        // keyed is only recorded here and checked after the dialog returns, so a missed decode
        // fails with its own message.
        keyed = QTest::qWaitFor([&] { return echo.keyedLabel->text() == "e"; }, 3000);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return echo.trainer()->state() == EchoTrainer::State::Judged; }, 5000));
        // Escape asks a question first. Answering it with true lets the session end, and state()
        // is already Finished right after the key click.
        dialogs.questionAnswers = {true};
        QTest::keyClick(echo.keyedLabel, Qt::Key_Escape);
        EXPECT_EQ(echo.trainer()->state(), EchoTrainer::State::Finished);
        return int(QDialog::Rejected);
    };
    action("echoItem")->trigger();
    EXPECT_TRUE(keyed) << "the dot decoded as tab 3 decodes it";
    finish();
    // The session is read back, read-only, from the history database in the program directory.
    // Exactly one entry with source 'echo' must exist.
    HistoryDatabase history(historyDatabasePath(dir.path()), HistoryDatabase::Access::Read);
    EXPECT_EQ(history.read([](SqliteDatabase& db) {
        return db.queryInteger("SELECT count(*) FROM entries WHERE source = 'echo'").value_or(0);
    }),
              1);
}

} // namespace
} // namespace dittaro::test
