// SPDX-License-Identifier: GPL-3.0-or-later
// The answer side of the listening practice in the window: marking with its messages and
// error list, Enter and the held-key rule in the answer field, the "Ersetze" toggles, and
// the text files of the text field and the keying template.

#include "app/main_menu.h"
#include "app/status_bar.h"
#include "app/tab_entry.h"
#include "engine/widgets/playback_controls.h"
#include "keying/widgets/keying_controls.h"
#include "koch/widgets/koch_controls.h"
#include "material/widgets/error_list_window.h"
#include "material/widgets/practice_controls.h"
#include "material/widgets/text_file_menu.h"
#include "window_fixture.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <fstream>
#include <vector>

namespace dittaro::test {
namespace {

using Kind = ScriptedDialogs::Kind;

class AnswerPracticeTest : public WindowTest {
protected:
    // The base SetUp runs first. The default locale is then switched to German before start(), so
    // the window is built under the locale whose decimal comma the expected result lines use.
    void SetUp() override {
        WindowTest::SetUp();
        // The result line takes the decimal separator of the locale.
        previousLocale_ = QLocale();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        start();
        // The sources' groups, so their start buttons can take the focus.
        PracticeControls& p = practice();
        // A disabled group box disables its children, so the start buttons inside could not take
        // the focus that the marking tests check.
        for (QGroupBox* group :
             {p.GroupBoxZufallszeichen, p.GroupBoxZufallstexte, p.GroupBoxTextfeld}) {
            group->setEnabled(true);
        }
    }
    void TearDown() override {
        // The locale is restored only after the base TearDown, so the window is torn down under
        // the same locale it was built with.
        WindowTest::TearDown();
        QLocale::setDefault(previousLocale_);
    }

    PracticeControls& practice() { return *window().parts().practice; }
    ShellState& state() { return window().state(); }
    PracticeState& practiceState() { return window().practiceState(); }
    MainMenu& menu() { return *window().parts().menu; }

    // The messages shown since the last clear().
    std::vector<QString> messages() const {
        std::vector<QString> texts;
        // Only Information dialogs count as messages. File dialogs and other recorded kinds are
        // left out.
        for (const auto& call : dialogs.calls()) {
            if (call.kind == Kind::Information) {
                texts.push_back(call.text);
            }
        }
        return texts;
    }

    // "Fehler anzeigen" on the "Hörübung" tab for these texts.
    void mark(const char* reference, const char* answer) {
        // The practice tab is selected first. The button is force-enabled because the Enter
        // handling enables it only for answers of five or more characters. The recorded calls are
        // cleared just before the click, so messages() sees only this marking.
        window().selectTab(kPracticeTab);
        practice().textField->setPlainText(QString::fromUtf8(reference));
        practice().answerField->setPlainText(QString::fromUtf8(answer));
        practice().ButtonFehlerAnzeigen->setEnabled(true);
        dialogs.clear();
        practice().ButtonFehlerAnzeigen->click();
    }

    // Types into the answer field on the "Abspielen" tab.
    void press(int key, const QString& text = {}, bool autoRepeat = false,
               QWidget* field = nullptr) {
        // autoRepeat marks the event as coming from a held key. Without a field, the event goes to
        // the answer field.
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text, autoRepeat);
        QApplication::sendEvent(field ? field : practice().answerField, &event);
    }

    void writeFile(const std::filesystem::path& path, const std::string& bytes) {
        // The file is written in binary mode so that CR LF and single-byte characters reach the
        // file unchanged.
        std::ofstream(path, std::ios::binary) << bytes;
    }

private:
    QLocale previousLocale_;
};

// What the error list window showed while it was open.
struct ErrorList {
    // opened stays false unless the error list dialog is executed. currentRow and currentColumn
    // keep -1 until the grid is read.
    bool opened = false;
    QString caption;
    QString label;
    QString resultLine;
    std::vector<std::pair<QString, QString>> columns;
    int currentRow = -1;
    int currentColumn = -1;
    bool sizedToWords = false;
};

ErrorList recordErrorList(ScriptedDialogs& dialogs) {
    ErrorList shown;
    // The hook runs instead of the dialog's execution. It reads the caption, the labels and the
    // grid while the list is filled, then reports the dialog as accepted.
    dialogs.onExec = [&shown](QDialog& dialog) {
        auto& list = dynamic_cast<ErrorListWindow&>(dialog);
        shown.opened = true;
        shown.caption = list.windowTitle();
        shown.label = list.LabelFehler->text();
        shown.resultLine = list.LabelErgebnis->text();
        const QTableWidget& grid = *list.errorGrid;
        // The grid counts as sized to its words only with exactly two rows, the sent row above the
        // typed row, and only if every check below also holds.
        shown.sizedToWords = grid.rowCount() == 2;
        for (int column = 0; column < grid.columnCount(); ++column) {
            const QString sent = grid.item(0, column)->text();
            const QString typed = grid.item(1, column)->text();
            shown.columns.emplace_back(sent, typed);
            // The column width follows the longer word of its pair plus one. For "cd" / "cx" that
            // is 3 * width * 13 / 612 in integer arithmetic.
            const int longer = static_cast<int>(std::max(sent.size(), typed.size()));
            shown.sizedToWords = shown.sizedToWords &&
                                 grid.columnWidth(column) == (longer + 1) * list.width() * 13 / 612;
        }
        for (int row = 0; row < grid.rowCount(); ++row) {
            // Every row must have the same height, width * 4 / 102, again in integer arithmetic.
            shown.sizedToWords =
                shown.sizedToWords && grid.rowHeight(row) == list.width() * 4 / 102;
        }
        shown.currentRow = grid.currentRow();
        shown.currentColumn = grid.currentColumn();
        return static_cast<int>(QDialog::Accepted);
    };
    return shown;
}

struct MarkCase {
    const char* name;
    const char* reference;
    const char* answer;
    // The start button recorded as last pressed. It decides between text and group marking and
    // which start button gets the focus after marking.
    StartButton lastStart;
    bool kochMode;
    // Expected: the message shown (none when the error list opens), the wrong pairs and the
    // result line, and the fields afterwards.
    const char* message;
    std::vector<std::pair<const char*, const char*>> wrongWords;
    const char* resultLine;
    const char* referenceAfter;
    const char* answerAfter;
};

const char* const kNoErrors = ">>>  Keine Fehler  <<<";

// In "several wrong words", the reference has 4 + 4 + 4 = 12 characters. "zwei" against "zwo"
// costs 2 and "drei" against "dri" costs 1, so 3 / 12 = 25,0 %. Outside Koch mode, "kkkkk" against
// "kkk" is an ordinary wrong group of cost 2.
const MarkCase kMarkCases[] = {
    {"case of A-Z only",
     "Hallo Welt",
     "hallo WELT",
     StartButton::Textfeld,
     false,
     kNoErrors,
     {},
     "0 / 9 = 0,0 %",
     "hallo welt ",
     "hallo welt "},
    {"one wrong letter in three words",
     "ab cd ef",
     "ab cx ef",
     StartButton::Textfeld,
     false,
     nullptr,
     {{"cd", "cx"}},
     "1 / 6 = 16,7 %",
     "ab cd ef ",
     "ab cx ef "},
    {"line breaks are blanks",
     "ab\ncd\nef",
     "ab cd eg",
     StartButton::Textfeld,
     false,
     nullptr,
     {{"ef", "eg"}},
     "1 / 6 = 16,7 %",
     "ab cd ef ",
     "ab cd eg "},
    {"several wrong words in text order",
     "eins zwei drei",
     "eins zwo dri",
     StartButton::Textfeld,
     false,
     nullptr,
     {{"zwei", "zwo"}, {"drei", "dri"}},
     "3 / 12 = 25,0 %",
     "eins zwei drei ",
     "eins zwo dri "},
    {"sz rule for a text",
     "Straße",
     "strasse",
     StartButton::Textfeld,
     false,
     kNoErrors,
     {},
     "0 / 7 = 0,0 %",
     "strasse ",
     "strasse "},
    {"no sz rule for groups",
     "straße",
     "strasse",
     StartButton::Zeichen,
     false,
     nullptr,
     {{"straße", "strasse"}},
     "2 / 6 = 33,3 %",
     "straße ",
     "strasse "},
    {"Koch intro group copied",
     "kkkkk abc",
     "kkk abc",
     StartButton::Zeichen,
     true,
     kNoErrors,
     {},
     "0 / 8 = 0,0 %",
     "kkkkk abc ",
     "kkk abc "},
    {"Koch intro group not copied",
     "kkkkk mkkk abc",
     "mkkk abd",
     StartButton::Zeichen,
     true,
     nullptr,
     {{"abc", "abd"}},
     "1 / 12 = 8,3 %",
     "kkkkk mkkk abc ",
     "mkkk abd "},
    {"no Koch intro outside Koch mode",
     "kkkkk abc",
     "kkk abc",
     StartButton::Zeichen,
     false,
     nullptr,
     {{"kkkkk", "kkk"}},
     "2 / 8 = 25,0 %",
     "kkkkk abc ",
     "kkk abc "},
    // Nothing to copy: no division by zero, nothing wrong.
    {"reference without characters",
     "<kommentar> [x]",
     "",
     StartButton::Textfeld,
     false,
     kNoErrors,
     {},
     "0 / 0 = 0,0 %",
     "  ",
     " "},
};

TEST_F(AnswerPracticeTest, MarksTheAnswerAgainstTheTextField) {
    // Each case sets lastStart and the Koch flag before marking, and installs a fresh recorder, so
    // no case sees the previous case's dialog.
    for (const MarkCase& c : kMarkCases) {
        SCOPED_TRACE(c.name);
        practiceState().lastStart = c.lastStart;
        state().settings.voreinstellungen.KochMethode = c.kochMode;
        const ErrorList shown = recordErrorList(dialogs);
        mark(c.reference, c.answer);

        // A non-null message means marking ended with that one message and no error list.
        // Otherwise the list opens with no message.
        if (c.message) {
            EXPECT_EQ(messages(), std::vector<QString>{QString::fromUtf8(c.message)});
            EXPECT_FALSE(shown.opened);
        } else {
            EXPECT_TRUE(messages().empty());
            ASSERT_TRUE(shown.opened);
            EXPECT_EQ(shown.caption, "Fehlerliste");
            EXPECT_EQ(shown.label, "Fehler");
            std::vector<std::pair<QString, QString>> expected;
            for (const auto& [sent, typed] : c.wrongWords) {
                expected.emplace_back(QString::fromUtf8(sent), QString::fromUtf8(typed));
            }
            EXPECT_EQ(shown.columns, expected);
            EXPECT_TRUE(shown.sizedToWords);
            // The current grid cell is on the typed row of the first wrong pair.
            EXPECT_EQ(shown.currentRow, 1);
            EXPECT_EQ(shown.currentColumn, 0);
        }
        // This is the window's own result label, which is separate from the label in the error
        // list. It must hold the result line in both branches.
        EXPECT_EQ(find<QLabel>("LabelErgebnis")->text(), QString::fromUtf8(c.resultLine));
        EXPECT_EQ(practice().textField->toPlainText(), QString::fromUtf8(c.referenceAfter));
        EXPECT_EQ(practice().answerField->toPlainText(), QString::fromUtf8(c.answerAfter));
        // After marking, the focus goes back to the start button of the source: ButtonZeichenStart
        // for groups and ButtonTextfeldStart for the text field, in these cases.
        EXPECT_EQ(window().focusWidget(), c.lastStart == StartButton::Zeichen
                                              ? practice().ButtonZeichenStart
                                              : practice().ButtonTextfeldStart);
    }
}

TEST_F(AnswerPracticeTest, DifferentWordCountsAreNotMarked) {
    practiceState().lastStart = StartButton::Textfeld;
    const ErrorList shown = recordErrorList(dialogs);
    // Two words against one word typed together makes the word counts differ.
    mark("Guten Morgen", "gutenmorgen");
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_TRUE(messages()[0].startsWith("Text und Mitschrift haben nicht gleich viele"))
        << messages()[0].toStdString();
    EXPECT_FALSE(shown.opened);
    // Left as typed, so the missing words can be filled in.
    EXPECT_EQ(practice().textField->toPlainText(), "Guten Morgen");
    EXPECT_EQ(practice().answerField->toPlainText(), "gutenmorgen");
}

TEST_F(AnswerPracticeTest, AnEmptyTextFieldMarksNothing) {
    // With an empty text field, marking neither shows a message nor opens the list, and the answer
    // is not normalized.
    mark("", "etwas");
    EXPECT_TRUE(dialogs.calls().empty());
    EXPECT_EQ(practice().answerField->toPlainText(), "etwas");
}

TEST_F(AnswerPracticeTest, TextsAndSeparatorFollowLanguageAndLocale) {
    // Language index 2 gives the English texts. The locale is switched after start(), so the
    // separator is read when the result line is built and not when the window is built.
    window().chooseLanguage(2);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    practiceState().lastStart = StartButton::Textfeld;
    const ErrorList shown = recordErrorList(dialogs);
    mark("ab cd ef", "ab cx ef");
    EXPECT_EQ(shown.caption, "Error list");
    EXPECT_EQ(shown.label, "Errors");
    EXPECT_EQ(shown.resultLine, "1 / 6 = 16.7 %");
    // An answer differing only in case gives the no-errors message in the chosen language.
    mark("ab", "AB");
    EXPECT_EQ(messages(), std::vector<QString>{">>>  No errors  <<<"});
}

TEST_F(AnswerPracticeTest, EnterInTheGridOrOkClosesTheErrorList) {
    auto& list = *find<ErrorListWindow>("errorListWindow");
    for (const bool byEnter : {true, false}) {
        // The result is reset to Rejected before each path, so reading Accepted afterwards proves
        // that Enter or OK set it.
        list.setResult(QDialog::Rejected);
        if (byEnter) {
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
            // Enter is sent straight to the grid, so the grid's own key handling must close the
            // list.
            QApplication::sendEvent(list.errorGrid, &enter);
        } else {
            list.ButtonOK->click();
        }
        EXPECT_EQ(list.result(), QDialog::Accepted) << (byEnter ? "Enter" : "OK");
    }
}

TEST_F(AnswerPracticeTest, ReplaceTogglesChangeTheMarking) {
    struct Toggle {
        const char* action;
        const char* reference;
        const char* answer;
    };
    const Toggle toggles[] = {
        {"Umlaute", "Müller", "mueller"},
        {"Akzente", "Café", "cafe"},
        {"SZ", "Straße", "strasse"},
    };
    // Text marking is chosen so that the toggles apply at all, since groups skip them.
    practiceState().lastStart = StartButton::Textfeld;
    // Each toggle stays off after its iteration, so later pairs are marked with the earlier
    // toggles already off. None of the later pairs needs an earlier toggle.
    for (const Toggle& t : toggles) {
        SCOPED_TRACE(t.action);
        EXPECT_TRUE(action(t.action)->isChecked());
        recordErrorList(dialogs);
        mark(t.reference, t.answer);
        EXPECT_EQ(messages(), std::vector<QString>{kNoErrors});

        // Off: the letters must be typed as sent.
        window().selectTab(kSettingsTab);
        // The toggles are triggered from the settings tab. Switching one off turns its pair into
        // exactly one wrong column.
        action(t.action)->trigger();
        EXPECT_FALSE(action(t.action)->isChecked());
        const ErrorList shown = recordErrorList(dialogs);
        mark(t.reference, t.answer);
        EXPECT_TRUE(shown.opened);
        EXPECT_EQ(shown.columns.size(), 1u);
    }
}

struct EnterCase {
    const char* name;
    const char* answer;
    // True lets the play button be enabled, which is the state in which Enter acts on the answer
    // instead of typing a blank.
    bool playbackIdle;
    bool exam;
    bool wordDisplay;
    StartButton lastStart;
    // Expected.
    int tab;
    const char* answerAfter; // unchecked when a new exercise begins
    const char* focus;       // object name
    StartButton lastStartAfter;
    // Counted over all three start buttons of the practice tab.
    int restarts; // presses of the last start button
};

// The rows read in this order. While playback runs, Enter types a blank, and in an exam it types a
// line break. With word display on, groups and random texts restart from the play button, but the
// text field is not restarted. Otherwise the window goes to the practice tab: six characters focus
// the marking button, five characters enable it but focus the start button and clear lastStart,
// and three characters are dropped.
const EnterCase kEnterCases[] = {
    {"playback running: a blank", "abc", false, false, false, StartButton::Zeichen, kPlaybackTab,
     "abc ", nullptr, StartButton::Zeichen, 0},
    {"exam: a line break", "abc", true, true, false, StartButton::Pruefung, kPlaybackTab, "abc\n",
     nullptr, StartButton::Pruefung, 0},
    {"word display: the next groups", "abcdef", true, false, true, StartButton::Zeichen,
     kPlaybackTab, nullptr, "playButton", StartButton::Zeichen, 1},
    {"word display: the next random texts", "abcdef", true, false, true, StartButton::Zufallstexte,
     kPlaybackTab, nullptr, "playButton", StartButton::Zufallstexte, 1},
    {"word display: the text field is not repeated", "abcdef", true, false, true,
     StartButton::Textfeld, kPlaybackTab, "abcdef", "playButton", StartButton::Textfeld, 0},
    {"answer to mark", "abcdef", true, false, false, StartButton::Zeichen, kPracticeTab, "abcdef",
     "ButtonFehlerAnzeigen", StartButton::Zeichen, 0},
    {"answer of five characters", "abcde", true, false, false, StartButton::Zeichen, kPracticeTab,
     "abcde", "ButtonZeichenStart", StartButton::None, 0},
    {"short answer is dropped", "abc", true, false, false, StartButton::Zufallstexte, kPracticeTab,
     "", "ButtonZufallstexteStart", StartButton::None, 0},
};

TEST_F(AnswerPracticeTest, EnterInTheAnswerFieldOnThePlaybackTab) {
    PracticeControls& p = practice();
    int restarts = 0;
    // One counter is shared by all three start buttons and is reset for each case, so it counts
    // only that case's restarts.
    for (QPushButton* button :
         {p.ButtonZeichenStart, p.ButtonZufallstexteStart, p.ButtonTextfeldStart}) {
        QObject::connect(button, &QPushButton::clicked, [&restarts] { ++restarts; });
    }
    for (const EnterCase& c : kEnterCases) {
        SCOPED_TRACE(c.name);
        restarts = 0;
        window().selectTab(kPracticeTab);
        // The random-text start button must be enabled, or the row that expects focus on it could
        // not get it.
        p.GroupBoxZufallstexte->setEnabled(true);
        p.ButtonZufallstexteStart->setEnabled(true);
        p.CheckBoxZeichenAnzeigen->setChecked(c.wordDisplay);
        practiceState().lastStart = c.lastStart;
        window().selectTab(kPlaybackTab);
        if (c.exam) {
            practiceState().exam.prepare();
        } else {
            practiceState().exam.cancel();
        }
        window().parts().playback->playButton->setEnabled(c.playbackIdle);
        p.answerField->setPlainText(QString::fromUtf8(c.answer));
        // The cursor is moved to the end so that a typed blank or line break is appended after the
        // answer.
        p.answerField->moveCursor(QTextCursor::End);
        p.answerField->setFocus();

        press(Qt::Key_Return, QStringLiteral("\r"));

        EXPECT_EQ(window().currentTab(), c.tab);
        if (c.answerAfter) {
            EXPECT_EQ(p.answerField->toPlainText(), QString::fromUtf8(c.answerAfter));
        }
        if (c.focus) {
            const QWidget* focus = window().focusWidget();
            EXPECT_EQ(focus ? focus->objectName() : QString(), c.focus);
        }
        EXPECT_EQ(practiceState().lastStart, c.lastStartAfter);
        EXPECT_EQ(restarts, c.restarts);
        // On the practice tab the marking button is enabled only for answers of five or more
        // characters.
        if (c.tab == kPracticeTab) {
            EXPECT_EQ(p.ButtonFehlerAnzeigen->isEnabled(), std::string(c.answer).size() >= 5);
        }
    }
}

TEST_F(AnswerPracticeTest, KochKeysStepTheLevelAndActAsEnter) {
    PracticeControls& p = practice();
    int raised = 0;
    int lowered = 0;
    QObject::connect(p.practiceKochRaiseButton, &QPushButton::clicked, [&raised] { ++raised; });
    QObject::connect(p.practiceKochLowerButton, &QPushButton::clicked, [&lowered] { ++lowered; });
    // Each press begins from the same state: groups as the last start, word display off, playback
    // idle and "abcdef" in the answer field.
    const auto typeOnPlaybackTab = [&](const QString& key) {
        practiceState().lastStart = StartButton::Zeichen;
        p.CheckBoxZeichenAnzeigen->setChecked(false);
        window().selectTab(kPlaybackTab);
        window().parts().playback->playButton->setEnabled(true);
        p.answerField->setPlainText(QStringLiteral("abcdef"));
        p.answerField->moveCursor(QTextCursor::End);
        press(key == ">" ? Qt::Key_Greater : Qt::Key_Less, key);
    };

    // Koch mode on an order of three characters at level 2: only ">" is enabled.
    state().settings.voreinstellungen.KochString = "fjs";
    state().settings.voreinstellungen.KochStufe = 2;
    window().selectTab(kSettingsTab);
    // Koch mode is switched on through its settings check box, which also sets KochMethode.
    clickBox(window().parts().koch->CheckBoxKochMethode);
    ASSERT_TRUE(state().settings.voreinstellungen.KochMethode);
    typeOnPlaybackTab(">");
    EXPECT_EQ(raised, 1);
    // With Koch mode on, ">" clicks the raise button and acts as Enter. The window moves to the
    // practice tab and the answer is not extended.
    EXPECT_EQ(window().currentTab(), kPracticeTab);
    EXPECT_EQ(p.answerField->toPlainText(), "abcdef");
    typeOnPlaybackTab(">"); // the order's end: ">" is disabled and does nothing
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(window().currentTab(), kPracticeTab);
    typeOnPlaybackTab("<");
    EXPECT_EQ(lowered, 1);
    // The lower button is clicked once, yet the stored KochStufe still reads 2 after the raise and
    // the lower.
    EXPECT_EQ(state().settings.voreinstellungen.KochStufe, 2);

    // Outside Koch mode they are characters like any other.
    state().settings.voreinstellungen.KochMethode = false;
    typeOnPlaybackTab(">");
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(window().currentTab(), kPlaybackTab);
    // Outside Koch mode, ">" is appended to the answer and the tab does not change.
    EXPECT_EQ(p.answerField->toPlainText(), "abcdef>");
}

TEST_F(AnswerPracticeTest, AHeldKeyTypesOneCharacter) {
    window().selectTab(kPracticeTab);
    // The same held-key rule must hold in the text field and in the answer field.
    for (QPlainTextEdit* field : {practice().textField, practice().answerField}) {
        SCOPED_TRACE(field->objectName().toStdString());
        field->setEnabled(true);
        field->clear();
        press(Qt::Key_A, "a", false, field);
        // Auto-repeated presses of a character key are ignored, so the held "a" adds one character
        // only.
        press(Qt::Key_A, "a", true, field);
        press(Qt::Key_A, "a", true, field);
        press(Qt::Key_B, "b", false, field);
        EXPECT_EQ(field->toPlainText(), "ab");
        // Erasing may go on while the key is held.
        press(Qt::Key_Backspace, "\b", false, field);
        // The auto-repeated Backspace is not ignored, so both characters are erased.
        press(Qt::Key_Backspace, "\b", true, field);
        EXPECT_EQ(field->toPlainText(), "");
    }
}

class TextFileTest : public AnswerPracticeTest {
protected:
    // The texte folder inside the test's temporary directory.
    std::filesystem::path texte() { return dir.path() / "texte"; }
    QString inTexte(const char* name) { return QString::fromStdString((texte() / name).string()); }
    // Section 3 of the status bar holds the current file's name.
    QString statusFileName() { return window().parts().status->text(3); }
};

// "Grüße" and a second line, as the file holds them.
const std::string kFileBytes = "Gr\xFC\xDF"
                               "e\r\nZeile 2\r\n";
// The field shows the decoded text with plain line feeds, while the file holds single-byte
// characters with CR LF.
const QString kFieldText = QStringLiteral("Grüße\nZeile 2\n");

TEST_F(TextFileTest, OpenAndSaveKeepWindows1252AndCrLf) {
    writeFile(texte() / "gruss.txt", kFileBytes);
    window().selectTab(kSettingsTab);
    dialogs.fileAnswers = {inTexte("gruss.txt")};
    action("Oeffnen")->trigger();

    // From the settings tab it goes to the text field first.
    EXPECT_EQ(window().currentTab(), kPracticeTab);
    ASSERT_EQ(dialogs.calls().size(), 1u);
    EXPECT_EQ(dialogs.calls()[0].kind, Kind::OpenFile);
    EXPECT_EQ(dialogs.calls()[0].text, "Textdatei (*.txt)|*.txt");
    EXPECT_EQ(practice().textField->toPlainText(), kFieldText);
    EXPECT_EQ(statusFileName(), "gruss.txt");
    EXPECT_EQ(window().focusWidget(), practice().ButtonTextfeldStart);

    // "Speichern" writes back to the same file without asking.
    practice().textField->appendPlainText(QStringLiteral("Ä"));
    dialogs.clear();
    action("Speichern")->trigger();
    EXPECT_TRUE(dialogs.calls().empty());
    // The appended line is written back in the file's encoding, with CR LF between the lines and
    // no line ending after the last one.
    EXPECT_EQ(dir.bytes("texte/gruss.txt"), "Gr\xFC\xDF"
                                            "e\r\nZeile 2\r\n\r\n\xC4");

    // "Speichern als" asks, writes and makes the new file the current one.
    dialogs.fileAnswers = {inTexte("kopie.txt")};
    action("SpeichernAls")->trigger();
    ASSERT_EQ(dialogs.calls().size(), 1u);
    EXPECT_EQ(dialogs.calls()[0].kind, Kind::SaveFile);
    EXPECT_EQ(dir.bytes("texte/kopie.txt"), dir.bytes("texte/gruss.txt"));
    EXPECT_EQ(statusFileName(), "kopie.txt");
    // "Speichern als" replaces the current file, so a later "Speichern" writes to the copy.
    EXPECT_EQ(window().parts().textFiles->currentFile(), texte() / "kopie.txt");

    // Reading the written file gives the field back.
    dialogs.fileAnswers = {inTexte("kopie.txt")};
    practice().textField->clear();
    action("Oeffnen")->trigger();
    // Reading the copy gives back the field with the appended line, which shows that writing and
    // reading undo each other.
    EXPECT_EQ(practice().textField->toPlainText(), kFieldText + QStringLiteral("\nÄ"));
}

TEST_F(TextFileTest, NewForgetsTheFileAndEmptyFieldsAreNotWritten) {
    writeFile(texte() / "alt.txt", kFileBytes);
    window().selectTab(kPracticeTab);
    dialogs.fileAnswers = {inTexte("alt.txt")};
    action("Oeffnen")->trigger();

    action("Neu")->trigger();
    // "Neu" forgets the current file and clears its name in the status bar.
    EXPECT_TRUE(window().parts().textFiles->currentFile().empty());
    EXPECT_EQ(statusFileName(), "");
    // Without a file "Speichern" asks; the empty field is written nowhere.
    dialogs.clear();
    dialogs.fileAnswers = {inTexte("leer.txt")};
    action("Speichern")->trigger();
    ASSERT_EQ(dialogs.calls().size(), 1u);
    EXPECT_EQ(dialogs.calls()[0].kind, Kind::SaveFile);
    // The save dialog is answered, yet no file is created for an empty field, and the earlier file
    // stays as it was.
    EXPECT_FALSE(std::filesystem::exists(texte() / "leer.txt"));
    EXPECT_EQ(dir.bytes("texte/alt.txt"), kFileBytes);
}

TEST_F(TextFileTest, TheKeyingTabUsesTheKeyingTemplate) {
    writeFile(texte() / "vorlage.txt", kFileBytes);
    window().selectTab(kKeyingTab);
    dialogs.fileAnswers = {inTexte("vorlage.txt")};
    action("Oeffnen")->trigger();
    // On the keying tab the file goes into the keying template, the tab does not change and the
    // text field stays empty.
    EXPECT_EQ(window().currentTab(), kKeyingTab);
    EXPECT_EQ(window().parts().keying->keyingTemplate->toPlainText(), kFieldText);
    EXPECT_EQ(practice().textField->toPlainText(), "");

    window().parts().keying->keyingTemplate->setPlainText(QStringLiteral("cq cq"));
    action("Speichern")->trigger();
    // "Speichern" writes the template to the file it was opened from, without a line ending being
    // added.
    EXPECT_EQ(dir.bytes("texte/vorlage.txt"), "cq cq");
}

TEST_F(TextFileTest, ImportFillsTheTextFieldAndStartsIt) {
    writeFile(texte() / "import.txt", kFileBytes);
    PracticeControls& p = practice();
    // What "Textfeld Start" finds when the import presses it.
    std::vector<std::pair<bool, QString>> starts;
    // The flag and the field are read when the import clicks "Textfeld Start", so the recorded
    // pair shows the state at that moment.
    QObject::connect(p.ButtonTextfeldStart, &QPushButton::clicked, [&] {
        starts.emplace_back(window().parts().textFiles->importingOnKeyingTab(),
                            p.textField->toPlainText());
    });
    for (const int tab : {kPracticeTab, kKeyingTab}) {
        window().selectTab(tab);
        p.textField->clear();
        window().parts().keying->decoderText->setPlainText(QStringLiteral("decodiert"));
        dialogs.fileAnswers = {inTexte("import.txt")};
        action("ImportTextdatei")->trigger();
        // Each import empties the decoder text, whichever tab it starts from.
        EXPECT_EQ(window().parts().keying->decoderText->toPlainText(), "");
    }
    EXPECT_EQ(starts,
              (std::vector<std::pair<bool, QString>>{{false, kFieldText}, {true, kFieldText}}));
    // The keying-tab flag is set only during the import and is cleared afterwards.
    EXPECT_FALSE(window().parts().textFiles->importingOnKeyingTab());
    // An import is not the file "Speichern" writes to.
    EXPECT_TRUE(window().parts().textFiles->currentFile().empty());

    // An empty file starts nothing; its name stays in the status bar.
    window().selectTab(kPracticeTab);
    writeFile(texte() / "leer.txt", "");
    dialogs.fileAnswers = {inTexte("leer.txt")};
    action("ImportTextdatei")->trigger();
    // An empty file triggers no start, so the count stays at the two starts from before.
    EXPECT_EQ(starts.size(), 2u);
    EXPECT_EQ(statusFileName(), "leer.txt");
}

TEST_F(TextFileTest, AFileThatCannotBeReadIsReported) {
    window().selectTab(kPracticeTab);
    practice().textField->setPlainText(QStringLiteral("bleibt"));
    dialogs.fileAnswers = {inTexte("fehlt.txt")};
    // A file that does not exist gives one message naming it. The text field keeps its text and no
    // current file is set.
    action("Oeffnen")->trigger();
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_TRUE(messages()[0].contains("fehlt.txt"));
    EXPECT_EQ(practice().textField->toPlainText(), "bleibt");
    EXPECT_TRUE(window().parts().textFiles->currentFile().empty());
}

TEST_F(TextFileTest, TheFilterFollowsTheLanguage) {
    window().chooseLanguage(3);
    window().selectTab(kPracticeTab);
    // The filter handed to the open dialog follows the chosen language (index 3).
    action("Oeffnen")->trigger();
    ASSERT_EQ(dialogs.calls().size(), 1u);
    EXPECT_EQ(dialogs.calls()[0].text, "Fichier texte (*.txt)|*.txt");
}

} // namespace
} // namespace dittaro::test
