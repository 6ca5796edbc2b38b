// SPDX-License-Identifier: GPL-3.0-or-later
// The random-text library in the real window: a text file imported through the menu and the
// scripted dialogs is practised with "Zufallstexte Start"; export and deletion ask first;
// refused imports change nothing; a large import leaves the window running.

#include "app/main_menu.h"
#include "app/status_bar.h"
#include "window_fixture.h"

#include <QComboBox>
#include <QGroupBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <fstream>
#include <memory>

namespace dittaro::test {
namespace {

namespace fs = std::filesystem;

// Fixture for the random-text tests on the full window. dir is the program directory the window
// reads, and dialogs scripts and records every dialog the window opens.
class RandomTextWindowTest : public WindowTest {
protected:
    // Writes TabIndex 1 into the data database before any test calls start(), so the window loads
    // it as its start tab. Tab 1 holds the random-text group, as selectTab(1) below relies on.
    void SetUp() override {
        WindowTest::SetUp();
        dir.execute("UPDATE voreinstellungen SET TabIndex = 1");
    }

    // Looked up again on each call, so it keeps working after finish() and start() build a new
    // window.
    QComboBox* list() { return find<QComboBox>("randomTextTableBox"); }
    // Table names in the order the combo box shows them, which the tests compare against an
    // alphabetical list.
    QStringList tables() {
        QStringList names;
        for (int i = 0; i < list()->count(); ++i) {
            names << list()->itemText(i);
        }
        return names;
    }

    // Writes the bytes unchanged in binary mode into the program's texte folder. The temporary
    // stream is flushed and closed at the end of the statement, before any import reads the file.
    fs::path writeText(const std::string& name, const std::string& bytes) {
        const fs::path file = dir.path() / "texte" / name;
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
    }

    // Imports the file through the menu; the input box gets `name`, or keeps the proposed
    // one. Returns the name proposed.
    QString import(const fs::path& file, const std::optional<QString>& name = std::nullopt) {
        // Shared so the callback kept in dialogs.onExec can write the proposed name and this
        // function can still read it after the dialog ran.
        auto proposed = std::make_shared<QString>();
        // Queued answer for the open-file dialog the import shows first.
        dialogs.fileAnswers.push_back(QString::fromStdString(file.string()));
        dialogs.onExec = [proposed, name](QDialog& dialog) {
            auto* box = qobject_cast<QInputDialog*>(&dialog);
            EXPECT_NE(box, nullptr);
            *proposed = box->textValue();
            // Without a name the proposed text stays in the box. An empty QString is still a name,
            // and it replaces the proposal with nothing.
            if (name) {
                box->setTextValue(*name);
            }
            return int(QDialog::Accepted);
        };
        // The import disables the central widget while it runs, so waiting for it to be enabled
        // again (up to 60 s) waits for the import to end.
        action("ImportZufallstextdatei")->trigger();
        EXPECT_TRUE(
            QTest::qWaitFor([this] { return window().centralWidget()->isEnabled(); }, 60000))
            << "the import did not end";
        return *proposed;
    }

    // Keeps the recorded calls of one kind in the order they happened, so index 0 is the earliest.
    std::vector<ScriptedDialogs::Call> callsOf(ScriptedDialogs::Kind kind) {
        std::vector<ScriptedDialogs::Call> found;
        for (const auto& call : dialogs.calls()) {
            if (call.kind == kind) {
                found.push_back(call);
            }
        }
        return found;
    }
};

TEST_F(RandomTextWindowTest, AnImportedFileIsPractisedWithZufallstexteStart) {
    start();
    // The name holds an apostrophe, a blank and parentheses. The content has CRLF line ends, a
    // line that differs from the first only in case, and a trailing empty line.
    const fs::path file = writeText("it's (new).txt", "Hallo Welt\r\nGr\xC3\xBC\xC3\x9F"
                                                      "e aus K\xC3\xB6ln\r\nhallo welt\r\n\r\n");
    // The proposal is the file name without its extension, with the blank turned into an
    // underscore: "it's (new).txt" gives "it's_(new)".
    EXPECT_EQ(import(file), QStringLiteral("it's_(new)"));
    const auto boxes = callsOf(ScriptedDialogs::Kind::Exec);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, QStringLiteral("Zufallstexte importieren"));
    EXPECT_EQ(callsOf(ScriptedDialogs::Kind::OpenFile).at(0).text,
              QStringLiteral("Textdatei (*.txt)|*.txt|Alle Dateien (*.*)|*.*"));
    EXPECT_TRUE(callsOf(ScriptedDialogs::Kind::Information).empty());

    // Sorted by name; the first entry is selected after the import.
    EXPECT_EQ(tables(), (QStringList{"Deutsche_Woerter", "Englische_Woerter",
                                     "Q_Gruppen_und_Abkuerzungen", "Rufzeichen", "it's_(new)"}));
    // The newly imported table sits at index 4, yet the selection goes back to index 0.
    EXPECT_EQ(list()->currentIndex(), 0);
    list()->setCurrentIndex(4);
    find<QLineEdit>("randomTextCountField")->setText(QStringLiteral("2"));
    find<QLineEdit>("wordRepeatField")->setText(QStringLiteral("2"));
    find<QPushButton>("ButtonZufallstexteStart")->click();

    // Tab 2 is where the drawn practice text appears.
    EXPECT_EQ(window().currentTab(), 2);
    EXPECT_TRUE(find<QPushButton>("playButton")->isEnabled());
    EXPECT_FALSE(window().parts().status->text(1).isEmpty()) << "the duration";
    // Three distinct lines, two of them with text, drawn twice with repetition; every word
    // sent twice in a row.
    const QString practice = find<QPlainTextEdit>("textField")->toPlainText();
    const QString hallo = QStringLiteral("hallo hallo welt welt ");
    const QString koeln = QString::fromUtf8("grüße grüße aus aus köln köln ");
    QString rest = practice;
    // Each pass strips one whole expected line from the front. For example, "hallo hallo welt welt
    // grüße grüße aus aus köln köln " empties after two passes. Any other text stops the loop and
    // leaves rest non-empty.
    while (!rest.isEmpty() && (rest.startsWith(hallo) || rest.startsWith(koeln))) {
        rest.remove(0, rest.startsWith(hallo) ? hallo.size() : koeln.size());
    }
    EXPECT_TRUE(rest.isEmpty()) << practice.toStdString();
    EXPECT_EQ(find<QPlainTextEdit>("keyingTemplate")->toPlainText(), practice);
}

// With the word display shown, Enter in the answer field draws the next lines at once,
// without repeating a line while the table has unused ones.
TEST_F(RandomTextWindowTest, EnterInTheAnswerFieldDrawsAgain) {
    // Shows the word display, which this test needs for Enter in the answer field to draw again.
    dir.execute("UPDATE voreinstellungen SET ZeichenAnzeigen = 1");
    start();
    import(writeText("five.txt", "alpha\nbravo\ncharlie\ndelta\necho\n"));
    list()->setCurrentIndex(list()->findText(QStringLiteral("five")));
    find<QPushButton>("ButtonZufallstexteStart")->click();
    ASSERT_EQ(window().currentTab(), 2);
    // The first draw, followed by three more, one per Enter press. With five lines in the table,
    // four draws should all differ, so removeDuplicates must leave four.
    QStringList drawn{find<QPlainTextEdit>("textField")->toPlainText().trimmed()};
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(find<QPlainTextEdit>("answerField"), Qt::Key_Return);
        EXPECT_EQ(window().currentTab(), 2);
        drawn << find<QPlainTextEdit>("textField")->toPlainText().trimmed();
    }
    drawn.removeDuplicates();
    EXPECT_EQ(drawn.size(), 4) << drawn.join(QLatin1Char(',')).toStdString();
}

TEST_F(RandomTextWindowTest, ExportAndDeletionAskFirst) {
    start();
    ASSERT_EQ(list()->currentText(), QStringLiteral("Deutsche_Woerter"));
    list()->setCurrentIndex(list()->findText(QStringLiteral("Q_Gruppen_und_Abkuerzungen")));

    const fs::path out = dir.path() / "texte/q.txt";
    // Answers are consumed in order. The first export gets No, the second gets Yes.
    dialogs.questionAnswers = {false, true};
    dialogs.fileAnswers.push_back(QString::fromStdString(out.string()));
    action("ExportZufallstextdatei")->trigger();
    // After No, the save dialog never opened, so the queued file answer is still there for the
    // second export.
    EXPECT_TRUE(callsOf(ScriptedDialogs::Kind::SaveFile).empty()) << "No ends the export";
    action("ExportZufallstextdatei")->trigger();
    const auto questions = callsOf(ScriptedDialogs::Kind::Question);
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_EQ(questions[1].caption, QStringLiteral("Zufallstexte exportieren"));
    EXPECT_EQ(
        questions[1].text,
        QStringLiteral(
            "Zufallstexttabelle als Textdatei exportieren: \"Q_Gruppen_und_Abkuerzungen\" ? "));
    EXPECT_EQ(callsOf(ScriptedDialogs::Kind::SaveFile).at(0).text,
              QStringLiteral("Textdatei (*.txt)|*.txt"));
    const std::string exported = dir.bytes("texte/q.txt");
    // The export writes CRLF line ends.
    EXPECT_TRUE(exported.starts_with("qra\r\nqra?\r\n")) << exported.substr(0, 40);
    const auto told = callsOf(ScriptedDialogs::Kind::Information);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].text,
              QStringLiteral("Die Zufallstexte sind in der Datei „q.txt“ gespeichert."));

    // Nor can the library be exported over itself.
    dialogs.clear();
    dialogs.questionAnswers = {true};
    dialogs.fileAnswers.push_back(
        QString::fromStdString((dir.path() / "data/Dittaro_Randomtext.sqlite").string()));
    // Snapshot taken before the export, so the comparison below proves the library file was left
    // byte for byte as it was.
    const std::string library = dir.bytes("data/Dittaro_Randomtext.sqlite");
    action("ExportZufallstextdatei")->trigger();
    const auto refused = callsOf(ScriptedDialogs::Kind::Information);
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_TRUE(refused[0].text.contains(QStringLiteral("wird nicht überschrieben")))
        << refused[0].text.toStdString();
    EXPECT_EQ(dir.bytes("data/Dittaro_Randomtext.sqlite"), library);

    dialogs.clear();
    dialogs.questionAnswers = {false};
    // No keeps all four tables. The four deletions that follow each get Yes.
    action("ZufallstexttabelleLoeschen")->trigger();
    EXPECT_EQ(tables().size(), 4);
    for (int left = 4; left > 0; --left) {
        dialogs.questionAnswers = {true};
        action("ZufallstexttabelleLoeschen")->trigger();
        EXPECT_EQ(tables().size(), left - 1);
    }
    EXPECT_EQ(dialogs.calls().at(0).text,
              QStringLiteral("Soll die Zufallstexttabelle \"Q_Gruppen_und_Abkuerzungen\" "
                             "gelöscht werden?"));
    EXPECT_EQ(dialogs.calls().at(0).caption, QStringLiteral("Zufallstexttabelle löschen"));
    // With no table left, nothing is selected and Start is disabled, while the tab bar stays
    // usable.
    EXPECT_EQ(list()->currentIndex(), -1);
    EXPECT_FALSE(find<QPushButton>("ButtonZufallstexteStart")->isEnabled());
    EXPECT_TRUE(window().parts().tabs->isEnabled());
    // Starting another practice does not bring the empty group back.
    find<QPlainTextEdit>("textField")->setPlainText(QStringLiteral("paris"));
    // A text practice from the text field, after which tab 1 is shown again to check the group.
    find<QPushButton>("ButtonTextfeldStart")->click();
    window().selectTab(1);
    EXPECT_FALSE(find<QGroupBox>("GroupBoxZufallstexte")->isEnabled());

    // The first import after that enables the group again.
    import(writeText("calls.txt", "dl1abc\n"));
    EXPECT_EQ(tables(), QStringList{"calls"});
    EXPECT_TRUE(find<QPushButton>("ButtonZufallstexteStart")->isEnabled());
}

// Each case is refused. The cases cover a file with only blank lines and an existing table's name,
// an empty file named as an existing table, the name "zufallstexte", and an empty name. Only the
// last ends without a message.
TEST_F(RandomTextWindowTest, RefusedImportsLeaveTheTableAsItWas) {
    start();
    const qsizetype before = tables().size();
    const struct {
        const char* file;
        std::string bytes;
        std::optional<QString> name;
        bool message;
    } cases[] = {
        {"Rufzeichen.txt", "\r\n   \r\n", std::nullopt, true},
        {"empty.txt", "", QStringLiteral("Rufzeichen"), true},
        {"words.txt", "a\n", QStringLiteral("zufallstexte"), true},
        {"words.txt", "a\n", QString(), false}, // an empty name ends the import
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Cleared per case so the Information count belongs to this case alone.
        dialogs.clear();
        import(writeText(c.file, c.bytes), c.name);
        EXPECT_EQ(callsOf(ScriptedDialogs::Kind::Information).size(), c.message ? 1u : 0u);
        EXPECT_EQ(tables().size(), before);
        // The menu bar is enabled again after each refusal, so no refused import leaves the window
        // locked.
        EXPECT_TRUE(window().menuBar()->isEnabled());
    }
    // The shipped table still holds its calls.
    list()->setCurrentIndex(list()->findText(QStringLiteral("Rufzeichen")));
    find<QPushButton>("ButtonZufallstexteStart")->click();
    EXPECT_EQ(window().currentTab(), 2);
    EXPECT_FALSE(find<QPlainTextEdit>("textField")->toPlainText().trimmed().isEmpty());
}

// The import runs beside the window: the window goes on handling events, shows the progress
// and the hourglass over the text field, and takes no other command until the import ends.
TEST_F(RandomTextWindowTest, ALargeImportLeavesTheWindowResponsive) {
    start();
    std::string bytes;
    // 200000 CRLF lines, enough that the import is still running when trigger() returns.
    for (int i = 0; i < 200000; ++i) {
        bytes += "line number " + std::to_string(i) + "\r\n";
    }
    const fs::path file = writeText("large.txt", bytes);
    dialogs.fileAnswers.push_back(QString::fromStdString(file.string()));
    // Accepts the proposed name, "large".
    dialogs.onExec = [](QDialog&) { return int(QDialog::Accepted); };
    QProgressBar* progress = window().parts().status->progressBar();
    // Records the highest value the bar reached, since the bar is back at 0 once the import ends.
    auto furthest = std::make_shared<int>(0);
    QObject::connect(progress, &QProgressBar::valueChanged,
                     [furthest](int value) { *furthest = std::max(*furthest, value); });

    action("ImportZufallstextdatei")->trigger();
    // Checked right after trigger(), before any events are processed, so the window is caught
    // while the import is still running.
    EXPECT_FALSE(window().centralWidget()->isEnabled());
    EXPECT_FALSE(window().menuBar()->isEnabled());
    EXPECT_EQ(find<QPlainTextEdit>("textField")->viewport()->cursor().shape(), Qt::WaitCursor);
    // A second import is not taken while the first runs.
    action("ImportZufallstextdatei")->trigger();
    EXPECT_EQ(callsOf(ScriptedDialogs::Kind::OpenFile).size(), 1u);

    ASSERT_TRUE(QTest::qWaitFor([this] { return window().centralWidget()->isEnabled(); }, 120000));
    EXPECT_GT(*furthest, 100000) << "progress while the lines went in";
    EXPECT_EQ(progress->value(), 0);
    EXPECT_NE(find<QPlainTextEdit>("textField")->viewport()->cursor().shape(), Qt::WaitCursor);
    EXPECT_TRUE(tables().contains(QStringLiteral("large")));
}

// Closing the window while an import runs abandons it: the library is as it was.
TEST_F(RandomTextWindowTest, ClosingDuringAnImportAbandonsIt) {
    start();
    std::string bytes;
    // One million lines, so the import is still running when finish() closes the window.
    for (int i = 0; i < 1000000; ++i) {
        bytes += "line " + std::to_string(i) + "\n";
    }
    dialogs.fileAnswers.push_back(QString::fromStdString(writeText("large.txt", bytes).string()));
    dialogs.onExec = [](QDialog&) { return int(QDialog::Accepted); };
    action("ImportZufallstextdatei")->trigger();
    finish();
    // Reopens the window on the same program directory, so the tables shown are the ones on disk.
    start();
    EXPECT_FALSE(tables().contains(QStringLiteral("large")));
    EXPECT_EQ(tables().size(), 4);
}

} // namespace
} // namespace dittaro::test
