// SPDX-License-Identifier: GPL-3.0-or-later
// The exam-text import window with scripted dialogs: the password, the counts and imports.

#include "common/sqlite_database.h"
#include "exam/exam_import_password.h"
#include "exam/widgets/exam_import_window.h"
#include "material/exam_categories.h"
#include "material/exam_scrambling.h"
#include "platform/dialogs/scripted_dialogs.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>

namespace dittaro {
namespace {

namespace fs = std::filesystem;
using Kind = ScriptedDialogs::Kind;

// Each test starts from a fresh temporary directory holding a database with only a
// voreinstellungen table, and a window built on it whose setup carries the hash of "geheim". Every
// dialog the window opens is answered from the queues of dialogs_, in the order they were pushed.
class ExamImportWindowTest : public ::testing::Test {
protected:
    // Widgets cannot be built before a QApplication exists. argc and argv are static because
    // QApplication keeps referring to them for its whole life. The null check lets a suite in the
    // same binary that created one first share it.
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "exam_window_tests";
        static char* argv[] = {name, nullptr};
        if (QApplication::instance() == nullptr) {
            new QApplication(argc, argv);
        }
    }

    void SetUp() override {
        // mkdtemp overwrites the trailing XXXXXX of the buffer in place, so afterwards the same
        // string holds the created directory's name. A null result ends the test before any file
        // is touched.
        std::string pattern = (fs::temp_directory_path() / "dittaro-import-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        // The table is created before open(), so the window is constructed against a database file
        // that already exists.
        SqliteDatabase(database(), SqliteDatabase::Mode::ReadWriteCreate)
            .execute("CREATE TABLE voreinstellungen (Sprache INTEGER)");
        open();
    }
    void TearDown() override {
        // The window is destroyed before the directory it was given is deleted.
        window_.reset();
        fs::remove_all(dir_);
    }

    fs::path database() const { return dir_ / "Dittaro_Data.sqlite"; }

    void open() {
        // Calling this again replaces the window with a new, locked one. The directory also
        // becomes the file dialog's starting folder, as ImportsFilesOfAHundredLines checks.
        window_ = std::make_unique<ExamImportWindow>(
            ExamImportSetup{database(), dir_, md5Hex("geheim")}, dialogs_, nullptr);
    }

    // This goes through the check button exactly as a user would, so the window itself clears the
    // field and updates the lock state.
    void enter(const QString& password) {
        window_->passwordField->setText(password);
        window_->passwordCheckButton->click();
    }

    fs::path file(const std::vector<std::string>& lines, const std::string& name) {
        const fs::path path = dir_ / name;
        // Binary mode keeps the explicit \r\n endings from being translated, so each line ends in
        // exactly one CR LF pair.
        std::ofstream out(path, std::ios::binary);
        for (const std::string& line : lines) {
            out << line << "\r\n";
        }
        return path;
    }

    // The lines dl0abc, dl1abc, … are all distinct. The count lets a test put a file just over or
    // under the 100 lines an import needs.
    static std::vector<std::string> numbered(int count) {
        std::vector<std::string> lines;
        for (int i = 0; i < count; ++i) {
            lines.push_back("dl" + std::to_string(i) + "abc");
        }
        return lines;
    }

    // Import into the grid row, answering Yes and choosing the file.
    void importRow(int row, const fs::path& chosen) {
        // Column 1 holds the counts. The Yes answer is queued before the file name because the
        // window asks its question first and opens the file dialog only after a Yes.
        window_->categoryTextsGrid->setCurrentCell(row, 1);
        dialogs_.questionAnswers.push_back(true);
        dialogs_.fileAnswers.push_back(QString::fromStdString(chosen.string()));
        window_->importButton->click();
    }

    // Row 0 of the grid holds the header ("Texte"), so the category counts sit in rows 1 to 8.
    QString count(int row) const { return window_->categoryTextsGrid->item(row, 1)->text(); }

    // Holds one stored line after unscrambling, with its two integer columns. The defaulted ==
    // lets a whole table be compared in one EXPECT_EQ.
    struct Row {
        std::string plain;
        std::int64_t zeitfaktor;
        std::int64_t gebraucht;
        bool operator==(const Row&) const = default;
    };
    std::vector<Row> rows(int gridRow) {
        SqliteDatabase db(database());
        // gridRow - 1 maps a grid row to its category because row 0 is the header: grid row 3
        // reads kExamCategories[2], the table the update in SameFileTwice touches. ORDER BY rowid
        // returns lines in insertion order.
        SqliteStatement s = db.prepare(
            "SELECT textzeile, zeitfaktor, gebraucht FROM " +
            std::string(kExamCategories[static_cast<std::size_t>(gridRow - 1)].tableName) +
            " ORDER BY rowid");
        std::vector<Row> out;
        while (s.step()) {
            out.push_back({unscrambleExamLine(s.columnBlob(0)), s.columnInt(1), s.columnInt(2)});
        }
        return out;
    }

    fs::path dir_;
    // Declared before window_, so it outlives the window even without the reset in TearDown.
    ScriptedDialogs dialogs_;
    std::unique_ptr<ExamImportWindow> window_;
};

TEST_F(ExamImportWindowTest, LockedUntilTheRightPassword) {
    ExamImportWindow& w = *window_;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Import von Prüfungstexten"));
    EXPECT_EQ(w.categoryTextsGrid->item(0, 1)->text(), QStringLiteral("Texte"));
    EXPECT_EQ(w.categoryTextsGrid->item(4, 0)->text(), QStringLiteral("Technische Texte"));
    EXPECT_EQ(w.passwordField->maxLength(), 20);
    // An empty entry, a case variant and an unrelated word are all rejected. The field is cleared,
    // the grid and import stay disabled, and no count is filled in.
    for (const QString& wrong : {QString(), QStringLiteral("Geheim"), QStringLiteral("x")}) {
        enter(wrong);
        EXPECT_TRUE(w.passwordField->text().isEmpty());
        EXPECT_FALSE(w.categoryTextsGrid->isEnabled());
        EXPECT_FALSE(w.importButton->isEnabled());
        EXPECT_TRUE(w.passwordCheckButton->isEnabled());
        EXPECT_TRUE(count(1).isEmpty());
    }
    // A wrong password produces no dialog at all.
    EXPECT_TRUE(dialogs_.calls().empty());

    // Enter in the field checks, too.
    w.passwordField->setText(QStringLiteral("geheim"));
    // Emitting returnPressed directly exercises the same check as pressing Enter.
    emit w.passwordField->returnPressed();
    EXPECT_TRUE(w.passwordField->text().isEmpty());
    EXPECT_TRUE(w.categoryTextsGrid->isEnabled());
    EXPECT_TRUE(w.importButton->isEnabled());
    EXPECT_FALSE(w.passwordCheckButton->isEnabled());
    EXPECT_FALSE(w.passwordField->isEnabled());
    // Unlocking fills each of the eight category rows with a count, which is 0 on an empty
    // database.
    for (int row = 1; row <= 8; ++row) {
        EXPECT_EQ(count(row), QStringLiteral("0")) << row;
    }
}

// A password stored in the database opens the window as well as the built-in one. open() rebuilds
// the window after the password is stored, and the second open() checks that "geheim" still works.
TEST_F(ExamImportWindowTest, AdministratorsOwnPasswordOpensItToo) {
    {
        SqliteDatabase db(database());
        // The literal is split because a hex escape runs over every following hex digit, so
        // "\xFCfstelle" would read \xFCf as one escape. \xFC is ü in Latin-1, while the field
        // receives the Unicode text.
        storeLocalExamImportPassword(db, "Pr\xFC"
                                         "fstelle");
    }
    open();
    enter(QStringLiteral("Prüfstelle"));
    EXPECT_TRUE(window_->importButton->isEnabled());
    open();
    enter(QStringLiteral("geheim"));
    EXPECT_TRUE(window_->importButton->isEnabled());
}

TEST_F(ExamImportWindowTest, ImportsFilesOfAHundredLinesAndShowsTheirCount) {
    enter(QStringLiteral("geheim"));
    importRow(1, file(numbered(100), "Rufzeichen_Pruefung.txt"));
    // The question comes first and the file dialog second, so at least two calls must be recorded.
    ASSERT_GE(dialogs_.calls().size(), 2u);
    EXPECT_EQ(dialogs_.calls()[0].kind, Kind::Question);
    EXPECT_EQ(dialogs_.calls()[0].caption, QStringLiteral("Frage"));
    EXPECT_EQ(dialogs_.calls()[0].text,
              QStringLiteral("Soll die Tabelle \"Rufzeichen_Pruefung.txt\" importiert werden?"));
    const FileDialogOptions& options = dialogs_.fileDialogOptions.at(0);
    EXPECT_EQ(options.filter, QStringLiteral("Pruefungsdatei (*_Pruefung.txt)|*_Pruefung.txt"));
    EXPECT_EQ(options.fileName, QStringLiteral("Rufzeichen_Pruefung.txt"));
    EXPECT_EQ(options.defaultSuffix, QStringLiteral("txt"));
    EXPECT_EQ(options.directory, QString::fromStdString(dir_.string()));
    EXPECT_EQ(count(1), QStringLiteral("100"));
    EXPECT_EQ(rows(1).size(), 100u);

    // 99 lines change nothing, and their count is not shown.
    importRow(1, file(numbered(99), "short_Pruefung.txt"));
    // A file of 99 lines is not imported, so the row keeps its 100 lines and its count.
    EXPECT_EQ(count(1), QStringLiteral("100"));
    EXPECT_EQ(rows(1).size(), 100u);
    // Even on an empty category, the 99-line file leaves zero rows and a count of 0.
    importRow(5, file(numbered(99), "Zitate_Pruefung.txt"));
    EXPECT_EQ(count(5), QStringLiteral("0"));
    EXPECT_TRUE(rows(5).empty());
}

// A No ends the import before any file dialog. After a Yes with no file name queued, the scripted
// file dialog comes back empty and the count stays 0.
TEST_F(ExamImportWindowTest, DeclinedQuestionOrCancelledDialogChangeNothing) {
    enter(QStringLiteral("geheim"));
    window_->categoryTextsGrid->setCurrentCell(2, 1);
    dialogs_.questionAnswers.push_back(false);
    window_->importButton->click();
    EXPECT_TRUE(dialogs_.fileDialogOptions.empty());
    dialogs_.questionAnswers.push_back(true);
    window_->importButton->click(); // the dialog is cancelled
    EXPECT_EQ(dialogs_.fileDialogOptions.size(), 1u);
    EXPECT_EQ(count(2), QStringLiteral("0"));
}

TEST_F(ExamImportWindowTest, SameFileTwiceGivesTheSameUnusedRowsTrimmedWithTheirWeights) {
    enter(QStringLiteral("geheim"));
    std::vector<std::string> lines = numbered(120);
    // The first two lines replace numbered ones to check that inner blanks stay while leading and
    // trailing blanks and tabs are removed.
    lines[0] = "cq cq";
    lines[1] = "  \tqrl?   ";
    const fs::path path = file(lines, "QSO_Kurz_Pruefung.txt");
    importRow(3, path);
    const auto first = rows(3);
    ASSERT_EQ(first.size(), 120u);
    // The used flag starts at 0 on import.
    EXPECT_EQ(first[0], (Row{"cq cq", 64, 0}));
    EXPECT_EQ(first[1].plain, "qrl?");
    EXPECT_EQ(first[1].zeitfaktor, 16 + 10 + 12 + 18);
    {
        SqliteDatabase db(database());
        // Every line is marked as used before the second import. Equality with first then shows
        // that the import replaced the table rather than appending to it, and reset the flag: the
        // count stays 120, not 240.
        db.execute("UPDATE " + std::string(kExamCategories[2].tableName) + " SET gebraucht = 1");
    }
    importRow(3, path);
    EXPECT_EQ(rows(3), first);
    EXPECT_EQ(count(3), QStringLiteral("120"));
}

TEST_F(ExamImportWindowTest, UnreadableFileIsReported) {
    enter(QStringLiteral("geheim"));
    // A directory with a matching name passes the file dialog but cannot be read as a file. The
    // error must name its full path.
    fs::create_directory(dir_ / "folder_Pruefung.txt");
    importRow(1, dir_ / "folder_Pruefung.txt");
    ASSERT_FALSE(dialogs_.calls().empty());
    EXPECT_EQ(dialogs_.calls().back().kind, Kind::Error);
    EXPECT_EQ(dialogs_.calls().back().text,
              QStringLiteral("„%1“ ist ein Ordner, keine Datei.")
                  .arg(QString::fromStdString((dir_ / "folder_Pruefung.txt").string())));
    EXPECT_EQ(count(1), QStringLiteral("0"));
}

} // namespace
} // namespace dittaro
