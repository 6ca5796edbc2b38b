// SPDX-License-Identifier: GPL-3.0-or-later
// What each practice in the main window leaves in the history: a marked listening practice of
// each start button (not the exam), a Koch trainer session, a keying recording; and a history
// that cannot be written, which is reported once and never costs the practice its result.

#include "engine/band_conditions.h"
#include "engine/timing_rules.h"
#include "engine/widgets/timing_controls.h"
#include "keying/widgets/key_picture.h"
#include "koch/widgets/koch_trainer_window.h"
#include "material/widgets/practice_controls.h"
#include "progress/history_queries.h"
#include "progress_window_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <sys/stat.h>
#include <unistd.h>

namespace dittaro::test {
namespace {

namespace fs = std::filesystem;

class PracticeHistoryTest : public ProgressWindowTest {
protected:
    std::vector<HistoryListEntry> entries() {
        settle();
        if (!fs::exists(historyFile())) {
            return {};
        }
        HistoryDatabase history(historyFile(), HistoryDatabase::Access::Read);
        return historyEntries(history, "");
    }

    PracticeControls& practice() { return *window().parts().practice; }

    void removeHistory() {
        for (const char* suffix : {"", "-wal", "-shm"}) {
            fs::remove_all(historyFile().string() + suffix);
        }
    }

    // "Fehler anzeigen" with the practice text copied, its last character copied wrongly (not
    // the first: a first group typed otherwise is a Koch intro group not copied at all).
    void markCopy() {
        window().selectTab(kPracticeTab);
        QString answer = practice().textField->toPlainText();
        for (qsizetype i = answer.size() - 1; i >= 0; --i) {
            if (!answer[i].isSpace()) {
                answer[i] = answer[i] == 'x' ? 'y' : 'x';
                break;
            }
        }
        practice().answerField->setPlainText(answer);
        practice().ButtonFehlerAnzeigen->setEnabled(true);
        practice().ButtonFehlerAnzeigen->click();
    }

    std::vector<QString> messages() const {
        std::vector<QString> texts;
        for (const auto& call : dialogs.calls()) {
            if (call.kind == ScriptedDialogs::Kind::Information) {
                texts.push_back(call.text);
            }
        }
        return texts;
    }
};

TEST_F(PracticeHistoryTest, EachMarkedListeningPracticeIsKeptOnceButNotTheExam) {
    struct Case {
        const char* name;
        bool kochMode;
        const char* button;
        std::optional<PracticeType> kept;
    };
    const Case cases[] = {
        {"groups", false, "ButtonZeichenStart", PracticeType::Groups},
        {"Koch mode", true, "ButtonZeichenStart", PracticeType::KochMode},
        {"random texts", false, "ButtonZufallstexteStart", PracticeType::RandomTexts},
        {"text field", false, "ButtonTextfeldStart", PracticeType::TextField},
        {"exam", false, "examStartButton", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.kochMode) {
            dir.execute("UPDATE voreinstellungen SET KochMethode = 1, KochStufe = 5");
        }
        start();
        window().selectTab(kPracticeTab);
        practice().textField->setPlainText(QStringLiteral("cq cq de dl1abc"));
        find<QPushButton>(c.button)->click();
        QApplication::processEvents();
        const TimingValues timing = window().parts().timing->values();
        markCopy();
        // The first marking is the one kept. Marking again starts from the marked text, in
        // which a random text's last character may read otherwise (an umlaut spelt out).
        const QStringList result = find<QLabel>("LabelErgebnis")->text().split(' ');
        markCopy(); // marked again: still one practice
        const std::vector<HistoryListEntry> kept = entries();
        if (!c.kept) {
            EXPECT_TRUE(kept.empty());
        } else {
            ASSERT_EQ(kept.size(), 1u);
            const HistoryListEntry& entry = kept[0];
            EXPECT_EQ(entry.type, *c.kept);
            // As the result line "E / C = P %" said.
            ASSERT_GE(result.size(), 3);
            EXPECT_EQ(entry.errors, result[0].toInt());
            EXPECT_EQ(entry.characters, result[2].toInt());
            EXPECT_GE(entry.errors.value_or(0), 1);
            EXPECT_EQ(entry.characterSpeed,
                      timing.farnsworth ? timing.farnsworthSpeed : timing.speed);
            EXPECT_EQ(entry.effectiveSpeed, timing.speed);
            EXPECT_EQ(entry.ratio, ratioOfItem(timing.ratioIndex));
            EXPECT_GT(entry.durationMs.value_or(0), 0);
            EXPECT_EQ(entry.levelEnd, c.kochMode ? std::optional<int>(5) : std::nullopt);
            EXPECT_EQ(entry.localTime.substr(0, 10), today());
        }
        finish();
        removeHistory();
        dir.execute("UPDATE voreinstellungen SET KochMethode = 0");
    }
}

// The entry names the band the practice was heard on, as the conditions were when it played:
// not the conditions set later, and none for a practice heard clean or not heard at all.
TEST_F(PracticeHistoryTest, AListeningPracticeNotesTheBandItWasHeardOn) {
    struct Case {
        const char* name;
        BandConditions set;
        bool played;
        std::optional<std::string> noted;
    };
    const Case cases[] = {
        {"heard on a poor band", bandPreset(BandPreset::Poor), true, "poor;snr=3"},
        {"heard clean", BandConditions{}, true, std::nullopt},
        {"marked without hearing it", bandPreset(BandPreset::Poor), false, std::nullopt},
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window().state().band.conditions = c.set;
        window().selectTab(kPracticeTab);
        practice().textField->setPlainText(QStringLiteral("tee"));
        find<QPushButton>("ButtonTextfeldStart")->click();
        QApplication::processEvents();
        if (c.played) {
            QPushButton* play = find<QPushButton>("playButton");
            ASSERT_TRUE(play->isEnabled());
            play->click();
            ASSERT_TRUE(QTest::qWaitFor(
                [this] { return find<QPushButton>("stopButton")->isEnabled(); }, 5000));
            ASSERT_TRUE(QTest::qWaitFor([play] { return play->isEnabled(); }, 30000))
                << "the playback did not end";
        }
        // Changed after hearing: the entry keeps what was heard.
        window().state().band.conditions = bandPreset(BandPreset::Contest);
        markCopy();
        const std::vector<HistoryListEntry> kept = entries();
        ASSERT_EQ(kept.size(), static_cast<std::size_t>(&c - cases + 1));
        EXPECT_EQ(kept.back().bandConditions, c.noted);
    }
}

TEST_F(PracticeHistoryTest, AKochTrainerSessionIsKeptWhenItsWindowCloses) {
    start();
    char presented = ' ';
    dialogs.onExec = [&presented](QDialog& dialog) {
        auto& trainer = dynamic_cast<KochTrainerWindow&>(dialog);
        // The first character sounds after two seconds; a wrong key counts as a confusion.
        EXPECT_TRUE(QTest::qWaitFor(
            [&trainer] { return trainer.trainer().current() != ' ' && !trainer.trainer().busy(); },
            10000));
        presented = trainer.trainer().current();
        QTest::keyClick(trainer.EditAntwort, presented == 'q' ? 'x' : 'q');
        trainer.ButtonSchliessen->click();
        return static_cast<int>(QDialog::Accepted);
    };
    find<QPushButton>("ButtonKochTrainer")->click();
    const std::vector<HistoryListEntry> kept = entries();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].type, PracticeType::KochTrainer);
    EXPECT_EQ(kept[0].characters, 1);
    EXPECT_EQ(kept[0].errors, 1);
    EXPECT_GE(kept[0].levelStart.value_or(0), 3);
    HistoryDatabase history(historyFile(), HistoryDatabase::Access::Read);
    const std::vector<Confusion> confusions = confusionMatrix(history, "");
    ASSERT_EQ(confusions.size(), 1u);
    EXPECT_EQ(confusions[0].sent, presented);
    EXPECT_EQ(confusions[0].copied, presented == 'q' ? 'x' : 'q');
}

TEST_F(PracticeHistoryTest, AKeyingRecordingIsKeptWithTheFistOfTheStraightKey) {
    // The straight key at a decoder speed of 100 BpM (dots of 60 ms).
    dir.execute("UPDATE voreinstellungen SET TabIndex = 3, Handtaste = 1, DecodierSpeed = 100, "
                "DSR = 0, CTS = 0, RTS = 0");
    start();
    find<QPushButton>("ButtonAufnahmeStart")->click();
    KeyPicture* key = find<KeyPicture>("ImageHandtaste");
    // "a": a dot and a dash.
    for (const auto& [pause, down] : {std::pair{100, 60}, std::pair{60, 180}}) {
        QTest::qWait(pause);
        QTest::mousePress(key, Qt::LeftButton);
        QTest::qWait(down);
        QTest::mouseRelease(key, Qt::LeftButton);
    }
    QTest::qWait(50);
    find<QPushButton>("ButtonAufnahmeStop")->click();
    const std::vector<HistoryListEntry> kept = entries();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].type, PracticeType::StraightKey);
    EXPECT_EQ(kept[0].characterSpeed, 100);
    EXPECT_EQ(kept[0].elements, 2);
    ASSERT_TRUE(kept[0].fist.dotMs.has_value());
    ASSERT_TRUE(kept[0].fist.dashDotRatio.has_value());
    // The machine is shared: the key's times are only roughly those asked for.
    EXPECT_NEAR(*kept[0].fist.dotMs, 60, 30);
    EXPECT_GT(*kept[0].fist.dashDotRatio, 1.5);
}

TEST_F(PracticeHistoryTest, AnUnwritableHistoryIsReportedOnceAndThePracticeKeepsItsResult) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& file)> spoil;
        bool needsUser; // root writes into any folder
    };
    const Case cases[] = {
        {"read-only folder",
         [](const fs::path& file) { ::chmod(file.parent_path().c_str(), 0555); }, true},
        {"a folder in the history's place",
         [](const fs::path& file) { fs::create_directory(file); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsUser && ::geteuid() == 0) {
            continue;
        }
        start();
        c.spoil(historyFile());
        for (int practice = 0; practice < 3; ++practice) {
            this->practice().textField->setPlainText(QStringLiteral("cq cq de dl1abc"));
            find<QPushButton>("ButtonTextfeldStart")->click();
            dialogs.clear();
            markCopy();
            settle();
            // The result is shown as if nothing had happened.
            EXPECT_EQ(find<QLabel>("LabelErgebnis")->text(), QStringLiteral("1 / 12 = 8.3 %"));
            EXPECT_EQ(messages().size(), practice == 0 ? 1u : 0u);
            if (practice == 0 && !messages().empty()) {
                EXPECT_TRUE(messages()[0].contains(QStringLiteral("Dittaro_History.sqlite")));
                EXPECT_TRUE(messages()[0].contains(QStringLiteral("Ergebnis")));
            }
        }
        ::chmod(historyFile().parent_path().c_str(), 0755);
        finish();
        removeHistory();
    }
}

} // namespace
} // namespace dittaro::test
