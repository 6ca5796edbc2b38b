// SPDX-License-Identifier: GPL-3.0-or-later
// Entering the four tabs: what each shows and hides, which menu items it allows, what the
// status bar shows, and the rules that depend on the state at entry.

#include "app/main_menu.h"
#include "app/status_bar.h"
#include "window_fixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <vector>

namespace dittaro::test {
namespace {

class TabEntryTest : public WindowTest {
protected:
    // isHidden() reads the widget's own hidden flag, so a control on a tab page that is not
    // current still counts as shown unless it was hidden explicitly.
    bool hidden(const char* name) { return find<QWidget>(name)->isHidden(); }
    // Reads the text of one status bar field, numbered as in TabCase::status.
    QString status(int field) { return window().parts().status->text(field); }
};

// What entering one tab must leave: controls that must not be hidden, controls that must be, and
// the exact text of each status field.
struct TabCase {
    int tab;
    std::vector<const char*> shown;
    std::vector<const char*> hidden;
    // Status fields 1 .. 8.
    std::vector<const char*> status;
};

// One entry for each of the four tabs, in tab order. Names left out of both lists are not checked
// for that tab.
const TabCase kTabs[] = {
    {0,
     {"SettingsPage", "TrackBarTonhoehe", "EditAbspielen", "fontSizeBox", "ButtonHoeruebung"},
     {"textField", "answerField", "wordDisplay", "textCover", "GroupBoxZufallszeichen",
      "examStartGroup", "playButton", "PanelTaste", "keyingTemplate", "replaySpeedSlider",
      "CheckBoxZeichenAnzeigen", "ButtonFehlerAnzeigen", "audioInputPanel"},
     {"", "", "", "", "", "", "", ""}},
    {1,
     {"textField", "answerField", "GroupBoxZufallszeichen", "GroupBoxZufallstexte",
      "GroupBoxTextfeld", "examStartGroup", "ButtonFehlerAnzeigen"},
     {"SettingsPage", "wordDisplay", "textCover", "playButton", "wordForwardButton",
      "CheckBoxZeichenAnzeigen", "CheckBoxTastaturmorsen", "examRunGroup", "PanelTaste",
      "keyingTemplate", "decoderText", "replaySpeedSlider", "MemoTastatur", "audioInputPanel"},
     {"", "", "", "60 BpM", "", "", "3 : 1", ""}},
    {2,
     {"wordDisplay", "answerField", "wordForwardButton", "wordBackButton", "playButton",
      "pauseButton", "stopButton", "CheckBoxZeichenAnzeigen", "CheckBoxTastaturmorsen"},
     {"SettingsPage", "textField", "textCover", "keyboardMorseExamBox", "examRunGroup",
      "GroupBoxZufallszeichen", "examStartGroup", "PanelTaste", "keyingTemplate",
      "replaySpeedSlider", "ButtonFehlerAnzeigen", "audioInputPanel"},
     {"", "", "", "", "", "", "", ""}},
    {3,
     {"PanelTaste",
      "keyingTemplate",
      "decoderText",
      "ButtonDecodieren",
      "keyerSpeedField",
      "keyerSpeedUpDown",
      "decoderSpeedField",
      "decoderSpeedUpDown",
      "replaySpeedSlider",
      "LabelWiedergabe",
      "replaySpeedValueLabel",
      "CheckBoxRev",
      "CheckBoxSoftwareKeyer",
      "RadioGroupSpeicher",
      "GroupBoxAufzeichnung",
      "replayButton",
      "replayStopButton",
      "replayPauseButton",
      "audioInputPanel",
      "audioInputBox",
      "levelMeter"},
     {"PaintBoxGraph", "ScrollBarGraph", "SettingsPage", "textField", "answerField", "wordDisplay",
      "playButton", "CheckBoxZeichenAnzeigen", "GroupBoxZufallszeichen"},
     // The keyer's speed, as "Software Keyer" is ticked.
     {"", "", "", "40 BpM", "", "", "", ""}},
};

TEST_F(TabEntryTest, EachTabShowsItsControlsAndStatus) {
    start();
    // From every tab to every tab, so no tab relies on what the one before left.
    for (const TabCase& from : kTabs) {
        for (const TabCase& to : kTabs) {
            SCOPED_TRACE("from tab " + std::to_string(from.tab) + " to tab " +
                         std::to_string(to.tab));
            window().selectTab(from.tab);
            // The title is overwritten first, so the check below proves that entering the tab sets
            // the title again.
            window().setWindowTitle("something else");
            window().selectTab(to.tab);
            EXPECT_EQ(window().windowTitle(), "ZKT Dittaro - 4.0.09");
            for (const char* name : to.shown) {
                EXPECT_FALSE(hidden(name)) << name;
            }
            for (const char* name : to.hidden) {
                EXPECT_TRUE(hidden(name)) << name;
            }
            for (int field = 1; field <= 8; ++field) {
                // Field 1 is compared with status[0] and field 8 with status[7].
                EXPECT_EQ(status(field), to.status[static_cast<std::size_t>(field - 1)])
                    << "field " << field;
            }
        }
    }
}

TEST_F(TabEntryTest, MenusFollowTheTab) {
    start();
    const MainMenu& m = *window().parts().menu;
    // Which submenus are enabled on each tab: replacements and the serial port only on tab 0,
    // screen keys on every tab.
    const struct {
        int tab;
        bool replacements, serial, screenKeys;
    } cases[] = {{0, true, true, true},
                 {1, false, false, true},
                 {3, false, false, true},
                 {2, false, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tab);
        window().selectTab(c.tab);
        // Ersetze, RS232 and BildschirmTasten are menus, so their enabled state is read from the
        // action that shows them in the menu bar.
        EXPECT_EQ(m.Ersetze->menuAction()->isEnabled(), c.replacements);
        EXPECT_EQ(m.RS232->menuAction()->isEnabled(), c.serial);
        EXPECT_EQ(m.BildschirmTasten->menuAction()->isEnabled(), c.screenKeys);
        EXPECT_TRUE(m.Neu->isEnabled());
        EXPECT_TRUE(m.Beenden->isEnabled());
        // The random-text library is managed from the practice tab only.
        for (QAction* item :
             {m.ImportZufallstextdatei, m.ExportZufallstextdatei, m.ZufallstexttabelleLoeschen}) {
            EXPECT_EQ(item->isEnabled(), c.tab == 1) << item->objectName().toStdString();
        }
        // What later work makes usable stays disabled on every tab that would enable it.
        for (QAction* item : {m.ExportTimingdatei, m.ExportWav}) {
            EXPECT_FALSE(item->isEnabled()) << item->objectName().toStdString();
        }
    }
}

TEST_F(TabEntryTest, TheFarnsworthSpeedShowsOnThePracticeTab) {
    // Farnsworth is switched on and the other IDs are set before start(), so they are read when
    // the window is created. The expected texts below follow from these IDs.
    dir.execute("UPDATE voreinstellungen SET Farnsworth = 1, FarnsworthBpMID = 4, "
                "PunktStrichID = 1, GeschwindigkeitID = 12");
    start();
    window().selectTab(1);
    EXPECT_EQ(status(4), "80 BpM");
    // Field 5 is empty on the practice tab unless Farnsworth is on, and field 7 reads "3 : 1" by
    // default instead of "3.5 : 1".
    EXPECT_EQ(status(5), "F 100 BpM");
    EXPECT_EQ(status(7), "3.5 : 1");
}

TEST_F(TabEntryTest, KochStateShowsOnTheSettingsTab) {
    dir.execute("UPDATE voreinstellungen SET KochMethode = 1, KochStufe = 2");
    start();
    window().selectTab(0);
    // Field 8 shows the Koch level as "Koch 2/41" with the characters after it, and only on the
    // settings tab. Entering tab 3 clears it.
    EXPECT_EQ(status(8), "Koch 2/41  fj");
    window().selectTab(3);
    EXPECT_EQ(status(8), "");
}

TEST_F(TabEntryTest, TheAnswerFieldKeepsAnAnswerOfFiveCharacters) {
    start();
    auto* answer = find<QPlainTextEdit>("answerField");
    const struct {
        const char* answer;
        const char* kept;
        bool usable;
    } cases[] = {{"abcd", "", false}, {"abcde", "abcde", true}, {"", "", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        // Each case starts on the playback tab, where the answer field is always enabled, so it
        // can be filled in.
        window().selectTab(2);
        answer->setPlainText(QString::fromLatin1(c.answer));
        window().selectTab(1);
        EXPECT_EQ(answer->toPlainText(), c.kept);
        EXPECT_EQ(answer->isEnabled(), c.usable);
        window().selectTab(2);
        // The practice tab may disable the field, but returning to the playback tab enables it
        // again.
        EXPECT_TRUE(answer->isEnabled());
    }
}

TEST_F(TabEntryTest, TheWordDisplayOrTheGreyCoverOnThePlaybackTab) {
    // With ZeichenAnzeigen 0 the playback tab opens with the grey cover instead of the words. Each
    // click on the check box swaps the two.
    dir.execute("UPDATE voreinstellungen SET ZeichenAnzeigen = 0");
    start();
    window().selectTab(2);
    EXPECT_TRUE(hidden("wordDisplay"));
    EXPECT_FALSE(hidden("textCover"));
    clickBox(find<QCheckBox>("CheckBoxZeichenAnzeigen"));
    EXPECT_FALSE(hidden("wordDisplay"));
    EXPECT_TRUE(hidden("textCover"));
    clickBox(find<QCheckBox>("CheckBoxZeichenAnzeigen"));
    EXPECT_TRUE(hidden("wordDisplay"));
    EXPECT_FALSE(hidden("textCover"));
}

TEST_F(TabEntryTest, TheGraphTakesTheDecoderFieldsPlaceInGraphicalAnalysis) {
    // With TastenModus 3 the keying tab shows PaintBoxGraph instead of decoderText, the opposite
    // of what kTabs expects with the default settings.
    dir.execute("UPDATE voreinstellungen SET TastenModus = 3");
    start();
    window().selectTab(3);
    EXPECT_FALSE(hidden("PaintBoxGraph"));
    EXPECT_TRUE(hidden("decoderText"));
}

TEST_F(TabEntryTest, LeavingTheKeyingTabResetsTheReplaySpeed) {
    start();
    window().selectTab(3);
    // The label shows ten times the slider value as a percentage, so 14 reads "140 %" and the
    // reset value 10 reads "100 %".
    find<QSlider>("replaySpeedSlider")->setValue(14);
    EXPECT_EQ(find<QLabel>("replaySpeedValueLabel")->text(), "140 %");
    window().selectTab(1);
    EXPECT_EQ(find<QSlider>("replaySpeedSlider")->value(), 10);
    EXPECT_EQ(find<QLabel>("replaySpeedValueLabel")->text(), "100 %");
}

TEST_F(TabEntryTest, TheModeButtonsSelectTheirTabs) {
    start();
    // ButtonHoeruebung leads to tab 1 and ButtonGebeuebung to tab 3, and both are clicked from tab
    // 0, the tab where they are shown.
    QTest::mouseClick(find<QPushButton>("ButtonHoeruebung"), Qt::LeftButton);
    EXPECT_EQ(window().currentTab(), 1);
    window().selectTab(0);
    QTest::mouseClick(find<QPushButton>("ButtonGebeuebung"), Qt::LeftButton);
    EXPECT_EQ(window().currentTab(), 3);
    EXPECT_FALSE(hidden("PanelTaste"));
}

TEST_F(TabEntryTest, NewEmptiesTheTextFieldsOnThePracticeTab) {
    start();
    find<QPlainTextEdit>("textField")->setPlainText("cq cq de dl1abc");
    find<QPlainTextEdit>("answerField")->setPlainText("cq cq de");
    // "Neu" switches to the practice tab, empties the text and answer fields, puts the focus in
    // the text field and clears status field 3.
    window().parts().menu->Neu->trigger();
    EXPECT_EQ(window().currentTab(), 1);
    EXPECT_TRUE(find<QPlainTextEdit>("textField")->toPlainText().isEmpty());
    EXPECT_TRUE(find<QPlainTextEdit>("answerField")->toPlainText().isEmpty());
    EXPECT_EQ(window().focusWidget(), find<QPlainTextEdit>("textField"));
    EXPECT_EQ(status(3), "");
}

} // namespace
} // namespace dittaro::test
