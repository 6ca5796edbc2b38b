// SPDX-License-Identifier: GPL-3.0-or-later
// Keyboard Morse in the real window: typed into its field, the characters sound through the
// audio library's capture device; the switch on and off arranges the "Abspielen" tab and the
// status bar, and a tab change switches it off.

#include "app/status_bar.h"
#include "app/window_fixture.h"
#include "support/tone_spans.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

namespace dittaro::test {
namespace {

namespace fs = std::filesystem;

constexpr int kVolume = 10;
constexpr int kSamplesPerMs = 8;

class KeyboardMorseWindowTest : public WindowTest {
protected:
    // At 60 BpM (dot 100 ms), sound into a capture file; on "Abspielen" with keyboard Morse on
    // when `keyboardMorse`, else on the settings tab.
    void startWindow(bool keyboardMorse) {
        dir.execute(std::string("UPDATE voreinstellungen SET TabIndex = ") +
                    (keyboardMorse ? "2" : "0") +
                    ", TastaturMorsen = " + (keyboardMorse ? "1" : "0") +
                    ", GeschwindigkeitID = 8, Farnsworth = 0, PunktStrichID = 0, KochMethode = "
                    "0, Frequency = 800, Volume = " +
                    std::to_string(kVolume));
        qputenv("DITTARO_AUDIO", QByteArray("capture:") + capture().string().c_str());
        start();
        qputenv("DITTARO_AUDIO", "null");
        window().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    }
    fs::path capture() const { return dir.path() / "wav/capture.wav"; }

    QPlainTextEdit* field() { return find<QPlainTextEdit>("MemoTastatur"); }
    QCheckBox* checkBox() { return find<QCheckBox>("CheckBoxTastaturmorsen"); }
    bool hidden(const char* name) { return find<QWidget>(name)->isHidden(); }
    QString status(int field) { return window().parts().status->text(field); }

    // As the platform delivers a key: to the window, which hands it to the focus widget.
    void send(QEvent::Type type, int code, const QString& text, bool autoRepeat = false,
              quint32 scanCode = 0, quint64 timestamp = 0) {
        QKeyEvent event(type, code, Qt::NoModifier, scanCode, 0, 0, text, autoRepeat);
        event.setTimestamp(timestamp);
        QApplication::sendEvent(window().windowHandle(), &event);
    }
    void key(int code, const QString& text) {
        send(QEvent::KeyPress, code, text);
        send(QEvent::KeyRelease, code, text);
    }
    // A key held down: the repeats marked as such, then as X11 sends them unmarked, a release
    // and a press of the same time.
    void holdKey(int code, const QString& text) {
        constexpr quint32 scanCode = 26;
        send(QEvent::KeyPress, code, text, false, scanCode, 1000);
        for (quint64 time = 1500; time < 1800; time += 40) {
            send(QEvent::KeyPress, code, text, true, scanCode, time);
        }
        for (quint64 time = 1800; time < 2000; time += 40) {
            send(QEvent::KeyRelease, code, text, false, scanCode, time);
            send(QEvent::KeyPress, code, text, false, scanCode, time);
        }
        send(QEvent::KeyRelease, code, text, false, scanCode, 2100);
    }
    void type(const QString& text) {
        for (const QChar c : text) {
            key(Qt::Key_unknown, QString(c));
        }
    }

    // Ends the window so that the capture is complete: the lengths of the tones heard, in ms.
    std::vector<long> tonesHeard() {
        finish();
        std::vector<long> lengths;
        for (const auto& [from, to] : toneSpans(captureSamples(capture()), kVolume * 1000)) {
            lengths.push_back((to - from + kSamplesPerMs / 2) / kSamplesPerMs);
        }
        return lengths;
    }
};

void expectTones(const std::vector<long>& heard, const std::vector<long>& expected) {
    ASSERT_EQ(heard.size(), expected.size());
    for (std::size_t i = 0; i < heard.size(); ++i) {
        EXPECT_NEAR(heard[i], expected[i], 5) << i;
    }
}

TEST_F(KeyboardMorseWindowTest, StartedOnItsTabWhatIsTypedIsShownAndSounds) {
    startWindow(true);
    EXPECT_TRUE(checkBox()->isChecked());
    ASSERT_FALSE(hidden("MemoTastatur"));
    EXPECT_EQ(QApplication::focusWidget(), field());
    EXPECT_FALSE(hidden("textField"));
    for (const char* name : {"wordDisplay", "textCover", "answerField"}) {
        EXPECT_TRUE(hidden(name)) << name;
    }
    EXPECT_TRUE(window().parts().status->progressBar()->isHidden());
    for (const char* name :
         {"playButton", "wordForwardButton", "wordBackButton", "CheckBoxZeichenAnzeigen"}) {
        EXPECT_FALSE(find<QWidget>(name)->isEnabled()) << name;
    }
    EXPECT_EQ(status(4), "60 BpM");
    EXPECT_EQ(status(7), "3 : 1");

    // "#", "€" and a character without a Windows-1252 form are neither shown nor sent; the
    // held e repeats in vain.
    holdKey(Qt::Key_E, "e");
    type("#\u20AC\u0142 t");
    // None of the editing keys changes the text or leaves the field.
    for (int editing : {Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Left, Qt::Key_Up, Qt::Key_Home,
                        Qt::Key_PageUp, Qt::Key_Tab, Qt::Key_Return}) {
        key(editing, editing == Qt::Key_Return ? "\r" : QString());
    }
    EXPECT_EQ(field()->toPlainText(), "e t");
    EXPECT_EQ(QApplication::focusWidget(), field());
    // e, then the word gap and t.
    QTest::qWait(2500);
    expectTones(tonesHeard(), {100, 300});
}

// Typed ahead, each character follows the one that sounds without a pause of its own: from
// each tone's start to the next one's is the tone and its gap of the timing, within a
// millisecond (the envelope moves a tone's edges, not its start against the others).
TEST_F(KeyboardMorseWindowTest, TypedAheadEveryGapIsItsTableLength) {
    startWindow(true);
    type("paris ok");
    QTest::qWait(8500);
    finish();
    const auto spans = toneSpans(captureSamples(capture()), kVolume * 1000);
    // p .--.  a .-  r .-.  i ..  s ...  (word gap)  o ---  k -.-
    const std::vector<std::string> letters = {".--.", ".-", ".-.", "..", "...", "---", "-.-"};
    std::vector<long> expected;
    for (std::size_t c = 0; c < letters.size(); ++c) {
        for (std::size_t e = 0; e < letters[c].size(); ++e) {
            const long tone = letters[c][e] == '.' ? 100 : 300;
            if (e + 1 < letters[c].size()) {
                expected.push_back(tone + 100);
            } else if (c + 1 < letters.size()) {
                expected.push_back(tone + (c == 4 ? 700 : 300));
            }
        }
    }
    ASSERT_EQ(spans.size(), expected.size() + 1);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const long step = spans[i + 1].first - spans[i].first;
        EXPECT_NEAR(step, expected[i] * kSamplesPerMs, kSamplesPerMs) << "element " << i;
    }
}

TEST_F(KeyboardMorseWindowTest, UntickedTheTabIsAsOnEntryAgain) {
    startWindow(true);
    clickBox(checkBox());
    EXPECT_FALSE(checkBox()->isChecked());
    EXPECT_TRUE(hidden("MemoTastatur"));
    EXPECT_TRUE(hidden("textField"));
    EXPECT_FALSE(hidden("answerField"));
    EXPECT_EQ(QApplication::focusWidget(), find<QWidget>("answerField"));
    EXPECT_FALSE(window().parts().status->progressBar()->isHidden());
    EXPECT_TRUE(find<QWidget>("CheckBoxZeichenAnzeigen")->isEnabled());
    EXPECT_TRUE(checkBox()->isEnabled());
}

TEST_F(KeyboardMorseWindowTest, ATabChangeWhilePlayingSwitchesItOffAndDropsWhatWasQueued) {
    startWindow(false);
    QPushButton* button = find<QPushButton>("ButtonTastaturmorsen");
    ASSERT_TRUE(button->isEnabled());
    button->click();
    EXPECT_EQ(window().currentTab(), 2);
    ASSERT_TRUE(checkBox()->isChecked());
    type("abc");
    window().selectTab(0);
    EXPECT_FALSE(checkBox()->isChecked());
    QTest::qWait(2500);
    button->click();
    EXPECT_EQ(field()->toPlainText(), "");
    type("e");
    QTest::qWait(600);
    // a (dot, dash), then e: b and c were not sent.
    expectTones(tonesHeard(), {100, 300, 100});
}

} // namespace
} // namespace dittaro::test
