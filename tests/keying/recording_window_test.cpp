// SPDX-License-Identifier: GPL-3.0-or-later
// Recording, timing files, "Decodieren", the replay and the graph in the real window, with
// scripted file dialogs, the fake serial port and the silent audio device.

#include "app/main_menu.h"
#include "app/status_bar.h"
#include "app/window_fixture.h"
#include "keying/timing_file.h"
#include "keying/widgets/key_picture.h"
#include "keying/widgets/timing_graph_view.h"

#include <QImage>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTabBar>
#include <fstream>

namespace dittaro::test {
namespace {

namespace fs = std::filesystem;

class RecordingWindowTest : public WindowTest {
protected:
    // The keying tab with the straight key, decoder speed 100 BpM (dot 60 ms).
    void startOnKeyingTab(int mode = 1) {
        dir.execute("UPDATE voreinstellungen SET TabIndex = 3, Handtaste = 1, DecodierSpeed = "
                    "100, TastenModus = " +
                    std::to_string(mode) + ", DSR = 0, CTS = 0, RTS = 0");
        start();
    }
    QPushButton* button(const char* name) { return find<QPushButton>(name); }
    QPlainTextEdit* decoderField() { return find<QPlainTextEdit>("decoderText"); }
    const MainMenu& menu() { return *window().parts().menu; }
    QString status(int field) { return window().parts().status->text(field); }

    // Keys on the straight-key picture: each pair is (down ms, up ms) after the previous up.
    void key(const std::vector<std::pair<int, int>>& elements) {
        KeyPicture* picture = find<KeyPicture>("ImageHandtaste");
        for (const auto& [pause, down] : elements) {
            QTest::qWait(pause);
            QTest::mousePress(picture, Qt::LeftButton);
            QTest::qWait(down);
            QTest::mouseRelease(picture, Qt::LeftButton);
        }
        QTest::qWait(50);
    }
    void record(const std::vector<std::pair<int, int>>& elements) {
        button("ButtonAufnahmeStart")->click();
        key(elements);
        button("ButtonAufnahmeStop")->click();
    }
    void importFile(const fs::path& file) {
        dialogs.fileAnswers.push_back(QString::fromStdString(file.string()));
        menu().ImportTimingdatei->trigger();
    }
};

TEST_F(RecordingWindowTest, StopWithoutKeyingEnablesNothing) {
    startOnKeyingTab();
    button("ButtonAufnahmeStart")->click();
    EXPECT_TRUE(button("ButtonAufnahmeStop")->isEnabled());
    EXPECT_FALSE(button("ButtonAufnahmeStart")->isEnabled());
    EXPECT_FALSE(menu().ImportTimingdatei->isEnabled());
    button("ButtonAufnahmeStop")->click();
    EXPECT_TRUE(button("ButtonAufnahmeStart")->isEnabled());
    EXPECT_FALSE(button("ButtonAufnahmeStop")->isEnabled());
    EXPECT_FALSE(button("replayButton")->isEnabled());
    EXPECT_FALSE(button("ButtonDecodieren")->isEnabled());
    EXPECT_FALSE(menu().ExportTimingdatei->isEnabled());
    EXPECT_TRUE(status(1).isEmpty());
    EXPECT_TRUE(window().practiceState().timing.text.empty());
}

TEST_F(RecordingWindowTest, RecordingDecodesExportsAndImportsAgain) {
    startOnKeyingTab();
    // A dot and a dash at 100 BpM (two units 120 ms): "a".
    record({{100, 50}, {60, 300}});
    const std::string recorded = window().practiceState().timing.text;
    EXPECT_EQ(recorded.substr(0, 5), "-200+");
    EXPECT_EQ(recorded.substr(recorded.size() - 4), "-200");
    EXPECT_TRUE(button("replayButton")->isEnabled());
    EXPECT_TRUE(menu().ExportTimingdatei->isEnabled());
    EXPECT_TRUE(menu().ExportWav->isEnabled());
    EXPECT_EQ(status(1), "0 Min 1 Sek");
    ASSERT_TRUE(button("ButtonDecodieren")->isEnabled());
    button("ButtonDecodieren")->click();
    EXPECT_EQ(decoderField()->toPlainText(), "a");
    button("ButtonDecodieren")->click();
    EXPECT_EQ(decoderField()->toPlainText(), "a\na");

    const fs::path file = dir.path() / "cw1" / "aufnahme.cw1";
    dialogs.fileAnswers.push_back(QString::fromStdString(file.string()));
    menu().ExportTimingdatei->trigger();
    ASSERT_EQ(dialogs.calls().back().kind, ScriptedDialogs::Kind::SaveFile);
    EXPECT_EQ(dialogs.calls().back().text, menu().ImportTimingdatei->text() + "|*.cw1");
    EXPECT_EQ(status(2), "aufnahme.cw1");
    const TimingFileContent written = readTimingFile(file);
    EXPECT_EQ(*written.timingText, recorded + "\r\n");
    EXPECT_TRUE(written.decodable);

    // Another start of the program reads it back, and goes to "Abspielen" from "Sta&rt".
    finish();
    start();
    window().selectTab(1);
    importFile(file);
    EXPECT_EQ(window().currentTab(), 2);
    EXPECT_EQ(window().practiceState().timing.text, recorded + "\r\n");
    EXPECT_TRUE(window().practiceState().timing.decodable);
    EXPECT_EQ(status(2), "aufnahme.cw1");
    EXPECT_TRUE(button("playButton")->isEnabled());
    window().selectTab(3);
    EXPECT_TRUE(button("replayButton")->isEnabled());
    button("ButtonDecodieren")->click();
    EXPECT_EQ(decoderField()->toPlainText(), "a");
}

TEST_F(RecordingWindowTest, TheCtrlKeysKeyAfterAReplayAndAfterDecodieren) {
    startOnKeyingTab(2);
    record({{100, 50}});
    const auto keyWithCtrl = [this] {
        // After a word gap, so that the contact is a character of its own.
        QTest::qWait(400);
        decoderField()->clear();
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            if (type == QEvent::KeyRelease) {
                QTest::qWait(40);
            }
            QKeyEvent event(type, Qt::Key_Control,
                            type == QEvent::KeyPress ? Qt::ControlModifier : Qt::NoModifier, 37,
                            0xffe3, 0);
            QApplication::sendEvent(window().windowHandle(), &event);
        }
        const bool heard =
            QTest::qWaitFor([this] { return decoderField()->toPlainText() == "e "; }, 3000);
        EXPECT_TRUE(heard) << decoderField()->toPlainText().toStdString();
        return heard;
    };
    window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    auto* keyingTemplate = find<QPlainTextEdit>("keyingTemplate");
    // "Decodieren" disables itself while it decodes, and the first key contact disables it;
    // neither hands the focus down the chain into the keying template.
    QTest::mouseClick(button("ButtonDecodieren"), Qt::LeftButton);
    EXPECT_TRUE(button("ButtonDecodieren")->hasFocus());
    EXPECT_TRUE(keyWithCtrl());
    EXPECT_FALSE(button("ButtonDecodieren")->isEnabled());
    EXPECT_FALSE(keyingTemplate->hasFocus());
    EXPECT_TRUE(keyWithCtrl());
    // A replay started with the mouse: the focus follows to the stop button and comes back
    // to the start button at the end.
    QTest::mouseClick(button("replayButton"), Qt::LeftButton);
    EXPECT_TRUE(button("replayStopButton")->hasFocus());
    ASSERT_TRUE(QTest::qWaitFor([this] { return button("replayButton")->isEnabled(); }, 5000));
    EXPECT_TRUE(button("replayButton")->hasFocus());
    EXPECT_TRUE(keyWithCtrl());
}

TEST_F(RecordingWindowTest, DecodierenLowerCasesOnlyAToZ) {
    startOnKeyingTab();
    const struct {
        const char* timingText;
        QString decoded;
    } cases[] = {
        {"-200+60-60+180-200", "a"},
        {"-200+60-600+60-200", "e e"},
        {"-200+60-60+180-60+60-60+180-200", QString::fromUtf8("Ä")},
        {"-200+60-60+60-60+60-60+180-60+60-200", "[ve]"},
    };
    const fs::path file = dir.path() / "cw1" / "text.cw1";
    // Each import starts afresh, as a recording does: the decoder field shows that file's
    // text alone.
    for (const auto& c : cases) {
        writeTimingFile(file, c.timingText, true);
        importFile(file);
        EXPECT_EQ(decoderField()->toPlainText(), "") << c.timingText;
        button("ButtonDecodieren")->click();
        EXPECT_EQ(decoderField()->toPlainText(), c.decoded) << c.timingText;
    }
    // Not decodable: the button stays disabled, a click does nothing.
    writeTimingFile(file, "-200+60-200", false);
    importFile(file);
    EXPECT_FALSE(button("ButtonDecodieren")->isEnabled());
    decoderField()->clear();
    button("ButtonDecodieren")->click();
    EXPECT_EQ(decoderField()->toPlainText(), "");
    // Three bytes or fewer: the timing text stays as it was, no longer decodable.
    const fs::path shortFile = dir.path() / "cw1" / "short.cw1";
    std::ofstream(shortFile, std::ios::binary) << "ab";
    importFile(shortFile);
    EXPECT_EQ(window().practiceState().timing.text, "-200+60-200\r\n");
    EXPECT_FALSE(window().practiceState().timing.decodable);
}

TEST_F(RecordingWindowTest, HugeNumbersAndTensOfThousandsOfTokensAreCapped) {
    startOnKeyingTab();
    std::string text = "-200";
    for (int i = 0; i < 20000; ++i) {
        text += "+99999999999-600";
    }
    text += "-200";
    const fs::path file = dir.path() / "cw1" / "huge.cw1";
    writeTimingFile(file, text, true);
    importFile(file);
    // Each tone counts as one minute: 20000 x 60.6 s + 0.4 s.
    EXPECT_EQ(status(1), "20200 Min 0 Sek");
    button("ButtonDecodieren")->click();
    const QString decoded = decoderField()->toPlainText();
    EXPECT_EQ(decoded.size(), 2 * 20000);
    EXPECT_TRUE(decoded.startsWith("t t t"));
    button("replayButton")->click();
    EXPECT_TRUE(button("replayStopButton")->isEnabled());
    button("replayStopButton")->click();
    EXPECT_TRUE(button("replayButton")->isEnabled());
}

TEST_F(RecordingWindowTest, APracticeOfRandomCharactersExportsDecodable) {
    startOnKeyingTab();
    // Nothing to export yet: no dialog.
    menu().ExportTimingdatei->trigger();
    EXPECT_TRUE(dialogs.calls().empty());
    window().selectTab(1);
    button("ButtonZeichenStart")->click();
    ASSERT_EQ(window().currentTab(), 2);
    const fs::path file = dir.path() / "cw1" / "zeichen.cw1";
    dialogs.fileAnswers.push_back(QString::fromStdString(file.string()));
    menu().ExportTimingdatei->trigger();
    const TimingFileContent written = readTimingFile(file);
    ASSERT_TRUE(written.timingText);
    EXPECT_TRUE(written.decodable);
    // The timing list joined with blanks, from its leading pause on.
    EXPECT_EQ(written.timingText->front(), '-');
    EXPECT_NE(written.timingText->find(" +"), std::string::npos);
    EXPECT_EQ(*written.timingText, window().practiceState().timing.text + "\r\n");
}

TEST_F(RecordingWindowTest, AHundredMegabyteFileIsRefusedWithItsName) {
    startOnKeyingTab();
    const fs::path file = dir.path() / "cw1" / "riesig.cw1";
    {
        std::ofstream out(file, std::ios::binary);
        out.seekp(100 << 20);
        out.put('+');
    }
    importFile(file);
    ASSERT_EQ(dialogs.calls().back().kind, ScriptedDialogs::Kind::Information);
    // In the interface language, with the file and the limit.
    EXPECT_EQ(dialogs.calls().back().text,
              QStringLiteral("Die Datei „%1“ ist zu groß (mehr als 8 MB).")
                  .arg(QString::fromStdString(file.string())));
    EXPECT_TRUE(window().practiceState().timing.text.empty());
    EXPECT_TRUE(status(2).isEmpty());
}

TEST_F(RecordingWindowTest, AFileThatCannotBeWrittenIsNamedAndTheRecordingKept) {
    startOnKeyingTab();
    record({{100, 50}});
    const std::string recorded = window().practiceState().timing.text;
    ASSERT_FALSE(recorded.empty());
    dialogs.fileAnswers.push_back(
        QString::fromStdString((dir.path() / "missing" / "weg.cw1").string()));
    menu().ExportTimingdatei->trigger();
    ASSERT_EQ(dialogs.calls().back().kind, ScriptedDialogs::Kind::Information);
    // In the interface language, with the file and the reason, which is a common one.
    EXPECT_EQ(dialogs.calls().back().text,
              QStringLiteral("Die Datei „%1“ konnte nicht geschrieben werden.\n"
                             "Der Ordner existiert nicht.")
                  .arg(QString::fromStdString((dir.path() / "missing" / "weg.cw1").string())));
    EXPECT_EQ(window().practiceState().timing.text, recorded);
    EXPECT_TRUE(window().parts().tabs->isEnabled());
    EXPECT_TRUE(button("replayButton")->isEnabled());
    EXPECT_TRUE(menu().ExportTimingdatei->isEnabled());
}

TEST_F(RecordingWindowTest, ReplayKeysRtsAndLocksTheKeys) {
    startOnKeyingTab();
    window().selectTab(0);
    menu().RTS->trigger();
    window().selectTab(3);
    const fs::path file = dir.path() / "cw1" / "replay.cw1";
    writeTimingFile(file, "-200+100-100+300-200", true);
    importFile(file);
    serialPorts.device("/dev/ttyTEST1").rtsHistory.clear();
    auto* speed = find<QSlider>("replaySpeedSlider");
    speed->setValue(5);
    EXPECT_EQ(status(1), "0 Min 2 Sek");
    button("replayButton")->click();
    EXPECT_FALSE(button("replayButton")->isEnabled());
    EXPECT_FALSE(button("ButtonAufnahmeStart")->isEnabled());
    EXPECT_FALSE(speed->isEnabled());
    EXPECT_TRUE(button("replayStopButton")->isEnabled());
    EXPECT_TRUE(button("replayPauseButton")->isEnabled());
    EXPECT_TRUE(QTest::qWaitFor([&] { return button("replayButton")->isEnabled(); }, 5000));
    EXPECT_FALSE(button("replayStopButton")->isEnabled());
    EXPECT_TRUE(speed->isEnabled());
    // Low at the start, high and low for each tone, low at the end.
    const std::vector<bool>& rts = serialPorts.device("/dev/ttyTEST1").rtsHistory;
    std::vector<bool> changes;
    for (bool level : rts) {
        if (changes.empty() || changes.back() != level) {
            changes.push_back(level);
        }
    }
    EXPECT_EQ(changes, (std::vector<bool>{false, true, false, true, false}));
}

TEST_F(RecordingWindowTest, GraphShowsTheKeyedElements) {
    startOnKeyingTab(3);
    auto* graph = find<TimingGraphView>("PaintBoxGraph");
    ASSERT_TRUE(graph->isVisible());
    EXPECT_FALSE(decoderField()->isVisible());
    key({{100, 300}, {60, 60}});
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const auto shown = graph->shownSlots(32);
            return shown[1].value == 98 && shown[3].value > 0;
        },
        3000));
    // The first mark is drawn at x 5W/100 .. 8W/100 from the base line up to the top (98 %
    // of the height above a base line at 98 %), blue or red by its group.
    QImage image(graph->size(), QImage::Format_RGB32);
    graph->render(&image);
    const int x = (2 * graph->width() + 3 * graph->width()) / 100 + 1;
    const QColor expected =
        graph->shownSlots(32)[1].colour == 1 ? QColor(51, 51, 255) : QColor(255, 17, 17);
    EXPECT_EQ(image.pixelColor(x, graph->height() * 90 / 100), expected);
    EXPECT_EQ(image.pixelColor(x, graph->height() * 5 / 100), expected);
    graph->clearItem()->trigger();
    EXPECT_EQ(graph->shownSlots(32)[1].value, 0);
    // "Decodieren" of a recording hides the graph; keying shows it again.
    record({{100, 60}});
    button("ButtonDecodieren")->click();
    EXPECT_FALSE(graph->isVisible());
    key({{100, 60}});
    EXPECT_TRUE(QTest::qWaitFor([&] { return graph->isVisible(); }, 2000));
    EXPECT_FALSE(button("ButtonDecodieren")->isEnabled());
}

// The bars rise through the labels of the dot and dash lines. Every letter keeps a rim of the
// background, so it reads on a bar as on the empty graph, and the bars show around it.
TEST_F(RecordingWindowTest, GraphLabelsStayReadableOverTheBars) {
    ensureApplication();
    // The largest difference of one colour channel.
    const auto distance = [](const QColor& a, const QColor& b) {
        return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                         std::abs(a.blue() - b.blue())});
    };
    for (const bool straightKey : {true, false}) {
        TimingGraphView view(nullptr);
        view.resize(420, 220);
        view.german = [] { return true; };
        view.setDecoderSpeed(60);
        view.setStraightKey(straightKey);
        TimingGraphView::Shown shown{};
        view.shownSlots = [&shown](int) { return shown; };
        const auto paint = [&view] {
            QImage image(view.size(), QImage::Format_RGB32);
            view.render(&image);
            return image;
        };
        const QImage bare = paint();
        for (std::size_t i = 0; i < shown.size(); ++i) {
            shown[i] = GraphSlot{98, static_cast<int>(i % 2), false};
        }
        const QImage barred = paint();
        const QColor background = bare.pixelColor(view.width() / 2, view.height() / 2 + 3);
        const QFontMetrics metrics(view.font());
        const auto lines = graphLines(view.width(), view.height());
        for (const auto& [line, text] : {std::pair{lines[kDotLine], dotLabel(60, true)},
                                         std::pair{lines[kDashLine], dashLabel(60, true)}}) {
            const QRect area(line.left, line.y + 1,
                             metrics.horizontalAdvance(QString::fromStdString(text)) + 2,
                             metrics.height() + 2);
            int ink = 0;
            int covered = 0;
            int barShown = 0;
            for (int y = area.top(); y <= area.bottom(); ++y) {
                for (int x = area.left(); x <= area.right(); ++x) {
                    if (distance(bare.pixelColor(x, y), background) <= 64) {
                        barShown += distance(barred.pixelColor(x, y), background) > 64 ? 1 : 0;
                        continue;
                    }
                    ++ink;
                    // The letter's pixel and its neighbours look as on the empty graph.
                    for (const QPoint d :
                         {QPoint(0, 0), QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
                        const QPoint p(x + d.x(), y + d.y());
                        covered += distance(barred.pixelColor(p), bare.pixelColor(p)) > 32 ? 1 : 0;
                    }
                }
            }
            const char* key = straightKey ? " straight key" : " paddle";
            EXPECT_GT(ink, 20) << text << key;
            EXPECT_EQ(covered, 0) << text << key;
            EXPECT_GT(barShown, ink) << text << key << ": the bars show between the letters";
        }
    }
}

} // namespace
} // namespace dittaro::test
