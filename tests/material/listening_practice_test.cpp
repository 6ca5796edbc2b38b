// SPDX-License-Identifier: GPL-3.0-or-later
// A listening exercise in the real window: "Zeichen Start" and "Textfeld Start" prepare the
// practice, the "Abspielen" tab plays it through the audio library's capture device, and the
// captured sound, decoded back by a simple tone detector, must be the practice text. Also
// the key rules of the group fields, the menus of the practice and the export items.

#include "app/main_menu.h"
#include "app/status_bar.h"
#include "window_fixture.h"

#include <QCheckBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace dittaro::test {
namespace {

namespace fs = std::filesystem;

// The samples and rate of a 16-bit mono WAV file.
struct Sound {
    int rate = 0;
    std::vector<int> samples;
};

Sound readSound(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    const std::vector<unsigned char> b((std::istreambuf_iterator<char>(file)), {});
    Sound sound;
    if (b.size() < 44) {
        return sound;
    }
    sound.rate = b[24] | b[25] << 8 | b[26] << 16 | b[27] << 24;
    for (std::size_t i = 44; i + 1 < b.size(); i += 2) {
        sound.samples.push_back(static_cast<std::int16_t>(b[i] | b[i + 1] << 8));
    }
    return sound;
}

// Morse back to text: the tone is on where the loudest sample of the last 2.5 ms exceeds a
// third of the peak; the shortest tone of 4 ms or more is one dot unit; a tone of more than two
// units is a dash, a silence of more than two units ends a character and one of more than five a
// word.
std::string decode(const Sound& sound) {
    static const std::map<std::string, char> kCodes = {
        {".-", 'a'},   {"-...", 'b'}, {"-.-.", 'c'}, {"-..", 'd'},  {".", 'e'},    {"..-.", 'f'},
        {"--.", 'g'},  {"....", 'h'}, {"..", 'i'},   {".---", 'j'}, {"-.-", 'k'},  {".-..", 'l'},
        {"--", 'm'},   {"-.", 'n'},   {"---", 'o'},  {".--.", 'p'}, {"--.-", 'q'}, {".-.", 'r'},
        {"...", 's'},  {"-", 't'},    {"..-", 'u'},  {"...-", 'v'}, {".--", 'w'},  {"-..-", 'x'},
        {"-.--", 'y'}, {"--..", 'z'}};
    if (sound.samples.empty()) {
        return {};
    }
    int peak = 0;
    for (int s : sound.samples) {
        peak = std::max(peak, std::abs(s));
    }
    const std::size_t window = static_cast<std::size_t>(sound.rate) / 400;
    std::vector<std::pair<bool, int>> runs; // tone?, samples
    for (std::size_t i = 0; i < sound.samples.size(); ++i) {
        const std::size_t from = i >= window ? i - window : 0;
        int loudest = 0;
        for (std::size_t j = from; j <= i; ++j) {
            loudest = std::max(loudest, std::abs(sound.samples[j]));
        }
        const bool on = loudest * 3 > peak;
        if (runs.empty() || runs.back().first != on) {
            runs.emplace_back(on, 0);
        }
        ++runs.back().second;
    }
    // A click shorter than 4 ms is no tone (the sidetone's stream is played and stopped at
    // once when the sound starts).
    std::vector<std::pair<bool, int>> merged;
    for (auto [on, length] : runs) {
        on = on && length * 250 >= sound.rate;
        if (!merged.empty() && merged.back().first == on) {
            merged.back().second += length;
        } else {
            merged.emplace_back(on, length);
        }
    }
    runs = std::move(merged);
    int unit = 0;
    for (const auto& [on, length] : runs) {
        if (on && (unit == 0 || length < unit)) {
            unit = length;
        }
    }
    std::string text;
    std::string character;
    const auto endCharacter = [&] {
        if (!character.empty()) {
            const auto code = kCodes.find(character);
            text += code == kCodes.end() ? '?' : code->second;
            character.clear();
        }
    };
    bool started = false;
    for (const auto& [on, length] : runs) {
        if (on) {
            character += length > 2 * unit ? '-' : '.';
            started = true;
        } else if (started && length > 2 * unit) {
            endCharacter();
            if (length > 5 * unit) {
                text += ' ';
            }
        }
    }
    endCharacter();
    while (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
    return text;
}

std::string trimmed(const QString& text) {
    return text.trimmed().toStdString();
}

std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ListeningPracticeTest : public WindowTest {
protected:
    // A fast practice on the "Hörübung" tab, with the word display on and short.
    void SetUp() override {
        WindowTest::SetUp();
        dir.execute("UPDATE voreinstellungen SET GeschwindigkeitID = 36, TabIndex = 1, "
                    "ZeichenAnzeigen = 1, VerzID = 1");
    }

    // Starts the window with its sound going to a capture file.
    void startCapturing() {
        qputenv("DITTARO_AUDIO", QByteArray("capture:") + capture().string().c_str());
        start();
        qputenv("DITTARO_AUDIO", "null");
    }

    // Focus changes reach the fields only in the active window.
    void activate() {
        window().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    }
    fs::path capture() const { return dir.path() / "wav/capture.wav"; }

    // The player's updates reach the widgets as queued calls.
    static bool settles(const std::function<bool()>& done) { return QTest::qWaitFor(done, 3000); }

    QPushButton* button(const char* name) { return find<QPushButton>(name); }
    QPlainTextEdit* field(const char* name) { return find<QPlainTextEdit>(name); }

    // Presses the start button of the "Abspielen" tab and waits for the end of the playback.
    void play() {
        QPushButton* start = button("playButton");
        ASSERT_TRUE(start->isEnabled());
        start->click();
        EXPECT_TRUE(settles([this] { return button("stopButton")->isEnabled(); }));
        EXPECT_FALSE(start->isEnabled());
        ASSERT_TRUE(QTest::qWaitFor([start] { return start->isEnabled(); }, 30000))
            << "the playback did not end";
    }

    // Ends the window so that the capture file is complete, and decodes it.
    std::string decodedCapture() {
        finish();
        return decode(readSound(capture()));
    }

    void setGroups(const char* characters, int length, int count) {
        find<QLineEdit>("characterSetField")->setText(QString::fromLatin1(characters));
        find<QRadioButton>(
            QStringLiteral("RadioGroupZeichenProGruppeItem%1").arg(length - 2).toLatin1())
            ->setChecked(true);
        find<QLineEdit>("groupCountField")->setText(QString::number(count));
    }

    std::array<bool, 3> audioItems() {
        const MainMenu& m = *window().parts().menu;
        return {m.ExportWav->isEnabled(), m.ExportMp3->isEnabled(), m.ExportOgg->isEnabled()};
    }
};

TEST_F(ListeningPracticeTest, ZeichenStartPlaysTheGroupsItShows) {
    startCapturing();
    setGroups("abcdefghijklmnopqrstuvwxyz", 3, 3);
    button("ButtonZeichenStart")->click();
    EXPECT_EQ(window().currentTab(), 2);
    const QString practice = field("textField")->toPlainText();
    EXPECT_EQ(practice.size(), 3 * 4);
    EXPECT_TRUE(field("wordDisplay")->isVisible());
    EXPECT_TRUE(field("wordDisplay")->toPlainText().isEmpty());
    EXPECT_FALSE(window().parts().status->text(1).isEmpty()) << "the duration";
    QProgressBar* progress = window().parts().status->progressBar();
    // Shared: the window, and so the connection, may outlive this test body on a failure.
    auto furthest = std::make_shared<int>(0);
    QObject::connect(progress, &QProgressBar::valueChanged,
                     [furthest](int value) { *furthest = std::max(*furthest, value); });

    play();
    EXPECT_GT(*furthest, progress->maximum() / 2) << "progress while it plays";
    EXPECT_EQ(progress->value(), 0) << "and back to 0 at the end";
    // Each group appears a short delay after it was heard, the last one after the end.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return field("wordDisplay")->toPlainText() == practice; }, 3000))
        << field("wordDisplay")->toPlainText().toStdString();
    EXPECT_EQ(decodedCapture(), trimmed(practice));
}

// Leaving the tab asks the playback to stop, which it does only at the end of its leading
// silence; a new practice started meanwhile must be the one that plays.
TEST_F(ListeningPracticeTest, ANewPracticeReplacesOneThatIsStillStopping) {
    startCapturing();
    setGroups("abcdefghijklmnopqrstuvwxyz", 5, 20);
    button("ButtonZeichenStart")->click();
    button("playButton")->click();
    EXPECT_TRUE(settles([this] { return button("stopButton")->isEnabled(); }));
    window().selectTab(1);
    setGroups("etaoin", 2, 2);
    button("ButtonZeichenStart")->click();
    const QString practice = field("textField")->toPlainText();
    play();
    // On a loaded machine the old practice may sound a little before its stop is heard;
    // what follows must be the new practice, whole.
    const std::string heard = decodedCapture();
    EXPECT_TRUE(heard.ends_with(" " + trimmed(practice)) || heard == trimmed(practice)) << heard;
}

// Enter with a short answer forgets the start button, but the practice it loaded stays:
// coming back to the "Abspielen" tab, the learner can hear it again.
TEST_F(ListeningPracticeTest, APracticeLeftWithAShortAnswerCanBeHeardAgain) {
    startCapturing();
    setGroups("etaoin", 2, 2);
    button("ButtonZeichenStart")->click();
    const QString practice = field("textField")->toPlainText();
    find<QCheckBox>("CheckBoxZeichenAnzeigen")->click(); // off, so Enter goes back
    QTest::keyClick(field("answerField"), Qt::Key_Return);
    ASSERT_EQ(window().currentTab(), 1);

    window().selectTab(2);
    play();
    EXPECT_EQ(decodedCapture(), trimmed(practice));
}

// The text stays covered until it has been heard: back on "Sta&rt" before playing, the learner
// sees the cover, not the practice.
TEST_F(ListeningPracticeTest, APracticeIsCoveredOnTheStartTabUntilItHasBeenHeard) {
    start();
    setGroups("etaoin", 2, 2);
    button("ButtonZeichenStart")->click();
    window().selectTab(1);
    EXPECT_TRUE(field("textCover")->isVisible());
    window().selectTab(2);
    play();
    window().selectTab(1);
    EXPECT_FALSE(field("textCover")->isVisible());
    EXPECT_TRUE(field("textField")->isVisible());
    // A text of the learner's own ends the cover of a practice not heard.
    button("ButtonZeichenStart")->click();
    window().selectTab(1);
    ASSERT_TRUE(field("textCover")->isVisible());
    window().parts().menu->Neu->trigger();
    window().selectTab(1);
    EXPECT_FALSE(field("textCover")->isVisible());
}

struct TextFieldCase {
    const char* text;
    const char* heard;
    const char* answer; // what the answer field receives
};

// Names the case in test listings by its text.
void PrintTo(const TextFieldCase& c, std::ostream* os) {
    *os << testing::PrintToString(std::string(c.text));
}

class TextFieldStart : public ListeningPracticeTest,
                       public testing::WithParamInterface<TextFieldCase> {};

TEST_P(TextFieldStart, PlaysTheTextField) {
    const TextFieldCase& c = GetParam();
    startCapturing();
    field("answerField")->setPlainText(QStringLiteral("old answer"));
    field("textField")->setPlainText(QString::fromLatin1(c.text));
    button("ButtonTextfeldStart")->click();
    EXPECT_EQ(window().currentTab(), 2);
    EXPECT_EQ(field("answerField")->toPlainText().toStdString(), c.answer);
    play();
    EXPECT_EQ(decodedCapture(), c.heard);
}

INSTANTIATE_TEST_SUITE_P(Texts, TextFieldStart,
                         testing::Values(TextFieldCase{"paris\nmorse code", "paris morse code", ""},
                                         // Too short to copy once: five times, and shown.
                                         TextFieldCase{"e", "e e e e e", "e"}));

// Tags send no sound of their own, so the word display would not match what is heard.
TEST_F(ListeningPracticeTest, ATaggedTextBlocksTheWordDisplay) {
    start();
    field("textField")->setPlainText(QStringLiteral("paris <x> test"));
    button("ButtonTextfeldStart")->click();
    EXPECT_EQ(window().currentTab(), 2);
    EXPECT_FALSE(find<QCheckBox>("CheckBoxZeichenAnzeigen")->isEnabled());
    EXPECT_EQ(find<QPlainTextEdit>("keyingTemplate")->toPlainText(), QStringLiteral("paris  test"));

    window().selectTab(1);
    field("textField")->setPlainText(QStringLiteral("paris test"));
    button("ButtonTextfeldStart")->click();
    EXPECT_TRUE(find<QCheckBox>("CheckBoxZeichenAnzeigen")->isEnabled());
}

// In Koch mode the groups come from the characters in training, led by the newest one.
TEST_F(ListeningPracticeTest, KochModeDrawsFromTheKochLevel) {
    dir.execute("UPDATE voreinstellungen SET KochMethode = 1, KochStufe = 2, KZPG = 3, "
                "KochString = 'fjsldkahgrueiwoqptzvncmxby6758493021/,=.?'");
    start();
    find<QLineEdit>("groupCountField")->setText(QStringLiteral("4"));
    button("ButtonZeichenStart")->click();
    const QStringList groups =
        field("textField")->toPlainText().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    ASSERT_EQ(groups.size(), 5);
    EXPECT_EQ(groups[0], QStringLiteral("jjjjj"));
    for (const QString& group : groups) {
        EXPECT_EQ(group.size(), 5);
        for (QChar c : group) {
            EXPECT_TRUE(c == QLatin1Char('f') || c == QLatin1Char('j')) << group.toStdString();
        }
    }
}

TEST_F(ListeningPracticeTest, TextFieldStartWithoutTextStaysOnThePracticeTab) {
    start();
    field("textField")->clear();
    button("ButtonTextfeldStart")->click();
    EXPECT_EQ(window().currentTab(), 1);
    ASSERT_EQ(dialogs.calls().size(), 1u);
    EXPECT_TRUE(dialogs.calls()[0].text.endsWith(QLatin1Char('!')));
    EXPECT_GT(dialogs.calls()[0].text.size(), 1);
    EXPECT_TRUE(field("textCover")->isHidden()) << "the grey cover";
    EXPECT_TRUE(button("ButtonTextfeldStart")->isEnabled());
    EXPECT_TRUE(button("ButtonZeichenStart")->isEnabled());
}

TEST_F(ListeningPracticeTest, LeavingThePlaybackTabEndsThePlayback) {
    start();
    setGroups("abcdefghijklmnopqrstuvwxyz", 5, 20);
    button("ButtonZeichenStart")->click();
    QPushButton* startButton = button("playButton");
    startButton->click();
    EXPECT_TRUE(settles([&] { return button("stopButton")->isEnabled(); }));
    EXPECT_FALSE(window().parts().menu->Verzoegerung->menuAction()->isEnabled());
    EXPECT_FALSE(window().parts().menu->HaerteDerTastung->menuAction()->isEnabled());
    window().selectTab(1);
    // Twenty groups of five take half a minute; the stop ends at the next gap.
    window().selectTab(2);
    EXPECT_TRUE(settles([&] { return startButton->isEnabled(); }));
    EXPECT_FALSE(button("stopButton")->isEnabled());
    EXPECT_TRUE(window().parts().menu->Verzoegerung->menuAction()->isEnabled());
    EXPECT_TRUE(window().parts().menu->HaerteDerTastung->menuAction()->isEnabled());
    EXPECT_EQ(window().parts().status->progressBar()->value(), 0);
}

TEST_F(ListeningPracticeTest, KeyboardMorseSwitchedOnWhileAPlaybackDrainsKeepsItsLocks) {
    start();
    setGroups("abcdefghijklmnopqrstuvwxyz", 5, 20);
    button("ButtonZeichenStart")->click();
    button("playButton")->click();
    EXPECT_TRUE(settles([&] { return button("stopButton")->isEnabled(); }));
    // Leaving the tab asks the playback to stop; it ends at its next gap, after the settings
    // tab's button has switched keyboard Morse on.
    window().selectTab(0);
    button("ButtonTastaturmorsen")->click();
    auto* keyboardMorse = find<QCheckBox>("CheckBoxTastaturmorsen");
    ASSERT_TRUE(keyboardMorse->isChecked());
    ASSERT_TRUE(settles([&] { return keyboardMorse->isEnabled(); })) << "the playback ended";
    QTest::qWait(50);
    for (const char* name :
         {"playButton", "wordForwardButton", "wordBackButton", "pauseButton", "stopButton"}) {
        EXPECT_FALSE(button(name)->isEnabled()) << name;
    }
    EXPECT_EQ(audioItems(), (std::array<bool, 3>{false, false, false}));
    EXPECT_FALSE(window().parts().menu->ExportTimingdatei->isEnabled());
    // Unticked, the tab is as on entry: the practice can be heard again.
    keyboardMorse->click();
    EXPECT_TRUE(button("playButton")->isEnabled());
}

TEST_F(ListeningPracticeTest, PauseHoldsAndLetsTheWordStepsWork) {
    start();
    setGroups("abcdefghijklmnopqrstuvwxyz", 5, 20);
    button("ButtonZeichenStart")->click();
    button("playButton")->click();
    QTest::qWait(300);
    button("pauseButton")->click();
    EXPECT_TRUE(settles([&] { return button("wordBackButton")->isEnabled(); }))
        << "held in a silence";
    EXPECT_TRUE(button("wordForwardButton")->isEnabled());
    EXPECT_FALSE(button("stopButton")->isEnabled()) << "stop waits for the resume";
    button("pauseButton")->click();
    EXPECT_TRUE(settles([&] { return button("stopButton")->isEnabled(); }));
    EXPECT_FALSE(button("wordBackButton")->isEnabled());
    EXPECT_FALSE(button("wordForwardButton")->isEnabled());
    button("stopButton")->click();
    EXPECT_TRUE(settles([&] { return button("playButton")->isEnabled(); }));
}

// "Gruppenabstand bei Zufallszeichen" lengthens the practice by its gap after every group.
TEST_F(ListeningPracticeTest, GroupGapLengthensThePractice) {
    start();
    setGroups("abc", 2, 3);
    window().parts().menu->GruppenabstandItems[12]->trigger(); // 10 s
    button("ButtonZeichenStart")->click();
    EXPECT_TRUE(window().parts().status->text(1).startsWith(QStringLiteral("0 Min 3")))
        << window().parts().status->text(1).toStdString();
    window().selectTab(1);
    window().parts().menu->GruppenabstandItems[0]->trigger();
    button("ButtonZeichenStart")->click();
    EXPECT_TRUE(window().parts().status->text(1).startsWith(QStringLiteral("0 Min ")));
    EXPECT_LT(window().parts().status->text(1).size(), QStringLiteral("0 Min 10 Sek").size());
}

TEST_F(ListeningPracticeTest, PracticeMenusAreStored) {
    start();
    MainMenu& m = *window().parts().menu;
    for (QAction* item : {m.Lang, m.GruppenabstandItems[3], m.WortabstandItems[5]}) {
        EXPECT_TRUE(item->isEnabled());
        item->trigger();
    }
    const Voreinstellungen v = window().currentSettings().voreinstellungen;
    EXPECT_EQ(v.VerzID, 3);
    EXPECT_EQ(v.WortabstandID, 3);
    EXPECT_EQ(v.KA, 5);
}

TEST_F(ListeningPracticeTest, GroupsForTheMorseExamSetTheCharacterSet) {
    start();
    window().parts().menu->FuenfergruppenMorsepruefung->trigger();
    EXPECT_EQ(window().currentTab(), 0);
    EXPECT_EQ(find<QLineEdit>("characterSetField")->text(),
              QStringLiteral(",,..?"
                             "?//abbcdefghhijklmnopqrsstuvwxyz012345566789"));
}

struct KeyCase {
    const char* fieldName;
    const char* before;
    const char* typed;
    const char* shown;     // after typing
    const char* confirmed; // after Enter or leaving the field
};

void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << c.fieldName << " '" << c.before << "' + '" << c.typed << "'";
}

class GroupFieldKeys : public ListeningPracticeTest, public testing::WithParamInterface<KeyCase> {};

TEST_P(GroupFieldKeys, TakeOnlyTheirCharacters) {
    const KeyCase& c = GetParam();
    start();
    activate();
    window().selectTab(QByteArray(c.fieldName) == "characterSetField" ? 0 : 1);
    auto* edit = find<QLineEdit>(c.fieldName);
    edit->setText(QString::fromUtf8(c.before));
    edit->setFocus();
    edit->end(false);
    QTest::keyClicks(edit, QString::fromUtf8(c.typed));
    EXPECT_EQ(edit->text().toStdString(), c.shown);
    edit->clearFocus();
    EXPECT_EQ(edit->text().toStdString(), c.confirmed);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, GroupFieldKeys,
    testing::Values(KeyCase{"characterSetField", "ab", "c#d_ ß", "abcd_ß", "abcdß"},
                    KeyCase{"characterSetField", "", "É!?", "É?", "É?"},
                    KeyCase{"groupCountField", "5", "x1", "51", "51"},
                    KeyCase{"groupCountField", "", "1", "1", "2"}, // below 2
                    KeyCase{"groupCountField", "", "", "", "2"},   // empty counts as 2
                    KeyCase{"groupCountField", "", "100", "100", "99"},
                    KeyCase{"groupRepeatField", "", "0429", "2", "2"}, // 1 to 3 only
                    KeyCase{"groupRepeatField", "", "", "", "1"},
                    KeyCase{"randomTextCountField", "2", "x5", "25", "25"},
                    KeyCase{"randomTextCountField", "", "0", "0", "1"}, // below 1
                    KeyCase{"randomTextCountField", "", "", "", "1"},
                    KeyCase{"randomTextCountField", "", "41", "41", "40"},
                    KeyCase{"wordRepeatField", "", "0429", "2", "2"}));

// A held key types one character; a held Backspace goes on deleting.
TEST_F(ListeningPracticeTest, AHeldKeyDoesNotRepeatInTheCharacterSet) {
    start();
    window().selectTab(0);
    auto* edit = find<QLineEdit>("characterSetField");
    edit->setText(QStringLiteral("abc"));
    edit->end(false);
    const auto hold = [edit](int key, const QString& text) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text, true);
        QApplication::sendEvent(edit, &event);
    };
    hold(Qt::Key_D, QStringLiteral("d"));
    EXPECT_EQ(edit->text(), QStringLiteral("abc"));
    hold(Qt::Key_Backspace, QStringLiteral("\b"));
    hold(Qt::Key_Backspace, QStringLiteral("\b"));
    EXPECT_EQ(edit->text(), QStringLiteral("a"));
}

TEST_F(ListeningPracticeTest, BackspaceEmptiesTheCountFields) {
    start();
    activate();
    for (const char* name :
         {"groupCountField", "groupRepeatField", "randomTextCountField", "wordRepeatField"}) {
        auto* edit = find<QLineEdit>(name);
        edit->setText(QStringLiteral("3"));
        edit->setFocus();
        edit->end(false);
        QTest::keyClick(edit, Qt::Key_Backspace);
        EXPECT_TRUE(edit->text().isEmpty()) << name;
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_EQ(edit->text(), QByteArray(name) == "groupCountField" ? "2" : "1") << name;
    }
}

TEST_F(ListeningPracticeTest, CharacterButtonsAppendTheirCharacters) {
    start();
    activate();
    window().selectTab(0);
    auto* edit = find<QLineEdit>("characterSetField");
    edit->setText(QStringLiteral("x"));
    button("digitsButton")->click();
    button("ButtonSonderzeichen")->click();
    EXPECT_EQ(edit->text(), QStringLiteral("x0123456789+-=,.:?/()'ß@"));
    EXPECT_TRUE(edit->hasFocus());
}

// The audio export items: only after a practice was prepared, only on the "Abspielen" and
// "Gebeübung" tabs, not while it plays, MP3 and Ogg only with their encoders.
TEST_F(ListeningPracticeTest, AudioExportItemsFollowThePracticeAndTheTab) {
    // An MP3 encoder in the program folder and none on the search path.
    const fs::path lame = dir.path() / "lame";
    std::ofstream(lame) << "#!/bin/sh\nexit 0\n";
    fs::permissions(lame, fs::perms::owner_all);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", "");
    start();
    qputenv("PATH", path);
    using Items = std::array<bool, 3>;
    const Items none{false, false, false};
    const Items available{true, true, false};

    for (int tab : {0, 1, 2, 3}) {
        window().selectTab(tab);
        EXPECT_EQ(audioItems(), none) << "before a practice, tab " << tab;
    }
    window().selectTab(1);
    setGroups("abc", 2, 2);
    button("ButtonZeichenStart")->click();
    EXPECT_EQ(audioItems(), available);
    button("playButton")->click();
    EXPECT_TRUE(settles([&] { return audioItems() == none; })) << "while it plays";
    EXPECT_TRUE(QTest::qWaitFor([&] { return button("playButton")->isEnabled(); }, 10000));
    EXPECT_EQ(audioItems(), available) << "after the end";
    const std::pair<int, Items> tabs[] = {{0, none}, {1, none}, {3, available}, {2, available}};
    for (const auto& [tab, items] : tabs) {
        window().selectTab(tab);
        EXPECT_EQ(audioItems(), items) << "tab " << tab;
    }
}

TEST_F(ListeningPracticeTest, WavExportWritesThePractice) {
    start();
    setGroups("abcdefghijklmnopqrstuvwxyz", 3, 2);
    button("ButtonZeichenStart")->click();
    const fs::path target = dir.path() / "wav/practice.wav";
    dialogs.fileAnswers.push_back(QString::fromStdString(target.string()));
    window().parts().menu->ExportWav->trigger();
    ASSERT_EQ(dialogs.calls().size(), 2u);
    EXPECT_EQ(dialogs.calls()[0].kind, ScriptedDialogs::Kind::SaveFile);
    EXPECT_TRUE(dialogs.calls()[0].text.endsWith(QStringLiteral(" (*.wav)|*.wav")));
    EXPECT_EQ(dialogs.calls()[1].kind, ScriptedDialogs::Kind::Information);
    EXPECT_EQ(dialogs.calls()[1].text,
              QStringLiteral("Die Audiodatei „practice.wav“ ist gespeichert."));
    const Sound sound = readSound(target);
    EXPECT_EQ(sound.rate, 44100);
    EXPECT_EQ(decode(sound), trimmed(field("textField")->toPlainText()));
    EXPECT_TRUE(window().parts().tabs->isEnabled());
    EXPECT_TRUE(window().parts().menu->ExportWav->isEnabled());
}

TEST_F(ListeningPracticeTest, Mp3ExportAsksForTagsThroughTheDialogs) {
    const fs::path lame = dir.path() / "lame";
    const fs::path arguments = dir.path() / "arguments.txt";
    std::ofstream(lame) << "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > '"
                        << arguments.string() << ".part'\nmv '" << arguments.string() << ".part' '"
                        << arguments.string() << "'\n";
    fs::permissions(lame, fs::perms::owner_all);
    start();
    setGroups("abc", 2, 2);
    button("ButtonZeichenStart")->click();
    dialogs.fileAnswers.push_back(QString::fromStdString((dir.path() / "mp3/p.mp3").string()));
    dialogs.onExec = [](QDialog& form) {
        form.findChild<QLineEdit*>(QStringLiteral("titleField"))
            ->setText(QStringLiteral("Gruppen"));
        return static_cast<int>(QDialog::Accepted);
    };
    window().parts().menu->ExportMp3->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return fs::exists(arguments); }, 5000));
    std::ifstream in(arguments);
    const std::string passed((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(passed.find("Gruppen"), std::string::npos) << passed;
    EXPECT_NE(passed.find("/.p.mp3."), std::string::npos) << "written beside the target" << passed;
    EXPECT_NE(passed.find("wav/Temp.wav"), std::string::npos) << passed;
}

// The window waits for its encoder without freezing, then says how it went, naming the file,
// and leaves no temporary file either way.
TEST_F(ListeningPracticeTest, Mp3ExportWaitsForTheEncoderAndTellsItsEnd) {
    const fs::path lame = dir.path() / "lame";
    const fs::path go = dir.path() / "go";
    // Writes its output once told to, or fails when its title says so.
    std::ofstream(lame) << "#!/bin/sh\nfor last; do :; done\ncase \"$*\" in *fail*) "
                           "echo 'Could not write the output' >&2; exit 1;; esac\n"
                           "while [ ! -e '"
                        << go.string() << "' ]; do sleep 0.05; done\nprintf encoded > \"$last\"\n";
    fs::permissions(lame, fs::perms::owner_all);
    start();
    setGroups("abc", 2, 2);
    button("ButtonZeichenStart")->click();
    QTest::qWait(100); // the prepared practice's own updates of the bar
    QProgressBar* progress = window().parts().status->progressBar();
    const fs::path target = dir.path() / "mp3/p.mp3";
    std::ofstream(target) << "old";
    const auto exportWithTitle = [&](const QString& title) {
        dialogs.clear();
        dialogs.fileAnswers.push_back(QString::fromStdString(target.string()));
        dialogs.onExec = [title](QDialog& form) {
            form.findChild<QLineEdit*>(QStringLiteral("titleField"))->setText(title);
            return static_cast<int>(QDialog::Accepted);
        };
        window().parts().menu->ExportMp3->trigger();
    };
    const auto hiddenFiles = [&] {
        int count = 0;
        for (const char* folder : {"mp3", "wav"}) {
            for (const auto& entry : fs::directory_iterator(dir.path() / folder)) {
                count += entry.path().filename().string().starts_with(".") ||
                         entry.path().filename() == "Temp.wav";
            }
        }
        return count;
    };

    exportWithTitle(QStringLiteral("Gruppen"));
    // The encoder runs: the window answers, the bar is busy, no second export starts.
    QTest::qWait(200);
    EXPECT_EQ(progress->maximum(), 0) << "busy";
    EXPECT_FALSE(window().parts().menu->ExportMp3->isEnabled());
    EXPECT_EQ(dialogs.calls().size(), 2u) << "nothing told yet";
    EXPECT_EQ(readBytes(target), "old");
    std::ofstream(go) << "";
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogs.calls().size() == 3; }, 10000));
    EXPECT_EQ(dialogs.calls()[2].kind, ScriptedDialogs::Kind::Information);
    EXPECT_EQ(dialogs.calls()[2].text, QStringLiteral("Die Audiodatei „p.mp3“ ist gespeichert."));
    EXPECT_EQ(readBytes(target), "encoded");
    EXPECT_EQ(hiddenFiles(), 0);
    EXPECT_GT(progress->maximum(), 0);
    EXPECT_TRUE(window().parts().menu->ExportMp3->isEnabled());

    exportWithTitle(QStringLiteral("fail"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogs.calls().size() == 3; }, 10000));
    EXPECT_EQ(
        dialogs.calls()[2].text,
        QStringLiteral("Der Encoder „%1“ konnte die Datei „%2“ nicht schreiben.\n"
                       "exit status 1: Could not write the output")
            .arg(QString::fromStdString(lame.string()), QString::fromStdString(target.string())));
    EXPECT_EQ(readBytes(target), "encoded");
    EXPECT_EQ(hiddenFiles(), 0);

    // Into a folder that is not there: told before anything is rendered, in words of the
    // interface language.
    dialogs.clear();
    const fs::path nowhere = dir.path() / "gone/p.mp3";
    dialogs.fileAnswers.push_back(QString::fromStdString(nowhere.string()));
    window().parts().menu->ExportMp3->trigger();
    ASSERT_EQ(dialogs.calls().size(), 2u);
    EXPECT_EQ(dialogs.calls()[1].text,
              QStringLiteral("Die Datei „%1“ konnte nicht geschrieben werden.\n"
                             "Der Ordner existiert nicht.")
                  .arg(QString::fromStdString(nowhere.string())));
    EXPECT_EQ(hiddenFiles(), 0);
}

} // namespace
} // namespace dittaro::test
