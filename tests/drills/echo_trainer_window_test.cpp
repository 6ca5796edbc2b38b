// SPDX-License-Identifier: GPL-3.0-or-later
// The echo trainer's window driven by keys alone: the Ctrl key keys a straight key through the
// keying session on the test's clock; right and wrong answers, the difference, the key resting
// while the word plays, the session's figures and its record; the key sources it names.

#include "drill_window_fixture.h"
#include "drills/widgets/echo_trainer_window.h"
#include "drills/widgets/key_field.h"
#include "engine/morse_code.h"
#include "keying/keying_output.h"
#include "keying/keying_session.h"

#include <QComboBox>
#include <QKeyEvent>

namespace dittaro::test {
namespace {

// The keying tab's session on the test's clock, its key and text handed straight on.
class SessionLender : public KeyLender, public KeyingOutput {
public:
    // Tests the echo trainer window with SessionLender in place of the keying tab. When the window
    // borrows the key, lend enters a straight-key decoding session at 60 BpM on the fixture's
    // manual clock. The session's tone changes and decoded text come back to the borrowing
    // listener through queued Qt calls, and these are dropped once giveBack clears the borrower.
    // keyCtrl presses and releases Ctrl in 100 ms units, advancing the clock in between, so the
    // decoder reads perfect timing. The tests check labels, dialogs and the history database, and
    // that the key is returned when the window is destroyed.
    explicit SessionLender(TimerService& timers) : session(timers, *this) {}
    // Leaves the tab even if giveBack never ran.
    ~SessionLender() override { session.leaveTab(); }

    KeySources keySources() const override { return sources; }
    void lend(KeyedListener& listener) override {
        borrower = &listener;
        KeyingSettings settings;
        settings.softwareKeyer = false;
        // At 60 BpM the decoder's unit is 100 ms, which matches kUnitMs.
        settings.decoderBpm = 60;
        settings.mode = KeyingMode::Decoding;
        session.enterTab(settings);
    }
    void giveBack() override {
        session.leaveTab();
        borrower = nullptr;
        ++givenBack;
    }
    // The window opens and closes the key through this call, and the test that keys "e" while the
    // word plays expects nothing decoded.
    void setKeyOpen(bool open) override { session.setInputEnabled(open); }
    // With the software keyer off, either Ctrl key acts as the one straight key.
    void ctrlKey(bool, bool pressed) override { session.straightKey(pressed); }
    void mouseKey(MouseButton, bool pressed) override { session.straightKey(pressed); }

    // As the keying tab does, the key's news is posted: it comes under the keying's lock.
    void toneOn(long long atNs) override {
        post([this, atNs] { borrower->keyed(true, atNs); });
    }
    void toneOff(long long atNs) override {
        post([this, atNs] { borrower->keyed(false, atNs); });
    }
    void keyTransmitter(bool) override {}
    void decoded(std::string_view text) override {
        post([this, text = std::string(text)] { borrower->keyedText(text); });
    }

    void post(std::function<void()> call) {
        QMetaObject::invokeMethod(
            qApp,
            [this, call = std::move(call)] {
                // borrower is checked when the queued call runs, not when it is posted, so news
                // still in the queue after giveBack never reaches a listener that has gone.
                if (borrower != nullptr) {
                    call();
                }
            },
            Qt::QueuedConnection);
    }

    // The first test's key-source label is built from these values, and the third test swaps them
    // for a software keyer, a serial port and an audio input.
    KeySources sources{false, 100, 60, {}};
    KeyedListener* borrower = nullptr;
    int givenBack = 0;
    KeyingSession session;
};

constexpr int kUnitMs = 100;

class EchoTrainerWindowTest : public DrillWindowTest {
protected:
    void open(EchoSettings settings) {
        // The Koch order, the level 5 and the table names; the third test shows that a missing
        // table falls back to groups drawn from the first five characters of the order.
        window = std::make_unique<EchoTrainerWindow>(
            context(), settings, EchoMaterial{"kmrsuaptlowi", 5, {"Fehlt", "Woerter"}}, lender,
            nullptr);
    }
    // The Ctrl key keys the text with a perfect fist, as a learner would press it.
    void keyCtrl(std::string_view text) {
        advance(200);
        for (const char c : text) {
            const MorseElements& e = plainElements(static_cast<unsigned char>(c));
            for (int i = 0; i < e.count; ++i) {
                // The press carries ControlModifier and the release does not, as a real Ctrl press
                // and release would.
                QTest::keyPress(window->keyedLabel, Qt::Key_Control, Qt::ControlModifier);
                advance((e.isDash[static_cast<std::size_t>(i)] ? 3 : 1) * kUnitMs);
                QTest::keyRelease(window->keyedLabel, Qt::Key_Control);
                advance(kUnitMs);
            }
            // Each element already ends with one unit of space, and two more units make the
            // three-unit letter gap.
            advance(2 * kUnitMs);
        }
    }
    SessionLender lender{timers};
    std::unique_ptr<EchoTrainerWindow> window;
};

TEST_F(EchoTrainerWindowTest, AnswersKeyedWithTheCtrlKeyAreJudgedAndRecorded) {
    addTable("Woerter", {"et"});
    EchoSettings settings;
    settings.source = EchoSource::RandomTexts;
    settings.table = "Woerter";
    settings.words = 5;
    open(settings);
    EXPECT_EQ(window->keySourcesLabel->text(),
              "Handtaste, Decoder 60 BpM: eine Strg-Taste oder die Maus im Tastenfeld. Keine "
              "serielle Taste bereit (Extras, RS232, Steuer). Audio-Eingang aus (auf „Gebeübung“ "
              "ankreuzen).");
    EXPECT_NE(lender.borrower, nullptr) << "the key is lent while the window is open";

    press(window->keyedLabel, Qt::Key_Return);
    advance(EchoTrainer::kStartDelayMs);
    EXPECT_EQ(window->stateLabel->text(), "Hören …");
    // The word is still playing here, so these presses must not reach the answer.
    keyCtrl("e"); // while the word plays the key rests
    playOut();
    EXPECT_EQ(window->keyedLabel->text(), "") << "nothing keyed while the word played";

    keyCtrl("et");
    EXPECT_EQ(window->keyedLabel->text(), "et");
    // With no further keying, the answer pause ends the answer and shows the verdict.
    advance(settings.answerPauseMs);
    EXPECT_EQ(window->stateLabel->text(), "Richtig: ET");
    EXPECT_EQ(window->wordLabel->text(), "Wort 1 von 5");

    advance(EchoTrainer::kNextWordDelayMs);
    playOut();
    // "en" differs from "et" only in its last letter, which gives one wrong answer, a second
    // attempt, and a difference that bolds the keyed N without showing the T.
    keyCtrl("en");
    advance(settings.answerPauseMs);
    EXPECT_EQ(window->stateLabel->text(), "Falsch, noch einmal.");
    EXPECT_EQ(window->attemptLabel->text(), "Versuch 2 von 3");
    const QString difference = window->differenceLabel->text();
    EXPECT_TRUE(difference.contains("Gegeben:") && difference.contains("Gesucht:"));
    EXPECT_TRUE(difference.contains("<b>N</b>")) << difference.toStdString();
    EXPECT_FALSE(difference.contains(">T<")) << "the right character is not given away";

    // The mouse keys too.
    advance(EchoTrainer::kRetryDelayMs);
    playOut();
    advance(200);
    // Down 100 ms, up 300 ms, down 300 ms, up 100 ms: a dot, a three-unit letter gap, then a dash,
    // which the decoder reads as "et" with its 100 ms unit.
    for (const auto& [down, ms] :
         std::vector<std::pair<bool, int>>{{true, 100}, {false, 300}, {true, 300}, {false, 100}}) {
        if (down) {
            QTest::mousePress(window->keyField, Qt::LeftButton);
        } else {
            QTest::mouseRelease(window->keyField, Qt::LeftButton);
        }
        advance(ms);
    }
    advance(settings.answerPauseMs);
    EXPECT_EQ(window->stateLabel->text(), "Richtig: ET");

    dialogs.questionAnswers = {true};
    press(window->keyedLabel, Qt::Key_Escape);
    ASSERT_EQ(dialogs.calls().size(), 1u);
    EXPECT_EQ(dialogs.calls()[0].text,
              "Die Übung jetzt beenden? Das bisher Geübte wird gespeichert.");
    const QString results = window->resultsLabel->text();
    EXPECT_TRUE(results.contains("Gesendetes Tempo: 60 BpM (12.0 WpM)")) << results.toStdString();
    // Two right answers out of three rounds to 67 %.
    EXPECT_TRUE(results.contains("Genauigkeit: 67 % (2 von 3 Antworten richtig)"));
    EXPECT_TRUE(results.contains("Beim ersten Versuch richtig: 1 von 2 Wörtern"));
    EXPECT_TRUE(results.contains("Punktlänge: 100 ms, Strich : Punkt = 3.0"));
    // One history entry for the session, with the single wrong answer as its error count and a dot
    // length of 100 ms in the keying table.
    EXPECT_EQ(historyCount("SELECT count(*) FROM entries WHERE source = 'echo'"), 1);
    EXPECT_EQ(historyCount("SELECT errors FROM entries"), 1);
    EXPECT_EQ(historyCount("SELECT round(dot_ms) FROM keying"), 100);

    window.reset();
    // Destroying the window gives the key back exactly once.
    EXPECT_EQ(lender.givenBack, 1) << "the key goes back with the window";
}

TEST_F(EchoTrainerWindowTest, EndingWhileTheAnswerIsAwaitedNoLongerAsksForIt) {
    addTable("Woerter", {"et"});
    EchoSettings settings;
    settings.source = EchoSource::RandomTexts;
    settings.table = "Woerter";
    open(settings);
    press(window->keyedLabel, Qt::Key_Return);
    advance(EchoTrainer::kStartDelayMs);
    playOut();
    EXPECT_EQ(window->stateLabel->text(), "Jetzt geben!");
    dialogs.questionAnswers = {true};
    press(window->keyedLabel, Qt::Key_Escape);
    // Ending while the answer is awaited clears the state line instead of leaving the prompt to
    // key.
    EXPECT_EQ(window->stateLabel->text(), "");
    EXPECT_EQ(window->messageLabel->text(), "Übung beendet.");
}

TEST_F(EchoTrainerWindowTest, AMissingTableFallsBackToKochGroupsAndTheSerialKeyIsNamed) {
    lender.sources = {true, 120, 120, "/dev/ttyUSB0", true};
    EchoSettings settings;
    settings.source = EchoSource::RandomTexts;
    settings.table = "Fehlt";
    settings.groupLength = 3;
    open(settings);
    EXPECT_EQ(window->keySourcesLabel->text(),
              "Software Keyer, 120 BpM: Strg links Punkt, Strg rechts Strich, oder die Maus im "
              "Tastenfeld. Die serielle Taste an /dev/ttyUSB0 gibt auch. Der Audio-Eingang gibt "
              "auch.");
    press(window->keyedLabel, Qt::Key_Return);
    // Pressing Return starts the drill; the missing table is reported and Koch groups take its
    // place.
    EXPECT_EQ(window->messageLabel->text(),
              "Die Zufallstext-Tabelle „Fehlt“ fehlt oder hat keine spielbaren Wörter; es werden "
              "Koch-Gruppen gespielt.");
    const std::string word = window->trainer()->word();
    ASSERT_EQ(word.size(), 3u);
    // Level 5 of "kmrsuaptlowi" allows its first five characters, and groupLength sets the word's
    // length to 3.
    EXPECT_EQ(word.find_first_not_of("kmrsu"), std::string::npos) << word;
    EXPECT_FALSE(window->sourceBox->isEnabled());
}

} // namespace
} // namespace dittaro::test
