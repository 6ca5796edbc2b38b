// SPDX-License-Identifier: GPL-3.0-or-later
// The examiner's window with scripted dialogs: opening result files, marking, and the report.

#include "exam/result_file.h"
#include "exam/widgets/exam_marking_window.h"
#include "platform/dialogs/scripted_dialogs.h"
#include "support/command_run.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>
#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>

namespace dittaro {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;
using Kind = ScriptedDialogs::Kind;

// Each test gets a temporary program directory, with texte for result files and data holding a PNG
// copied from the build tree's dist/data. The window receives that directory, a fixed
// differing-word-count message and a creator string. It opens documents through a callback that
// the fixture records.
class ExamMarkingWindowTest : public ::testing::Test {
protected:
    // As in the import test, one QApplication is shared by all suites in the binary, with static
    // arguments it keeps referring to.
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "exam_window_tests";
        static char* argv[] = {name, nullptr};
        if (QApplication::instance() == nullptr) {
            new QApplication(argc, argv);
        }
    }

    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "dittaro-marking-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        fs::create_directories(dir_ / "texte");
        fs::create_directories(dir_ / "data");
        fs::copy_file(fs::path(DITTARO_BINARY_DIR) / "dist/data/VKX-Logo 15mm mit Schatten.png",
                      dir_ / "data/VKX-Logo 15mm mit Schatten.png");
        ExamMarkingSetup setup;
        setup.programDirectory = dir_;
        setup.wordCountMessage = QStringLiteral("Wortzahl ungleich");
        setup.creator = QStringLiteral("ZKT Dittaro - 4.0.09");
        // Every file the window asks to open is recorded in opened_. The callback returns viewer_,
        // so a test sets viewer_ to false to act as a desktop without a PDF program.
        setup.openDocument = [this](const fs::path& file) {
            opened_.push_back(file);
            return viewer_;
        };
        window_ = std::make_unique<ExamMarkingWindow>(setup, dialogs_, nullptr);
    }
    void TearDown() override {
        window_.reset();
        // Owner permissions are added back before removal so remove_all can enter and delete
        // everything left in the directory.
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dir_);
    }

    // A result of 1 January 2026 from 10:00, written with the given separator.
    fs::path result(const std::string& exam, const std::string& typed, char separator = '.',
                    double playingDays = 5.0 / 1440, const std::string& name = "dl1abc.2026.txt") {
        // Start is day 46023 plus 10 hours, the end follows after playingDays (five minutes by
        // default), and the save time comes 150 s later. The defaults therefore show 10:00:00,
        // 10:05:00 and 10:07:30, with a playing time of 00:05:00 and 00:02:30 to saving.
        const double start = 46023 + 10.0 / 24;
        // The surname line holds a Latin-1 ü byte, which the candidate field is expected to show
        // decoded.
        ResultLines lines = {formatTimeStamp(start, separator),
                             "Anna",
                             "80",
                             exam,
                             formatTimeStamp(start + playingDays, separator),
                             "M\xFCller",
                             typed,
                             formatTimeStamp(start + playingDays + 150.0 / 86400, separator),
                             "DL1ABC"};
        // The part of the default name before its first dot is what the report's save dialog later
        // suggests.
        const fs::path file = dir_ / "texte" / name;
        writeResultFile(file, lines);
        return file;
    }

    void open(const fs::path& file) {
        // The answer is queued before openResultFile runs, because the window takes it when it
        // opens its file dialog.
        dialogs_.fileAnswers.push_back(QString::fromStdString(file.string()));
        window_->openResultFile();
    }

    // The window formats with the system locale, so expected percentages swap '.' for its decimal
    // point: "6.7 %" becomes "6,7 %" where a comma is used.
    static QString decimal(const char* number) {
        return QString::fromLatin1(number).replace(QLatin1Char('.'),
                                                   QLocale::system().decimalPoint());
    }

    // Whether the characters from the offset on are bold in the colour.
    static bool marked(QTextEdit* edit, int offset, Qt::GlobalColor color) {
        QTextCursor cursor(edit->document());
        // QTextCursor::charFormat returns the format of the character before the cursor, so the
        // position is offset + 1 to read the character at offset.
        cursor.setPosition(offset + 1);
        const QTextCharFormat format = cursor.charFormat();
        return format.fontWeight() == QFont::Bold && format.foreground().color() == QColor(color);
    }

    // Keeps only information and error boxes, so file dialogs and questions do not count toward
    // the messages shown.
    std::vector<ScriptedDialogs::Call> messages() const {
        std::vector<ScriptedDialogs::Call> found;
        for (const auto& call : dialogs_.calls()) {
            if (call.kind == Kind::Information || call.kind == Kind::Error) {
                found.push_back(call);
            }
        }
        return found;
    }

    fs::path dir_;
    ScriptedDialogs dialogs_;
    std::vector<fs::path> opened_;
    bool viewer_ = true; // whether the desktop has a program for PDF documents
    // Declared last, so it is destroyed first, before dialogs_ and opened_.
    std::unique_ptr<ExamMarkingWindow> window_;
};

TEST_F(ExamMarkingWindowTest, OpeningShowsCandidateTimesAndTexts) {
    ExamMarkingWindow& w = *window_;
    // Marking is disabled until a result is loaded.
    EXPECT_FALSE(w.markButton->isEnabled());
    open(result("CQ de DL0ABC ", "cq de dl0abc"));
    ASSERT_EQ(dialogs_.fileDialogOptions.size(), 1u);
    EXPECT_EQ(dialogs_.fileDialogOptions[0].filter,
              QStringLiteral("Textdatei (*.txt)|*.txt|Alle Dateien (*.*)|*.*"));
    EXPECT_EQ(dialogs_.fileDialogOptions[0].directory,
              QString::fromStdString((dir_ / "texte").string()));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("VKX-Morseprüfung korrigieren: dl1abc.2026.txt"));
    EXPECT_EQ(w.candidateField->text(), QStringLiteral("Anna Müller"));
    EXPECT_EQ(w.callSignField->text(), QStringLiteral("DL1ABC"));
    EXPECT_EQ(w.speedField->text(), QStringLiteral("80 BpM"));
    EXPECT_EQ(w.startField->text(), QStringLiteral("01.01.2026 10:00:00"));
    EXPECT_EQ(w.endField->text(), QStringLiteral("01.01.2026 10:05:00"));
    EXPECT_EQ(w.savedField->text(), QStringLiteral("01.01.2026 10:07:30"));
    EXPECT_EQ(w.playingTimeField->text(), QStringLiteral("00:05:00"));
    EXPECT_EQ(w.timeToSavingField->text(), QStringLiteral("00:02:30"));
    // The exam text appears lowercased and without its trailing blank.
    EXPECT_EQ(w.examTextBox->toPlainText(), QStringLiteral("cq de dl0abc"));
    EXPECT_EQ(w.typedTextBox->toPlainText(), QStringLiteral("cq de dl0abc"));
    EXPECT_TRUE(w.markButton->isEnabled());
    // Saving and opening a report stay disabled until a marking has been made.
    EXPECT_FALSE(w.savePdfButton->isEnabled());
    EXPECT_FALSE(w.openPdfBox->isEnabled());
}

TEST_F(ExamMarkingWindowTest, CommaSeparatorAndPlayingTimeOverADay) {
    // A playing time of 1 + 2/24 days, 26 hours, puts the end on the next day at 12:00, and the
    // shown playing time wraps to 02:00:00. This file uses ',' as its separator.
    open(result("abc", "abc", ',', 1.0 + 2.0 / 24));
    EXPECT_EQ(window_->startField->text(), QStringLiteral("01.01.2026 10:00:00"));
    EXPECT_EQ(window_->endField->text(), QStringLiteral("02.01.2026 12:00:00"));
    EXPECT_EQ(window_->playingTimeField->text(), QStringLiteral("02:00:00"));
    EXPECT_EQ(window_->timeToSavingField->text(), QStringLiteral("00:02:30"));
}

TEST_F(ExamMarkingWindowTest, FilesThatAreNoResultsLeaveTheWindowEmptyAndSaySo) {
    // A valid result is opened first, so each bad file must also clear what was shown.
    open(result("abc", "abc"));
    const fs::path garbage = dir_ / "texte/garbage.txt";
    // The embedded line break in the last line makes the encoded file decode to more than nine
    // lines.
    ResultLines tooMany = {
        "46023.5", "Anna", "80", "abc", "46023.6", "M", "abc", "46023.7", "DL1ABC\r\nand more"};
    // Empty content, text that is not base64, 5000 0xFF bytes, a four-character line and the
    // ten-line result must each yield exactly one message naming the file.
    for (const std::string& content :
         {std::string(), std::string("not base64 at all\r\n"), std::string(5000, '\xFF'),
          std::string("QUJD\r\n"), encodeResult(tooMany)}) {
        std::ofstream(garbage, std::ios::binary) << content;
        // Counting before each open makes the check one new message per file, even though earlier
        // messages stay recorded.
        const std::size_t before = messages().size();
        open(garbage);
        EXPECT_TRUE(window_->candidateField->text().isEmpty());
        EXPECT_TRUE(window_->examTextBox->toPlainText().isEmpty());
        EXPECT_FALSE(window_->markButton->isEnabled());
        EXPECT_EQ(window_->windowTitle(), QStringLiteral("VKX-Morseprüfung korrigieren"));
        ASSERT_EQ(messages().size(), before + 1);
        EXPECT_EQ(messages().back().text,
                  QStringLiteral("„%1“ ist keine Ergebnisdatei einer Morseprüfung.")
                      .arg(QString::fromStdString(garbage.string())));
    }
    // A cancelled dialog leaves it empty, too.
    window_->openResultFile();
    // With no file answer queued the dialog returns nothing, and marking stays disabled.
    EXPECT_FALSE(window_->markButton->isEnabled());
}

TEST_F(ExamMarkingWindowTest, MarkingHighlightsTheWrongWordsAndCountsTheErrors) {
    ExamMarkingWindow& w = *window_;
    open(result("abcde fghij klmno", "abcde fghix klmno"));
    w.mark();
    EXPECT_EQ(w.charactersField->text(), QStringLiteral("15"));
    EXPECT_EQ(w.errorCountField->text(), QStringLiteral("1"));
    EXPECT_EQ(w.errorPercentageField->text(), decimal("6.7 %"));
    EXPECT_EQ(w.examTextBox->toPlainText(), QStringLiteral("abcde fghij klmno "));
    // The wrong word is bold blue in the exam text and bold red in the typed text from offset 6.
    // Offsets 0 and 12, which lie in correct words, are not marked.
    EXPECT_TRUE(marked(w.examTextBox, 6, Qt::blue));
    EXPECT_TRUE(marked(w.typedTextBox, 6, Qt::red));
    EXPECT_FALSE(marked(w.typedTextBox, 0, Qt::red));
    EXPECT_FALSE(marked(w.typedTextBox, 12, Qt::red));
    EXPECT_TRUE(w.savePdfButton->isEnabled());
    EXPECT_TRUE(w.openPdfBox->isEnabled());
    // When there are errors, no no-errors message appears.
    EXPECT_TRUE(messages().empty());

    // Again on the rewritten texts: the same figures.
    w.mark();
    // Marking the rewritten texts again must not shift the figures.
    EXPECT_EQ(w.charactersField->text(), QStringLiteral("15"));
    EXPECT_EQ(w.errorCountField->text(), QStringLiteral("1"));
    EXPECT_TRUE(messages().empty());
}

TEST_F(ExamMarkingWindowTest, LongerTypedWordIsHighlightedOverItsWholeLength) {
    ExamMarkingWindow& w = *window_;
    open(result("ab cd ef", "ab cdxyz ef"));
    w.mark();
    EXPECT_EQ(w.examTextBox->toPlainText(), QStringLiteral("ab cd    ef "));
    EXPECT_EQ(w.typedTextBox->toPlainText(), QStringLiteral("ab cdxyz ef "));
    // Offsets 3 to 7 cover "cdxyz" in full, while offset 9 starts "ef", which is correct.
    for (int i = 3; i < 8; ++i) {
        EXPECT_TRUE(marked(w.typedTextBox, i, Qt::red)) << i;
    }
    EXPECT_FALSE(marked(w.typedTextBox, 9, Qt::red));
}

TEST_F(ExamMarkingWindowTest, DifferingWordCountsAndNoErrorsAreSaid) {
    ExamMarkingWindow& w = *window_;
    open(result("abc def", "abc def"));
    // Three typed words against two exam words show the setup's message, and saving stays disabled
    // with the error count empty.
    w.typedTextBox->setPlainText(QStringLiteral("abc def ghi"));
    w.mark();
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].text, QStringLiteral("Wortzahl ungleich"));
    EXPECT_FALSE(w.savePdfButton->isEnabled());
    EXPECT_TRUE(w.errorCountField->text().isEmpty());

    // A line break separates words like a blank, so these are two matching words, which give the
    // no-errors message and 0.0 %.
    w.typedTextBox->setPlainText(QStringLiteral("abc\ndef"));
    w.mark();
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_EQ(messages()[1].text, QStringLiteral("---> Keine Fehler <---"));
    EXPECT_EQ(w.errorPercentageField->text(), decimal("0.0 %"));
    EXPECT_TRUE(w.savePdfButton->isEnabled());
}

TEST_F(ExamMarkingWindowTest, AWordTypedAfterAMarkingIsADifferingWordCount) {
    ExamMarkingWindow& w = *window_;
    open(result("abcde fghij klmno", "abcde fghix klmno"));
    w.mark();
    ASSERT_EQ(w.errorCountField->text(), QStringLiteral("1"));
    // The examiner types a word at the end of the rewritten text, which ends with a blank.
    QTextCursor end(w.typedTextBox->document());
    // The cursor is moved to the end first, so the typed keys land after the trailing blank of the
    // rewritten text and form a new word.
    end.movePosition(QTextCursor::End);
    w.typedTextBox->setTextCursor(end);
    QTest::keyClicks(w.typedTextBox, QStringLiteral("pqrstuv"));
    const QString errorsBefore = w.errorCountField->text();
    w.mark();
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].text, QStringLiteral("Wortzahl ungleich"));
    // The figures from the previous marking are left as they were.
    EXPECT_EQ(w.errorCountField->text(), errorsBefore);
}

TEST_F(ExamMarkingWindowTest, ExamWithoutCharactersShowsNoErrors) {
    // An empty exam text and "xyz" are one word each, so the marking goes ahead with 0 characters
    // and no division.
    open(result("", "xyz"));
    window_->mark();
    EXPECT_EQ(window_->charactersField->text(), QStringLiteral("0"));
    EXPECT_EQ(window_->errorCountField->text(), QStringLiteral("0"));
    EXPECT_EQ(window_->errorPercentageField->text(), decimal("0.0 %"));
}

TEST_F(ExamMarkingWindowTest, ReportIsWrittenOpenedAndNeedsANewMarking) {
    ExamMarkingWindow& w = *window_;
    open(result("abcde fghij klmno", "abcde fghix klmno"));
    w.mark();
    // Parentheses and a backslash are special in PDF literal strings, and the 2000 x's make a long
    // line. The report must still contain the comment's start.
    w.commentField->setText(QStringLiteral("Kommentar (mit) \\ Umlauten äöü ") +
                            QString(2000, QLatin1Char('x')));
    const fs::path pdf = dir_ / "texte/bericht.pdf";
    dialogs_.fileAnswers.push_back(QString::fromStdString(pdf.string()));
    w.saveReport();
    const FileDialogOptions& save = dialogs_.fileDialogOptions.back();
    EXPECT_EQ(save.filter, QStringLiteral("PDF-Dokument|*.pdf"));
    EXPECT_EQ(save.defaultSuffix, QStringLiteral("pdf"));
    // The suggested name is the result file's base name, without directory or suffixes.
    EXPECT_EQ(save.fileName, QStringLiteral("dl1abc"));
    ASSERT_TRUE(fs::exists(pdf));
    EXPECT_EQ(opened_, std::vector<fs::path>{pdf});
    // After saving, both stay disabled until the next marking.
    EXPECT_FALSE(w.savePdfButton->isEnabled());
    EXPECT_FALSE(w.openPdfBox->isEnabled());

    // qpdf must exit with 0 and print no warning. The path is single-quoted for the shell.
    const auto check = test::runCommand("qpdf --check '" + pdf.string() + "' 2>&1");
    EXPECT_EQ(check.status, 0) << check.out;
    EXPECT_THAT(check.out, Not(HasSubstr("WARNING")));
    // The extracted text must show the candidate, the error figure with the locale's percentage
    // and the comment with its umlauts.
    const auto text = test::runCommand("pdftotext -enc UTF-8 '" + pdf.string() + "' - 2>&1");
    EXPECT_THAT(text.out, HasSubstr("Prüfling: Anna Müller"));
    EXPECT_THAT(text.out, HasSubstr("1 (" + decimal("6.7 %").toStdString() + ")"));
    EXPECT_THAT(text.out, HasSubstr("Kommentar: Kommentar (mit) \\ Umlauten äöü xxx"));

    // Unticked, the next report is not opened.
    w.mark();
    // The new marking re-enables saving. With the box unticked, the report is written, but opened_
    // keeps only the first file.
    w.openPdfBox->setChecked(false);
    dialogs_.fileAnswers.push_back(QString::fromStdString((dir_ / "texte/zwei.pdf").string()));
    w.saveReport();
    EXPECT_TRUE(fs::exists(dir_ / "texte/zwei.pdf"));
    EXPECT_EQ(opened_.size(), 1u);
}

TEST_F(ExamMarkingWindowTest, WithoutAPdfViewerTheSavedReportIsNamed) {
    // The callback is still called, and its false result makes the window name the saved path in
    // an information box.
    viewer_ = false;
    open(result("abc", "abd"));
    window_->mark();
    const fs::path pdf = dir_ / "texte/bericht.pdf";
    dialogs_.fileAnswers.push_back(QString::fromStdString(pdf.string()));
    window_->saveReport();
    ASSERT_TRUE(fs::exists(pdf));
    EXPECT_EQ(opened_, std::vector<fs::path>{pdf});
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].kind, Kind::Information);
    EXPECT_EQ(messages()[0].text, QStringLiteral("Der Bericht ist als „%1“ gespeichert; für "
                                                 "PDF-Dokumente ist aber kein Anzeigeprogramm "
                                                 "eingerichtet.")
                                      .arg(QString::fromStdString(pdf.string())));
}

TEST_F(ExamMarkingWindowTest, ReportThatCannotBeWrittenIsReportedWithItsName) {
    open(result("abc", "abd"));
    window_->mark();
    // "plain" is a regular file, so nothing can be created beneath it and writing fails.
    std::ofstream(dir_ / "plain") << "not a folder";
    const fs::path pdf = dir_ / "plain/bericht.pdf";
    dialogs_.fileAnswers.push_back(QString::fromStdString(pdf.string()));
    window_->saveReport();
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].kind, Kind::Error);
    // Only the first line is compared, since more lines may follow it.
    EXPECT_EQ(messages()[0].text.section(QLatin1Char('\n'), 0, 0),
              QStringLiteral("Die Datei „%1“ konnte nicht geschrieben werden.")
                  .arg(QString::fromStdString(pdf.string())));
    EXPECT_TRUE(opened_.empty());
    EXPECT_TRUE(window_->savePdfButton->isEnabled()) << "another try must stay possible";
}

} // namespace
} // namespace dittaro
