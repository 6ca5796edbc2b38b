// SPDX-License-Identifier: GPL-3.0-or-later
// The working parts of the shell: the tone controls and the sound test, the speed fields,
// the help viewer and the about box, and closing.

#include "app/help_window.h"
#include "app/main_menu.h"
#include "app/status_bar.h"
#include "engine/widgets/timing_controls.h"
#include "window_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSlider>
#include <QTest>
#include <algorithm>
#include <fstream>
#include <iterator>

namespace dittaro::test {
namespace {

// Drives the running main window through its tone, speed, help, about and close behaviour. The
// tests read results from widgets, from the help viewer's list of windows, from the scripted
// dialogs' record of calls, and from a captured WAV file. The fixture supplies start, finish, find
// and the temporary directory dir. Most tests call start before touching any widget. The audio and
// notice tests set environment variables before start and set them back right after it.
class ShellTest : public WindowTest {};

// The label shows five times the slider value as a percentage, so 20 shows 100 % and 0 shows 0 %.
TEST_F(ShellTest, SlidersShowTheirValues) {
    start();
    find<QSlider>("TrackBarLautstaerke")->setValue(20);
    EXPECT_EQ(find<QLabel>("LabelLautstaerkeWert")->text(), "100 %");
    find<QSlider>("TrackBarLautstaerke")->setValue(0);
    EXPECT_EQ(find<QLabel>("LabelLautstaerkeWert")->text(), "0 %");
    find<QSlider>("TrackBarTonhoehe")->setValue(400);
    EXPECT_EQ(find<QLabel>("LabelTonhoeheWert")->text(), "400 Hz");
}

TEST_F(ShellTest, TheSoundTestLocksTheToneQualityWhileItSounds) {
    start();
    auto* soundTest = find<QCheckBox>("CheckBoxSoundtest");
    auto* overtones = find<QCheckBox>("CheckBoxObertoene");
    // The hardness submenu is checked through its menuAction, because that action is what enables
    // or disables it in the menu bar.
    QMenu* hardness = window().parts().menu->HaerteDerTastung;
    clickBox(soundTest);
    EXPECT_TRUE(soundTest->isChecked());
    EXPECT_FALSE(overtones->isEnabled());
    EXPECT_FALSE(hardness->menuAction()->isEnabled());
    clickBox(soundTest);
    EXPECT_TRUE(overtones->isEnabled());
    EXPECT_TRUE(hardness->menuAction()->isEnabled());
}

// The samples of an 8000 Hz 16-bit mono WAV file.
std::vector<std::int16_t> wavSamples(const std::filesystem::path& path) {
    // Reads the whole file into memory.
    std::ifstream file(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(file)), {});
    std::vector<std::int16_t> samples;
    // Skips the first 44 bytes as the header. The i + 1 bound drops an odd trailing byte.
    for (std::size_t i = 44; i + 1 < bytes.size(); i += 2) {
        // Joins each pair with the low byte first, the little-endian order of the samples.
        samples.push_back(
            static_cast<std::int16_t>(static_cast<unsigned char>(bytes[i]) |
                                      (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    }
    return samples;
}

TEST_F(ShellTest, TheSoundTestSoundsAtThePitchAndVolumeOfTheSliders) {
    const std::filesystem::path capture = dir.path() / "wav/capture.wav";
    // The capture output is requested through the environment before start. It is reset right
    // after start, and the capture still has to fill, so the test relies on the output being
    // chosen during start.
    qputenv("DITTARO_AUDIO", QByteArray("capture:") + capture.string().c_str());
    start();
    qputenv("DITTARO_AUDIO", "null");
    find<QSlider>("TrackBarTonhoehe")->setValue(1000);
    find<QSlider>("TrackBarLautstaerke")->setValue(10);
    clickBox(find<QCheckBox>("CheckBoxSoundtest"));
    // 600 ms at 8000 Hz is about 4800 samples, well above the 2000 the test requires below.
    QTest::qWait(600);
    clickBox(find<QCheckBox>("CheckBoxSoundtest"));
    finish();

    std::vector<std::int16_t> samples = wavSamples(capture);
    // The leading and trailing runs of zero samples are trimmed, so only the sounding tone is
    // measured.
    const auto first = std::find_if(samples.begin(), samples.end(), [](int s) { return s != 0; });
    const auto last = std::find_if(samples.rbegin(), samples.rend(), [](int s) { return s != 0; });
    ASSERT_NE(first, samples.end()) << "no tone captured";
    // The base of the reverse iterator points one past the last sample that is not zero, so that
    // sample is kept.
    const std::vector<std::int16_t> tone(first, last.base());
    ASSERT_GT(tone.size(), 2000u);
    // At volume slider 10, which the label rule puts at 50 %, the peak must be exactly 10000.
    EXPECT_EQ(*std::max_element(tone.begin(), tone.end()), 10000);
    int rising = 0;
    // Counts the crossings from negative to non-negative, one per cycle. For example, 4000 samples
    // with 500 crossings give 500 × 8000 / 4000 = 1000 Hz.
    for (std::size_t i = 1; i < tone.size(); ++i) {
        rising += tone[i - 1] < 0 && tone[i] >= 0;
    }
    const double hz = rising * 8000.0 / static_cast<double>(tone.size());
    // The 10 Hz tolerance allows for the partial cycles at both ends of the trimmed tone.
    EXPECT_NEAR(hz, 1000, 10);
}

TEST_F(ShellTest, LeavingTheSettingsTabOrClosingEndsTheSoundTest) {
    start();
    auto* soundTest = find<QCheckBox>("CheckBoxSoundtest");
    clickBox(soundTest);
    // Leaving the settings tab must uncheck the sound test and enable the hardness menu again.
    window().selectTab(1);
    EXPECT_FALSE(soundTest->isChecked());
    EXPECT_TRUE(window().parts().menu->HaerteDerTastung->menuAction()->isEnabled());
    window().selectTab(0);
    clickBox(soundTest);
    EXPECT_TRUE(soundTest->isChecked());
    // Closing the window has the same effect, even though the tab stays on the settings.
    window().close();
    EXPECT_FALSE(soundTest->isChecked());
    EXPECT_TRUE(window().parts().menu->HaerteDerTastung->menuAction()->isEnabled());
}

// One typing step: the field typed into, what was typed, and the expected contents of both speed
// fields afterwards.
struct SpeedTyping {
    const char* field;
    const char* typed;
    const char* shown;
    const char* farnsworthShown; // EditZeichen afterwards
};

// The run starts from playback speed 60 (id 8) and Farnsworth speed 100 (id 4).
TEST_F(ShellTest, TypedSpeedsAreRoundedAndLimited) {
    dir.execute("UPDATE voreinstellungen SET Farnsworth = 1, FarnsworthBpMID = 4, "
                "GeschwindigkeitID = 8");
    start();
    // The cases run in order, and each starts from what the previous one left. 9999 clamps the
    // playback speed to 900 and pushes Farnsworth up to 900. An empty playback field then gives 40
    // but leaves Farnsworth at 900. Typing 115 raises Farnsworth from 60 to 115, and a Farnsworth
    // of 90 is then raised back to 115.
    const SpeedTyping cases[] = {
        {"EditAbspielen", "62", "60", "100"},   {"EditAbspielen", "63", "65", "100"},
        {"EditAbspielen", "12", "40", "100"},   {"EditAbspielen", "9999", "900", "900"},
        {"EditAbspielen", "", "40", "900"},     {"EditZeichen", "104", "40", "100"},
        {"EditZeichen", "105", "40", "110"},    {"EditZeichen", "20", "40", "60"},
        {"EditAbspielen", "115", "115", "115"}, {"EditZeichen", "90", "115", "115"},
    };
    for (const SpeedTyping& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " <- " + c.typed);
        auto* field = find<QLineEdit>(c.field);
        field->clear();
        QTest::keyClicks(field, c.typed);
        // Only Return applies the rounding. Without it, the field would still show the raw typed
        // text.
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_EQ(find<QLineEdit>("EditAbspielen")->text(), c.shown);
        EXPECT_EQ(find<QLineEdit>("EditZeichen")->text(), c.farnsworthShown);
    }
}

TEST_F(ShellTest, SpeedFieldsTakeDigitsOnlyAndBackspaceEmptiesThem) {
    start();
    auto* field = find<QLineEdit>("EditAbspielen");
    field->clear();
    // Letters and the minus sign are refused as they are typed, leaving the digits 120.
    QTest::keyClicks(field, "1a2-b0");
    EXPECT_EQ(field->text(), "120");
    // A single Backspace empties the whole field, not just one character.
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(field->text(), "");
    QTest::keyClicks(field, "85");
    // The keypad Enter also confirms the value. 85 stays as it is because it already lies on a
    // step of 5.
    QTest::keyClick(field, Qt::Key_Enter);
    EXPECT_EQ(field->text(), "85");
}

TEST_F(ShellTest, TheFarnsworthFieldIsUsableOnlyWithItsBox) {
    start();
    auto* box = find<QCheckBox>("CheckBoxFarnsworth");
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(find<QLineEdit>("EditZeichen")->isEnabled());
    EXPECT_FALSE(find<QLabel>("LabelBpMZeichen")->isEnabled());
    clickBox(box);
    EXPECT_TRUE(find<QLineEdit>("EditZeichen")->isEnabled());
    EXPECT_TRUE(find<QLabel>("LabelBpMZeichen")->isEnabled());
}

TEST_F(ShellTest, TheFontSizeBoxSizesTheTextFields) {
    start();
    auto* box = find<QComboBox>("fontSizeBox");
    // End selects the last item of the box, which is 18 pt.
    QTest::keyClick(box, Qt::Key_End);
    EXPECT_EQ(box->currentText(), "18 pt");
    EXPECT_EQ(find<QPlainTextEdit>("answerField")->font().pointSize(), 18);
    EXPECT_EQ(find<QPlainTextEdit>("keyingTemplate")->font().pointSize(), 18);
}

TEST_F(ShellTest, HelpOpensTheLanguagesFileAtItsStartPage) {
    const struct {
        int language;
        const char* file;
    } cases[] = {{1, "hilfe.chm"}, {2, "help.chm"}, {3, "aide.chm"}};
    start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        window().chooseLanguage(c.language);
        window().parts().menu->HilfeItem->trigger();
        const auto windows = window().help().windows();
        // The count stays at one in every round, so a language change followed by Help does not
        // add a second window.
        ASSERT_EQ(windows.size(), 1u) << "one help window";
        HelpWindow* help = windows.back();
        EXPECT_EQ(help->path().filename(), c.file);
        EXPECT_EQ(help->currentTopic().page, "/index.html");
        EXPECT_TRUE(help->isVisible());
    }
}

TEST_F(ShellTest, AnOpenHelpWindowFollowsTheLanguageOnTheSamePage) {
    start();
    window().selectTab(3);
    window().activateWindow();
    find<QPlainTextEdit>("keyingTemplate")->setFocus();
    // Shift+F1 asks for help on the focused control, here the keying template.
    QTest::keyClick(&window(), Qt::Key_F1, Qt::ShiftModifier);
    ASSERT_EQ(window().help().windows().size(), 1u);
    const QRect place = window().help().windows().front()->geometry();
    // Changing the language must reopen help in the English file, on the same topic and at the
    // same place.
    window().chooseLanguage(2);
    auto windows = window().help().windows();
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows.front()->path().filename(), "help.chm");
    EXPECT_EQ(windows.front()->currentTopic(), (HelpTopic{"/tab_keying.html", "template"}));
    EXPECT_EQ(windows.front()->geometry(), place);
    EXPECT_TRUE(windows.front()->isVisible());
    // Help from the menu then returns the same window to the start page.
    window().parts().menu->HilfeItem->trigger();
    windows = window().help().windows();
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows.front()->currentTopic().page, "/index.html");
}

TEST_F(ShellTest, ContextHelpShowsTheTopicOfTheFocusedControl) {
    start();
    auto contextTopic = [this](QWidget* focus) {
        window().activateWindow();
        if (focus != nullptr) {
            focus->setFocus();
        }
        QTest::keyClick(&window(), Qt::Key_F1, Qt::ShiftModifier);
        const auto windows = window().help().windows();
        // Returns an empty topic when no help window has opened, so a missing window fails the
        // comparison instead of crashing.
        return windows.empty() ? HelpTopic{} : windows.back()->currentTopic();
    };
    window().selectTab(0);
    EXPECT_EQ(contextTopic(find<QCheckBox>("CheckBoxObertoene")),
              (HelpTopic{"/tab_settings.html", "overtones"}));
    window().selectTab(1);
    EXPECT_EQ(contextTopic(find<QPlainTextEdit>("textField")),
              (HelpTopic{"/tab_start.html", "textfield"}));
    window().selectTab(3);
    EXPECT_EQ(contextTopic(find<QPlainTextEdit>("keyingTemplate")),
              (HelpTopic{"/tab_keying.html", "template"}));
    // The decoder text has no anchor of its own, so help opens the keying page without an anchor.
    EXPECT_EQ(contextTopic(find<QPlainTextEdit>("decoderText")),
              (HelpTopic{"/tab_keying.html", ""}));
}

TEST_F(ShellTest, ClosingTheWindowClosesEveryHelpWindow) {
    start();
    window().parts().menu->HilfeItem->trigger();
    EXPECT_EQ(window().help().windows().size(), 1u);
    window().close();
    // Gives queued events a turn before the list of help windows is checked.
    QApplication::processEvents();
    EXPECT_TRUE(window().help().windows().empty());
}

TEST_F(ShellTest, HelpWithADamagedFileShowsNothing) {
    HelpViewer viewer;
    const std::filesystem::path notHelp = dir.dataDatabase();
    // The data database is not a help file, and the second path does not exist; neither may open a
    // window.
    viewer.showDefaultTopic(notHelp);
    viewer.showContext(dir.path() / "doc/missing.chm", 30);
    EXPECT_TRUE(viewer.windows().empty());
}

TEST_F(ShellTest, InfosShowsTheAboutBoxInTheInterfaceLanguage) {
    const struct {
        int language;
        const char* caption;
        const char* licence;
        const char* soundOutput; // the silent device of the tests
    } cases[] = {{1, "Über ZKT Dittaro", "GNU General Public License, Version 3 oder",
                  "Tonausgabe: keine – Dittaro läuft ohne Ton"},
                 {2, "About ZKT Dittaro", "GNU General Public License, version 3 or",
                  "Sound output: none – Dittaro runs without sound"},
                 {3, "À propos de ZKT Dittaro", "Licence publique générale GNU, version 3 ou",
                  "Sortie audio\u00a0: aucune – Dittaro fonctionne sans son"}};
    start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        window().chooseLanguage(c.language);
        QString credits;
        QString licence;
        QString soundOutput;
        // Runs in place of the dialog's exec: it copies the three labels and accepts, so the test
        // does not block.
        dialogs.onExec = [&credits, &licence, &soundOutput](QDialog& box) {
            credits = box.findChild<QLabel*>("LabelBibliotheken")->text();
            licence = box.findChild<QLabel*>("LabelLizenz")->text();
            soundOutput = box.findChild<QLabel*>("LabelTonausgabe")->text();
            return QDialog::Accepted;
        };
        // Clears the calls recorded in earlier rounds, so the checks below see only this trigger.
        dialogs.clear();
        window().parts().menu->Infos->trigger();
        ASSERT_EQ(dialogs.calls().size(), 1u);
        EXPECT_EQ(dialogs.calls()[0].kind, ScriptedDialogs::Kind::Exec);
        EXPECT_EQ(dialogs.calls()[0].caption, QString::fromUtf8(c.caption));
        for (const char* library : {"Qt 6", "SQLite", "PCRE2", "PortAudio", "zlib", "OpenSSL",
                                    "CHMLib", "LAME", "Vorbis"}) {
            EXPECT_TRUE(credits.contains(QString::fromLatin1(library))) << library;
        }
        EXPECT_TRUE(licence.contains(QString::fromUtf8(c.licence))) << licence.toStdString();
        EXPECT_EQ(soundOutput, QString::fromUtf8(c.soundOutput));
        // Every language must link to the licence text.
        EXPECT_TRUE(licence.contains(
            QStringLiteral("<a href=\"https://www.gnu.org/licenses/gpl-3.0.html\">")));
    }
}

TEST_F(ShellTest, ASoundNoticeOfTheStartHidesTheFieldsItWouldRunInto) {
    // No sound server: the output falls back, and says so while the window is still being
    // made.
    const char* variables[] = {"DITTARO_AUDIO", "XDG_RUNTIME_DIR"};
    // Keeps the previous values so they can be restored after start. A null QByteArray marks a
    // variable that was unset.
    std::vector<QByteArray> kept;
    for (const char* variable : variables) {
        kept.push_back(qgetenv(variable));
    }
    qunsetenv("DITTARO_AUDIO");
    // Points the runtime directory at the test's data folder, where no sound server socket is
    // expected.
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString((dir.path() / "data").string()));
    start();
    for (std::size_t i = 0; i < std::size(variables); ++i) {
        if (kept[i].isNull()) {
            qunsetenv(variables[i]);
        } else {
            qputenv(variables[i], kept[i]);
        }
    }
    StatusFields& status = *window().parts().status;
    // Waits up to 3 s for the notice. A machine whose sound card plays without a server never
    // shows one, and the test is skipped there.
    if (!QTest::qWaitFor([&status] { return !status.notice().isEmpty(); }, 3000)) {
        GTEST_SKIP() << "a sound card of this machine plays without a sound server";
    }
    EXPECT_TRUE(status.notice().contains("ohne Ton")) << status.notice().toStdString();
    // Also when the window is shown again, as after the Koch trainer.
    window().hide();
    window().show();
    // While the notice shows, these fields are hidden so the notice has room, and they must stay
    // hidden after the window is shown again.
    for (const char* field : {"progressField", "StatusField1", "StatusField8"}) {
        EXPECT_FALSE(find<QWidget>(field)->isVisible()) << field;
    }
    EXPECT_TRUE(find<QWidget>("noticeField")->isVisible());
}

TEST_F(ShellTest, BeendenClosesTheWindow) {
    start();
    window().parts().menu->Beenden->trigger();
    EXPECT_FALSE(window().isVisible());
}

} // namespace
} // namespace dittaro::test
