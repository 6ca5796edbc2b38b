// SPDX-License-Identifier: GPL-3.0-or-later
// The exam in the real window: "Prüfung Start" composes the material for the speed class of
// the playback speed and prepares the "Abspielen" tab, pause, stop and another tab cancel the
// exam, and a heard exam is saved once as a result file that reads back. Also the
// personal-data dialog.

#include "app/main_menu.h"
#include "common/sqlite_database.h"
#include "engine/widgets/timing_controls.h"
#include "exam/result_file.h"
#include "exam/widgets/personal_data_dialog.h"
#include "material/exam_categories.h"
#include "material/exam_scrambling.h"
#include "platform/widgets/qt_text.h"
#include "window_fixture.h"

#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <string>

namespace dittaro::test {
namespace {

// Returns the table name of the exam category at that position in kExamCategories. The constants
// below name the five tables these tests fill and count, each by its fixed position in that list.
std::string table(std::size_t category) {
    return std::string(kExamCategories[category].tableName);
}
const std::string kCallSigns = table(0);
const std::string kQsoLong = table(1);
const std::string kQsoShort = table(2);
const std::string kTechnicalGerman = table(3);
const std::string kEnglishShort = table(6);

class ExamWindowTest : public WindowTest {
protected:
    // The window starts on the "Hörübung" tab at the fastest speed.
    void SetUp() override {
        WindowTest::SetUp();
        // With ZeichenAnzeigen = 0 the word display starts off; a test that needs it turns it on
        // through its check box. The first name is 'Erika' and the last name and call sign are
        // empty, which the save tests read back through the personal-data dialog.
        dir.execute("UPDATE voreinstellungen SET GeschwindigkeitID = 176, TabIndex = 1, "
                    "ZeichenAnzeigen = 0, Vorname = 'Erika', Nachname = '', Rufzeichen = ''");
    }

    // Exams of a few seconds: the call signs use up the time budget, so neither a quotation
    // nor filler follows, and the other texts are short. The text field needs no scroll bar
    // then: Qt paints large areas on a thread pool of its own, through a handoff that
    // ThreadSanitizer cannot see.
    void shortExams() {
        // Every test calls this before start(), so the window composes its exams from the rows
        // written here.
        SqliteDatabase db(dir.dataDatabase());
        db.execute("UPDATE " + kCallSigns + " SET zeitfaktor = 1000");
        const std::pair<std::string, int> texts[] = {
            {kQsoShort, 20}, {kQsoLong, 20}, {kEnglishShort, 500}, {kTechnicalGerman, 1000}};
        for (const auto& [name, zeitfaktor] : texts) {
            // Each text table is emptied and refilled with exactly three known lines, all unused
            // (gebraucht = 0), so the composer can only pick these short lines.
            db.execute("DELETE FROM " + name);
            for (int i = 0; i < 3; ++i) {
                // The statement is prepared again for each row, and its named parameters are bound
                // below.
                SqliteStatement insert = db.prepare("INSERT INTO " + name +
                                                    " (textzeile, zeitfaktor, gebraucht) VALUES "
                                                    "(:t, :z, 0)");
                // The line goes in as a blob through scrambleExamLine, the form these tables keep
                // their text in; the plain text is "qso" for every row.
                insert.bindBlob(":t", scrambleExamLine("qso"));
                insert.bind(":z", zeitfaktor);
                insert.run();
            }
        }
    }

    // Starting an exam marks each row it takes with gebraucht = 1, so the count per table shows
    // which tables fed the composed exam.
    long long usedRows(const std::string& name) {
        return dir.integer("SELECT Count(*) FROM " + name + " WHERE gebraucht = 1");
    }

    void setSpeed(int bpm) {
        // Reads all timing values and writes them back with only the speed changed, so the other
        // timing settings keep their values.
        TimingValues values = window().parts().timing->values();
        values.speed = bpm;
        window().parts().timing->setValues(values);
    }

    QPushButton* button(const char* name) { return find<QPushButton>(name); }
    QWidget* widget(const char* name) { return find<QWidget>(name); }
    // The visibility of the exam group tells whether the exam controls are on screen.
    bool examShown() { return widget("examRunGroup")->isVisible(); }

    void startExam() {
        button("examStartButton")->click();
        // Lets the window handle the events the click queued, so the checks that follow see the
        // prepared tab.
        QApplication::processEvents();
    }
    void play() {
        ASSERT_TRUE(button("playButton")->isEnabled());
        button("playButton")->click();
        // Stop becomes enabled once playback runs. Waiting for it, up to five seconds, keeps later
        // clicks from reaching a player that has not started yet.
        ASSERT_TRUE(QTest::qWaitFor([this] { return button("stopButton")->isEnabled(); }, 5000));
    }
    void waitForEnd(int ms) {
        // Play is enabled again only when playback is over. The ms argument is the longest wait:
        // 5000 after a stop, 90000 for a whole exam.
        ASSERT_TRUE(QTest::qWaitFor([this] { return button("playButton")->isEnabled(); }, ms))
            << "the playback did not end";
    }
};

TEST_F(ExamWindowTest, PruefungStartComposesForTheSpeedClassAndPreparesTheTab) {
    shortExams();
    start();
    // Each case gives a playback speed and says which QSO table, and whether the short English and
    // the technical German tables, the composed exam must draw from. The call signs are drawn at
    // every speed.
    struct Case {
        int bpm;
        const char* qsoTable;
        bool englishShort;
        bool technical;
    };
    // Classes 60, 80, 80, 100, 100, 120.
    const Case cases[] = {{75, "short", false, false}, {80, "short", true, false},
                          {95, "short", true, false},  {100, "long", true, false},
                          {115, "long", true, false},  {120, "long", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bpm);
        for (const ExamCategory& category : kExamCategories) {
            // Every row of every category is marked unused again, so the counts below reflect only
            // this start.
            dir.execute("UPDATE " + std::string(category.tableName) + " SET gebraucht = 0");
        }
        // Going back to the practice tab also cancels the exam of the previous case before the
        // next start.
        window().selectTab(kPracticeTab);
        setSpeed(c.bpm);
        startExam();

        // Five call-sign rows are expected at every speed; each text table gives at most one line.
        EXPECT_EQ(usedRows(kCallSigns), 5);
        EXPECT_EQ(usedRows(kQsoShort), c.qsoTable == std::string("short") ? 1 : 0);
        EXPECT_EQ(usedRows(kQsoLong), c.qsoTable == std::string("long") ? 1 : 0);
        EXPECT_EQ(usedRows(kEnglishShort), c.englishShort ? 1 : 0);
        EXPECT_EQ(usedRows(kTechnicalGerman), c.technical ? 1 : 0);

        EXPECT_EQ(window().currentTab(), kPlaybackTab);
        EXPECT_TRUE(window().practiceState().exam.active());
        EXPECT_TRUE(examShown());
        EXPECT_FALSE(button("examSaveButton")->isEnabled());
        EXPECT_TRUE(button("playButton")->isEnabled());
        // While the exam is prepared, the word display cannot be turned on, the text lies under
        // textCover, and keyboard morsing moves into the exam box, which stays disabled.
        EXPECT_FALSE(find<QCheckBox>("CheckBoxZeichenAnzeigen")->isEnabled());
        EXPECT_TRUE(widget("textCover")->isVisible());
        EXPECT_FALSE(widget("wordDisplay")->isVisible());
        EXPECT_TRUE(widget("keyboardMorseExamBox")->isVisible());
        EXPECT_FALSE(widget("keyboardMorseExamBox")->isEnabled());
        EXPECT_FALSE(widget("CheckBoxTastaturmorsen")->isVisible());
        // Every export menu item stays disabled while an exam is prepared.
        for (QAction* item : window().parts().menu->exportItems()) {
            EXPECT_FALSE(item->isEnabled()) << item->objectName().toStdString();
        }
        // The composed text is in the text field even though it is covered.
        EXPECT_FALSE(find<QPlainTextEdit>("textField")->toPlainText().trimmed().isEmpty());
    }
    // Leaving the tab before playing cancels too.
    window().selectTab(kPracticeTab);
    EXPECT_FALSE(window().practiceState().exam.active());
    window().selectTab(kPlaybackTab);
    // Back on the playback tab, the exam controls stay hidden, because the cancelled exam is not
    // restored.
    EXPECT_FALSE(examShown());
}

TEST_F(ExamWindowTest, PauseStopAndAnotherTabCancelTheExam) {
    shortExams();
    start();
    enum class Action { Pause, Stop, OtherTab };
    // Each round starts a fresh exam from the practice tab and ends it in one of three ways.
    for (const Action action : {Action::Pause, Action::Stop, Action::OtherTab}) {
        SCOPED_TRACE(static_cast<int>(action));
        window().selectTab(kPracticeTab);
        startExam();
        play();
        EXPECT_EQ(window().practiceState().exam.phase(), ExamPhase::Playing);
        EXPECT_GT(window().practiceState().exam.startTime(), 40000.0);
        switch (action) {
        case Action::Pause:
            button("pauseButton")->click();
            EXPECT_FALSE(window().practiceState().exam.active());
            EXPECT_FALSE(examShown());
            // Resumed, it stays ordinary practice.
            button("pauseButton")->click();
            EXPECT_FALSE(window().practiceState().exam.active());
            // Stop ends the resumed practice, so the round can wait for the playback to end like
            // the others.
            button("stopButton")->click();
            break;
        case Action::Stop:
            button("stopButton")->click();
            EXPECT_FALSE(window().practiceState().exam.active());
            EXPECT_FALSE(examShown());
            // After a stop, keyboard morsing goes back to its ordinary check box.
            EXPECT_TRUE(widget("CheckBoxTastaturmorsen")->isVisible());
            EXPECT_FALSE(widget("keyboardMorseExamBox")->isVisible());
            break;
        case Action::OtherTab:
            window().selectTab(kSettingsTab);
            EXPECT_FALSE(window().practiceState().exam.active());
            break;
        }
        // Only the Pause and Stop rounds are still on the playback tab. They wait for the playback
        // to drain before the next start; the round that left for another tab does not wait.
        if (window().currentTab() == kPlaybackTab) {
            waitForEnd(5000);
        }
        // A cancelled exam is never offered for saving.
        EXPECT_FALSE(button("examSaveButton")->isEnabled());
    }
}

TEST_F(ExamWindowTest, AHeardExamIsSavedOnceAndReadsBack) {
    shortExams();
    start();
    startExam();
    const std::string examText =
        toCp1252(find<QPlainTextEdit>("textField")->toPlainText().trimmed());
    play();
    // The answer is typed while the exam plays. The result file holds it with each run of blanks,
    // tabs and line breaks collapsed to one blank and the ends trimmed: "  12345 \n qyb\t ä"
    // becomes "12345 qyb ä".
    find<QPlainTextEdit>("answerField")->setPlainText(QStringLiteral("  12345 \n qyb\t ä"));
    // A whole exam may take up to ninety seconds to play.
    waitForEnd(90000);
    ASSERT_TRUE(button("examSaveButton")->isEnabled());
    EXPECT_GT(window().practiceState().exam.endTime(), window().practiceState().exam.startTime());

    // The dialog closed by its close box with its fields emptied: "?" for each; the file
    // dialog cancelled: the exam may be saved later.
    dialogs.onExec = [](QDialog& dialog) {
        // Clearing every field is what leaves "?" for each value once the dialog has been closed.
        for (const char* name : {"firstNameField", "lastNameField", "callSignField"}) {
            dialog.findChild<QLineEdit*>(QString::fromLatin1(name))->clear();
        }
        dialog.reject();
        return static_cast<int>(QDialog::Rejected);
    };
    // This first save passes the personal-data dialog and then reaches a file dialog that
    // fileAnswers leaves unanswered, so no file is written.
    button("examSaveButton")->click();
    // v refers to the live settings, so the checks after the second save see its changes.
    const Voreinstellungen& v = window().state().settings.voreinstellungen;
    EXPECT_EQ(v.Vorname, "?");
    EXPECT_EQ(v.Nachname, "?");
    EXPECT_EQ(v.Rufzeichen, "?");
    // The exam stays savable after the file dialog was cancelled.
    EXPECT_TRUE(button("examSaveButton")->isEnabled());
    EXPECT_TRUE(examShown());
    ASSERT_FALSE(dialogs.calls().empty());
    EXPECT_EQ(dialogs.calls().back().kind, ScriptedDialogs::Kind::SaveFile);
    EXPECT_TRUE(dialogs.calls().back().text.endsWith(QStringLiteral(" (*.txt)|*.txt")));

    dialogs.onExec = [](QDialog& dialog) {
        // The dialog opens with the "?" that the first attempt left.
        EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("firstNameField"))->text(), "?");
        dialog.findChild<QLineEdit*>(QStringLiteral("firstNameField"))
            ->setText(QStringLiteral("Anna"));
        dialog.findChild<QLineEdit*>(QStringLiteral("lastNameField"))
            ->setText(QStringLiteral("Muster"));
        auto* callSign = dialog.findChild<QLineEdit*>(QStringLiteral("callSignField"));
        callSign->clear();
        // The call sign is typed in lowercase, appears in capitals, and Return then accepts the
        // dialog.
        QTest::keyClicks(callSign, QStringLiteral("dl1abc"));
        EXPECT_EQ(callSign->text(), QStringLiteral("DL1ABC"));
        QTest::keyClick(callSign, Qt::Key_Return);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        return dialog.result();
    };
    const std::filesystem::path file = dir.path() / "texte/anna.txt";
    // This time the file dialog is answered with a path under texte.
    dialogs.fileAnswers.push_back(QString::fromStdString(file.string()));
    button("examSaveButton")->click();

    EXPECT_FALSE(window().practiceState().exam.active());
    EXPECT_FALSE(examShown());
    EXPECT_FALSE(button("examSaveButton")->isEnabled());
    // Saving ends the exam and enables the tabs again.
    EXPECT_TRUE(window().parts().tabs->isEnabled());
    EXPECT_EQ(v.Vorname, "Anna");
    EXPECT_EQ(v.Rufzeichen, "DL1ABC");

    // Nine lines, in this order: start stamp, first name, the value 900, exam text, end stamp,
    // last name, answer, save stamp and call sign.
    const std::vector<std::string> lines = readResultFile(file);
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[1], "Anna");
    EXPECT_EQ(lines[2], "900");
    EXPECT_EQ(lines[3], examText);
    EXPECT_EQ(lines[5], "Muster");
    EXPECT_EQ(lines[6], "12345 qyb \xE4");
    EXPECT_EQ(lines[8], "DL1ABC");
    // All three time stamps must parse, with start before end and end not after the save.
    const auto start = parseTimeStamp(lines[0]);
    const auto end = parseTimeStamp(lines[4]);
    const auto save = parseTimeStamp(lines[7]);
    ASSERT_TRUE(start && end && save);
    EXPECT_GT(*start, 40000.0);
    EXPECT_LT(*start, *end);
    EXPECT_LE(*end, *save);

    // Saved once: another play is ordinary practice.
    play();
    // Once the result is saved, playing again is ordinary practice, not a second exam.
    EXPECT_FALSE(window().practiceState().exam.active());
    button("stopButton")->click();
    waitForEnd(5000);
    // After finish(), the settings table must hold the names entered in the dialog.
    finish();
    EXPECT_EQ(dir.text("SELECT Vorname || '|' || Nachname || '|' || Rufzeichen FROM "
                       "voreinstellungen"),
              "Anna|Muster|DL1ABC");
}

// However the exam ends, the candidate is told, and "Wörter/Gruppen anzeigen" and the word
// display are as they are without an exam.
TEST_F(ExamWindowTest, AnEndedExamIsToldAndTheWordDisplayComesBack) {
    shortExams();
    start();
    auto* showWords = find<QCheckBox>("CheckBoxZeichenAnzeigen");
    // The word display is turned on first, so its return after each way of ending can be seen.
    showWords->setChecked(true);
    const QString cancelled = QStringLiteral(
        "Die Prüfung ist abgebrochen; ihr Ergebnis kann nicht mehr gespeichert werden.");
    // Pending events are processed first, because the message may appear only after the click that
    // caused it returns. The result is empty when no dialog was recorded.
    const auto lastMessage = [this] {
        QApplication::processEvents();
        return dialogs.calls().empty() ? QString() : dialogs.calls().back().text;
    };
    // The state expected without an exam: the check box is usable, the words are shown because it
    // is checked, and the text is not covered.
    const auto ordinary = [&] {
        EXPECT_TRUE(showWords->isEnabled());
        EXPECT_TRUE(widget("wordDisplay")->isVisible());
        EXPECT_FALSE(widget("textCover")->isVisible());
    };
    enum class End { Stop, SecondPlay, OtherTab, Saved };
    for (const End end : {End::Stop, End::SecondPlay, End::OtherTab, End::Saved}) {
        SCOPED_TRACE(static_cast<int>(end));
        window().selectTab(kPracticeTab);
        startExam();
        EXPECT_FALSE(showWords->isEnabled());
        EXPECT_TRUE(widget("textCover")->isVisible());
        // Earlier records are dropped, so lastMessage sees only the dialogs of this round.
        dialogs.clear();
        play();
        switch (end) {
        case End::Stop:
            button("stopButton")->click();
            EXPECT_EQ(lastMessage(), cancelled);
            ordinary();
            waitForEnd(5000);
            break;
        case End::SecondPlay:
            waitForEnd(90000);
            // Pressing Play on an exam that was heard but not saved cancels it instead of starting
            // a new exam.
            button("playButton")->click();
            EXPECT_EQ(lastMessage(), cancelled);
            ordinary();
            button("stopButton")->click();
            waitForEnd(5000);
            break;
        case End::OtherTab:
            window().selectTab(kSettingsTab);
            EXPECT_EQ(lastMessage(), cancelled);
            window().selectTab(kPlaybackTab);
            ordinary();
            // The stopped playback drains before "Abspielen" is offered again.
            waitForEnd(5000);
            break;
        case End::Saved: {
            waitForEnd(90000);
            // The personal-data dialog is accepted without changes, so the names set up earlier
            // are the ones saved.
            dialogs.onExec = [](QDialog& dialog) {
                dialog.accept();
                return static_cast<int>(QDialog::Accepted);
            };
            const std::filesystem::path file = dir.path() / "texte/erika.txt";
            dialogs.fileAnswers.push_back(QString::fromStdString(file.string()));
            button("examSaveButton")->click();
            // The confirmation names the file without its folder.
            EXPECT_EQ(
                lastMessage(),
                QStringLiteral("Das Prüfungsergebnis ist in der Datei „erika.txt“ gespeichert."));
            EXPECT_TRUE(std::filesystem::exists(file));
            ordinary();
            break;
        }
        }
    }
}

TEST_F(ExamWindowTest, ADatabaseErrorAbandonsTheStartWithItsMessage) {
    // Without the short QSO table, composing fails at a speed that draws from it: 75, as in the
    // first test.
    dir.execute("DROP TABLE " + kQsoShort);
    start();
    setSpeed(75);
    startExam();
    ASSERT_FALSE(dialogs.calls().empty());
    EXPECT_EQ(dialogs.calls().back().kind, ScriptedDialogs::Kind::Information);
    // The information dialog carries SQLite's own error text.
    EXPECT_TRUE(dialogs.calls().back().text.contains(QStringLiteral("no such table")));
    // The start is abandoned: the window stays on the practice tab, no exam is active, and the
    // start button can be used again.
    EXPECT_EQ(window().currentTab(), kPracticeTab);
    EXPECT_FALSE(window().practiceState().exam.active());
    EXPECT_TRUE(button("examStartButton")->isEnabled());
    EXPECT_FALSE(widget("textCover")->isVisible());
}

TEST(PersonalDataDialogTest, FieldsTakeTwentyTwoCharactersAndTheCallSignInCapitals) {
    // A QApplication must exist before any widget is created.
    ensureApplication();
    PersonalDataDialog dialog(nullptr);
    // Starting values, with the call sign given in lowercase.
    dialog.setValues({"Erika", "Mustermann", "dk0xy"});
    EXPECT_EQ(dialog.firstNameField->maxLength(), 22);
    EXPECT_EQ(dialog.lastNameField->maxLength(), 22);
    EXPECT_EQ(dialog.callSignField->maxLength(), 22);
    dialog.callSignField->clear();
    QTest::keyClicks(dialog.callSignField, QStringLiteral("hb9/"));
    // The umlaut is delivered as a key event that carries its text directly.
    QKeyEvent umlaut(QEvent::KeyPress, Qt::Key_Odiaeresis, Qt::NoModifier, QString::fromUtf8("ö"));
    QApplication::sendEvent(dialog.callSignField, &umlaut);
    // Every typed letter, umlauts included, is shown in capitals.
    EXPECT_EQ(dialog.callSignField->text(), QString::fromUtf8("HB9/Ö"));
    dialog.lastNameField->clear();
    // values() turns the emptied last name into "?" and returns text in Windows-1252, so Ö arrives
    // as the single byte 0xD6.
    const PersonalData values = dialog.values();
    EXPECT_EQ(values.firstName, "Erika");
    EXPECT_EQ(values.lastName, "?");
    EXPECT_EQ(values.callSign, "HB9/\xD6");
}

} // namespace
} // namespace dittaro::test
