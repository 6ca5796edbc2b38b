// SPDX-License-Identifier: GPL-3.0-or-later
// Koch mode on the main window: the switch with its two exercise sets, the order field, the
// level buttons and keys, "Mix", "Koch 1" and "Koch 2", and what survives a restart.

#include "app/main_menu.h"
#include "app/status_bar.h"
#include "engine/widgets/timing_controls.h"
#include "koch/widgets/koch_controls.h"
#include "koch/widgets/koch_trainer_window.h"
#include "material/widgets/character_set_controls.h"
#include "material/widgets/practice_controls.h"
#include "platform/widgets/digit_edit.h"
#include "window_fixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>

namespace dittaro::test {
namespace {

constexpr const char* kKoch1 = "fjsldkahgrueiwoqptzvncmxby6758493021/,=.?";

class KochModeTest : public WindowTest {
public:
    KochControls& koch() { return *window().parts().koch; }
    PracticeControls& practice() { return *window().parts().practice; }
    QString status8() { return window().parts().status->text(8); }
    const Voreinstellungen& v() { return window().state().settings.voreinstellungen; }
    void clickKochMode() { clickBox(koch().CheckBoxKochMethode); }
    void typeSpeed(const char* speed) {
        QLineEdit* edit = window().parts().timing->EditAbspielen;
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromLatin1(speed));
        QTest::keyClick(edit, Qt::Key_Return);
    }
};

TEST_F(KochModeTest, SwitchingOnNormalisesTheOrderAndShowsTheLevel) {
    dir.execute("UPDATE voreinstellungen SET KochMethode = 0, KochString = 'FjSlFj', "
                "KochStufe = 4");
    start();
    EXPECT_EQ(koch().kochOrderField->text(), "FjSlFj")
        << "outside Koch mode the whole order as stored";
    EXPECT_FALSE(koch().ButtonKochHoch->isEnabled());
    EXPECT_FALSE(koch().ButtonMix->isEnabled());
    EXPECT_TRUE(koch().ButtonKochTrainer->isEnabled());

    clickKochMode();
    EXPECT_TRUE(v().KochMethode);
    EXPECT_EQ(v().KochString, "FjSl");
    EXPECT_EQ(v().KochStufe, 4);
    EXPECT_EQ(koch().kochOrderField->text(), "FjSl  ");
    EXPECT_EQ(status8(), "Koch 4/4  l");
    EXPECT_FALSE(koch().ButtonKochHoch->isEnabled());
    EXPECT_FALSE(practice().practiceKochRaiseButton->isEnabled());
    EXPECT_TRUE(koch().ButtonKochRunter->isEnabled());
    EXPECT_TRUE(practice().practiceKochLowerButton->isEnabled());
    EXPECT_TRUE(koch().ButtonMix->isEnabled());

    clickKochMode();
    EXPECT_EQ(koch().kochOrderField->text(), "FjSl");
    EXPECT_EQ(status8(), "");
    for (QPushButton* button :
         {koch().ButtonKochHoch, koch().ButtonKochRunter, koch().ButtonMix,
          practice().practiceKochRaiseButton, practice().practiceKochLowerButton}) {
        EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();
    }
}

TEST_F(KochModeTest, EachModeKeepsItsOwnSpeedAndGroupLength) {
    dir.execute("UPDATE voreinstellungen SET KochMethode = 0, GeschwindigkeitID = 16, KG = 4, "
                "ZeichenProGruppe = 3, KZPG = 1");
    start();
    EXPECT_EQ(window().parts().timing->values().speed, 100);
    EXPECT_TRUE(window().parts().status->notice().isEmpty()) << "the load says nothing";
    clickKochMode();
    EXPECT_EQ(window().parts().timing->values().speed, 40);
    EXPECT_EQ(window().parts().characterSet->groupLengthIndex(), 1);
    // The speeds change with the box, so the status bar says which apply now.
    EXPECT_TRUE(window().parts().status->notice().startsWith("Koch-Methode an:"));
    EXPECT_TRUE(window().parts().status->notice().contains("40 BpM"));
    typeSpeed("150");
    clickBox(window().parts().characterSet->RadioButtonGroupLength[2]);
    clickKochMode();
    EXPECT_EQ(window().parts().timing->values().speed, 100);
    EXPECT_EQ(window().parts().characterSet->groupLengthIndex(), 3);
    EXPECT_TRUE(window().parts().status->notice().startsWith("Koch-Methode aus:"));
    EXPECT_TRUE(window().parts().status->notice().contains("100 BpM"));
    clickKochMode();
    EXPECT_EQ(window().parts().timing->values().speed, 150);
    EXPECT_EQ(window().parts().characterSet->groupLengthIndex(), 2);
}

TEST_F(KochModeTest, TheLevelButtonsAndKeysStepTheLevel) {
    dir.execute("UPDATE voreinstellungen SET KochMethode = 1, KochStufe = 2, KochString = '" +
                std::string(kKoch1) + "'");
    start();
    EXPECT_EQ(status8(), "Koch 2/41  fj");
    EXPECT_FALSE(koch().ButtonKochRunter->isEnabled());
    koch().ButtonKochHoch->click();
    EXPECT_EQ(status8(), "Koch 3/41  s");
    EXPECT_EQ(koch().kochOrderField->text().left(5), "fjs  ");
    practice().practiceKochRaiseButton->click();
    EXPECT_EQ(v().KochStufe, 4);
    QTest::keyClick(koch().CheckBoxKochMethode, '<');
    EXPECT_EQ(v().KochStufe, 3);
    koch().kochOrderField->setFocus();
    QTest::keyClick(koch().kochOrderField, '>');
    EXPECT_EQ(v().KochStufe, 4);
    EXPECT_TRUE(v().KochMethode) << "the level keys do not edit the order";

    finish();
    start();
    EXPECT_EQ(v().KochStufe, 4) << "the level was saved at the end";
    for (int i = 4; i < 41; ++i) {
        koch().ButtonKochHoch->click();
    }
    EXPECT_EQ(status8(), "Koch 41/41  ?");
    EXPECT_FALSE(koch().ButtonKochHoch->isEnabled());
    QTest::keyClick(koch().CheckBoxKochMethode, '>');
    EXPECT_EQ(v().KochStufe, 41);
}

TEST_F(KochModeTest, Koch1InKochModeRestoresLevelTwo) {
    dir.execute("UPDATE voreinstellungen SET KochMethode = 1, KochStufe = 7, "
                "KochString = 'abcdefghij', TabIndex = 1");
    start();
    window().parts().menu->kochOneItem->trigger();
    EXPECT_EQ(window().currentTab(), 0);
    EXPECT_EQ(v().KochString, kKoch1);
    EXPECT_EQ(status8(), "Koch 2/41  fj");
    EXPECT_EQ(koch().kochOrderField->text().left(4), "fj  ");
    window().parts().menu->kochTwoItem->trigger();
    EXPECT_EQ(v().KochString.size(), 47u) << "not normalised until Koch mode is switched on";
}

TEST_F(KochModeTest, MixShufflesTheOrderAndKeepsTheLevel) {
    dir.execute("UPDATE voreinstellungen SET KochMethode = 1, KochStufe = 5");
    start();
    koch().ButtonMix->click();
    std::string sorted = v().KochString;
    std::sort(sorted.begin(), sorted.end());
    std::string expected = kKoch1;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sorted, expected);
    EXPECT_EQ(v().KochStufe, 5);
    EXPECT_EQ(status8().toStdString(), "Koch 5/41  " + v().KochString.substr(4, 1));
}

TEST_F(KochModeTest, TypingInTheOrderFieldLeavesKochModeOnTheSameCharacter) {
    dir.execute("UPDATE voreinstellungen SET KochMethode = 1, KochStufe = 3, "
                "KochString = 'fjsldk'");
    start();
    QLineEdit* field = koch().kochOrderField;
    field->setFocus();
    field->setCursorPosition(6); // "fjs  l|dk"
    QTest::keyClick(field, 'x');
    EXPECT_FALSE(v().KochMethode);
    EXPECT_FALSE(koch().CheckBoxKochMethode->isChecked());
    EXPECT_EQ(field->text(), "fjslxdk");
    EXPECT_EQ(v().KochString, "fjslxdk") << "stored as the key is released";
    QTest::keyClick(field, '*');
    EXPECT_EQ(field->text(), "fjslxdk") << "not a character of an order";

    koch().CheckBoxKochMethode->setFocus(); // leaving the field
    clickKochMode();
    EXPECT_EQ(koch().kochOrderField->text(), "fjs  lxdk");
}

TEST_F(KochModeTest, TheTrainerNeedsMoreThanThreeCharacters) {
    dir.execute("UPDATE voreinstellungen SET KochMethode = 0, KochString = 'abcabc', "
                "KochStufe = 3");
    start();
    koch().ButtonKochTrainer->click();
    EXPECT_EQ(v().KochString, "abc") << "normalised outside Koch mode";
    EXPECT_EQ(koch().kochOrderField->text(), "abc");
    EXPECT_TRUE(dialogs.calls().empty()) << "no trainer for three characters";
    EXPECT_FALSE(v().KochMethode);
}

// A session in the trainer window: the main window hides, and the level the trainer reached
// and its values come back and outlive a restart.
TEST_F(KochModeTest, TheTrainerRaisesTheLevelAndKeepsItsValues) {
    dir.execute("UPDATE voreinstellungen SET KochMethode = 1, KochStufe = 2, KochString = '" +
                std::string(kKoch1) + "'");
    dir.execute("UPDATE kochtrainer SET minbpm = 80, maxbpm = 120");
    start();
    bool mainWindowHidden = false;
    dialogs.onExec = [&](QDialog& dialog) {
        auto* trainer = dynamic_cast<KochTrainerWindow*>(&dialog);
        EXPECT_NE(trainer, nullptr);
        if (trainer == nullptr) {
            return int(QDialog::Rejected);
        }
        mainWindowHidden = window().isHidden();
        EXPECT_EQ(trainer->StatusFields[7]->text(), "Koch: 3/41");
        // The first character comes after two seconds; only then can the trainer close.
        EXPECT_TRUE(QTest::qWaitFor([&] { return trainer->ButtonSchliessen->isEnabled(); }, 10000));
        trainer->ButtonSchliessen->click();
        return trainer->result();
    };
    koch().ButtonKochTrainer->click();
    EXPECT_TRUE(mainWindowHidden);
    EXPECT_TRUE(window().isVisible());
    EXPECT_EQ(v().KochStufe, 3);
    EXPECT_EQ(status8(), "Koch 3/41  s");
    EXPECT_EQ(koch().kochOrderField->text().left(5), "fjs  ");
    finish();
    start();
    EXPECT_EQ(v().KochStufe, 3);
    EXPECT_EQ(window().state().settings.kochtrainer.minbpm, 80);
    EXPECT_EQ(window().state().settings.kochtrainer.maxbpm, 120);
}

} // namespace
} // namespace dittaro::test
