// SPDX-License-Identifier: GPL-3.0-or-later
// Keying in the real window: the mouse on the key pictures and the Ctrl keys key the keyer
// and the straight key, the sidetone goes through the audio library's capture device and
// must hold the keyer's element lengths, the live decoder writes into the decoder field,
// and the serial menu drives the port.

#include "app/main_menu.h"
#include "app/status_bar.h"
#include "app/window_fixture.h"
#include "keying/widgets/key_picture.h"
#include "platform/widgets/digit_edit.h"
#include "platform/widgets/up_down.h"
#include "support/tone_spans.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <algorithm>
#include <fstream>
#include <functional>

namespace dittaro::test {
namespace {

namespace fs = std::filesystem;

constexpr int kVolume = 10;

class KeyingWindowTest : public WindowTest {
protected:
    // The keying tab at 100 BpM (dot 60 ms), no memory, the given key and mode.
    void startOnKeyingTab(bool keyer, int mode, bool capture = false) {
        dir.execute("UPDATE voreinstellungen SET TabIndex = 3, KeyerID = 16, IambicMode = 0, "
                    "Reverse = 0, Volume = " +
                    std::to_string(kVolume) + ", Frequency = 800, TastenModus = " +
                    std::to_string(mode) + ", Handtaste = " + (keyer ? "0" : "1") +
                    ", DecodierSpeed = 60, DSR = 0, CTS = 0, RTS = 0");
        if (capture) {
            qputenv("DITTARO_AUDIO", QByteArray("capture:") + capturePath().string().c_str());
        }
        start();
        qputenv("DITTARO_AUDIO", "null");
        window().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
        window().parts().tabs->setFocus();
    }
    fs::path capturePath() const { return dir.path() / "wav/capture.wav"; }
    KeyPicture* paddle() { return find<KeyPicture>("ImagePaddle"); }
    KeyPicture* straightKey() { return find<KeyPicture>("ImageHandtaste"); }
    QPlainTextEdit* decoderField() { return find<QPlainTextEdit>("decoderText"); }

    bool decoded(const QString& text) {
        return QTest::qWaitFor([&] { return decoderField()->toPlainText() == text; }, 3000);
    }
    void ctrl(bool right, bool press) {
        QKeyEvent event(press ? QEvent::KeyPress : QEvent::KeyRelease, Qt::Key_Control,
                        press ? Qt::ControlModifier : Qt::NoModifier, right ? 105 : 37,
                        right ? 0xffe4 : 0xffe3, 0);
        // As the platform delivers it: to the window, which hands it to the focus widget.
        QApplication::sendEvent(window().windowHandle(), &event);
    }
};

TEST_F(KeyingWindowTest, HeldPaddleSoundsDotsOfTheTableLength) {
    startOnKeyingTab(true, 1, true);
    ASSERT_TRUE(paddle()->isVisible());
    ASSERT_TRUE(paddle()->isEnabled());
    QTest::mousePress(paddle(), Qt::LeftButton);
    QTest::qWait(650);
    QTest::mouseRelease(paddle(), Qt::LeftButton);
    QTest::qWait(300);
    finish();
    const auto spans = toneSpans(captureSamples(capturePath()), kVolume * 1000);
    // Held for 650 ms: the dots at 0, 120 … 600. The machine is shared, and a thread held up
    // longer than the sidetone's latency moves one element; the typical dot and gap must be
    // exact to the millisecond.
    ASSERT_GE(spans.size(), 4u);
    ASSERT_LE(spans.size(), 6u);
    std::vector<long> dots;
    std::vector<long> gaps;
    for (std::size_t i = 0; i < spans.size(); ++i) {
        dots.push_back(spans[i].second - spans[i].first);
        if (i > 0) {
            gaps.push_back(spans[i].first - spans[i - 1].second);
        }
    }
    std::sort(dots.begin(), dots.end());
    std::sort(gaps.begin(), gaps.end());
    EXPECT_NEAR(dots[dots.size() / 2], 60 * 8, 8);
    EXPECT_NEAR(gaps[gaps.size() / 2], 60 * 8, 8);
}

TEST_F(KeyingWindowTest, MouseAndCtrlKeysDecodeLive) {
    startOnKeyingTab(true, 2);
    // The right button is the dash; with "Rev." the dot.
    QTest::mousePress(paddle(), Qt::RightButton);
    QTest::mouseRelease(paddle(), Qt::RightButton, {}, QPoint(), 20);
    EXPECT_TRUE(decoded("t "));
    find<QCheckBox>("CheckBoxRev")->setChecked(true);
    QTest::mousePress(paddle(), Qt::RightButton);
    QTest::mouseRelease(paddle(), Qt::RightButton, {}, QPoint(), 20);
    EXPECT_TRUE(decoded("t e "));
    find<QCheckBox>("CheckBoxRev")->setChecked(false);
    // Right Ctrl is the dash paddle, left Ctrl the dot; a repeated press is no new one.
    ctrl(true, true);
    ctrl(true, true);
    QTest::qWait(20);
    ctrl(true, false);
    EXPECT_TRUE(decoded("t e t "));
    ctrl(false, true);
    QTest::qWait(20);
    ctrl(false, false);
    EXPECT_TRUE(decoded("t e t e "));
    // Whichever control has the focus: the decoder field, the buttons, the keyer speed field
    // after a click on its arrows (which put the focus there).
    const std::function<void()> focusings[] = {
        [&] { decoderField()->setFocus(); },
        [&] { find<QWidget>("ButtonDecodieren")->setFocus(); },
        [&] { find<UpDown>("keyerSpeedUpDown")->step(1); },
    };
    for (std::size_t i = 0; i < std::size(focusings); ++i) {
        focusings[i]();
        decoderField()->clear();
        ctrl(true, true);
        QTest::qWait(20);
        ctrl(true, false);
        EXPECT_TRUE(decoded("t ")) << i;
    }
    // But not in a field being typed into, which keeps Ctrl for its shortcuts: the keying
    // template, a speed field the learner clicked into (Ctrl+A selects, no dot).
    auto* speedField = find<QLineEdit>("keyerSpeedField");
    for (QWidget* field : {static_cast<QWidget*>(find<QPlainTextEdit>("keyingTemplate")),
                           static_cast<QWidget*>(speedField)}) {
        decoderField()->clear();
        QTest::mouseClick(field, Qt::LeftButton);
        ASSERT_TRUE(field->hasFocus());
        ctrl(false, true);
        QKeyEvent selectAll(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier, QStringLiteral("a"));
        QApplication::sendEvent(window().windowHandle(), &selectAll);
        ctrl(false, false);
        QTest::qWait(600);
        EXPECT_EQ(decoderField()->toPlainText(), "") << field->objectName().toStdString();
    }
    EXPECT_EQ(speedField->selectedText(), speedField->text());
    // Enter confirms the speed and hands the Ctrl keys back to the key.
    QTest::keyClick(speedField, Qt::Key_Return);
    EXPECT_TRUE(paddle()->hasFocus());
    ctrl(true, true);
    QTest::qWait(20);
    ctrl(true, false);
    EXPECT_TRUE(decoded("t "));
    // A key pressed before is let go in a typing field all the same.
    decoderField()->clear();
    ctrl(true, true);
    find<QPlainTextEdit>("keyingTemplate")->setFocus();
    QTest::qWait(20);
    ctrl(true, false);
    EXPECT_TRUE(decoded("t "));
    QTest::qWait(400);
    EXPECT_EQ(decoderField()->toPlainText(), "t ") << "the dash paddle was let go";
}

// Status field 4 shows the keyer's speed on this tab while the keyer keys, nothing with the
// straight key, and follows every change.
TEST_F(KeyingWindowTest, StatusFieldFourFollowsTheKeyer) {
    startOnKeyingTab(true, 1);
    StatusFields& status = *window().parts().status;
    EXPECT_EQ(status.text(4), "100 BpM");
    auto* speed = find<DigitEdit>("keyerSpeedField");
    speed->setText("65");
    speed->onConfirm();
    EXPECT_EQ(status.text(4), "65 BpM");
    window().chooseLanguage(2);
    EXPECT_EQ(status.text(4), "65 cpm");
    clickBox(find<QCheckBox>("CheckBoxSoftwareKeyer"));
    EXPECT_EQ(status.text(4), "");
    window().chooseLanguage(1);
    EXPECT_EQ(status.text(4), "");
    clickBox(find<QCheckBox>("CheckBoxSoftwareKeyer"));
    EXPECT_EQ(status.text(4), "65 BpM");
    window().selectTab(1);
    EXPECT_NE(status.text(4), "65 BpM") << "the practice tab shows the playback speed";
    window().selectTab(3);
    EXPECT_EQ(status.text(4), "65 BpM");
}

TEST_F(KeyingWindowTest, StraightKeyDecodesLiveAndOnlyOnItsTab) {
    startOnKeyingTab(false, 2);
    ASSERT_TRUE(straightKey()->isVisible());
    QTest::mousePress(straightKey(), Qt::LeftButton);
    QTest::mouseRelease(straightKey(), Qt::LeftButton, {}, QPoint(), 50);
    EXPECT_TRUE(decoded("e "));
    // The keyer speed belongs to the paddle; the decoder speed to the straight key.
    EXPECT_FALSE(find<QWidget>("keyerSpeedField")->isEnabled());
    EXPECT_TRUE(find<QWidget>("decoderSpeedField")->isEnabled());
    window().selectTab(1);
    ctrl(false, true);
    ctrl(false, false);
    window().selectTab(3);
    QTest::qWait(600);
    // Entering the practice tab cleared the field; nothing was keyed since.
    EXPECT_EQ(decoderField()->toPlainText(), "");
}

TEST_F(KeyingWindowTest, SoftwareKeyerKeepsTheStraightKeysDecoderSpeed) {
    startOnKeyingTab(false, 1);
    QLineEdit* decoderSpeed = find<QLineEdit>("decoderSpeedField");
    EXPECT_EQ(decoderSpeed->text(), "60");
    clickBox(find<QCheckBox>("CheckBoxSoftwareKeyer"));
    EXPECT_EQ(decoderSpeed->text(), "100");
    EXPECT_FALSE(decoderSpeed->isEnabled());
    EXPECT_TRUE(paddle()->isVisible());
    clickBox(find<QCheckBox>("CheckBoxSoftwareKeyer"));
    EXPECT_EQ(decoderSpeed->text(), "60");
    EXPECT_TRUE(decoderSpeed->isEnabled());
}

TEST_F(KeyingWindowTest, SerialMenuOpensThePortAndKeysFromIt) {
    startOnKeyingTab(true, 2);
    const MainMenu& m = *window().parts().menu;
    EXPECT_TRUE(m.ComItems[2]->text().contains("/dev/ttyTEST3"));
    window().selectTab(0);
    m.CTS->trigger();
    EXPECT_TRUE(serialPorts.device("/dev/ttyTEST1").open);
    EXPECT_TRUE(serialPorts.device("/dev/ttyTEST1").dtr);
    window().selectTab(3);
    serialPorts.setLines("/dev/ttyTEST1", {true, false});
    QTest::qWait(20);
    serialPorts.setLines("/dev/ttyTEST1", {false, false});
    EXPECT_TRUE(decoded("e "));
    // Another port: closed, every option off.
    window().selectTab(0);
    m.ComItems[2]->trigger();
    EXPECT_FALSE(serialPorts.device("/dev/ttyTEST1").open);
    EXPECT_FALSE(m.CTS->isChecked());
    // A port that refuses: a message naming it, the option stays off.
    serialPorts.addDevice("/dev/ttyTEST3", "Device or resource busy");
    m.DSR->trigger();
    EXPECT_FALSE(m.DSR->isChecked());
    ASSERT_FALSE(dialogs.calls().empty());
    EXPECT_TRUE(dialogs.calls().back().text.contains("/dev/ttyTEST3"));
}

TEST_F(KeyingWindowTest, APulledAdapterSwitchesTheOptionsOffWithAMessage) {
    startOnKeyingTab(true, 1);
    const MainMenu& m = *window().parts().menu;
    window().selectTab(0);
    m.DSR->trigger();
    m.RTS->trigger();
    serialPorts.pullOut("/dev/ttyTEST1");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !m.DSR->isChecked(); }, 3000));
    EXPECT_FALSE(m.RTS->isChecked());
    ASSERT_FALSE(dialogs.calls().empty());
    EXPECT_TRUE(dialogs.calls().back().text.contains("/dev/ttyTEST1"));
}

} // namespace
} // namespace dittaro::test
