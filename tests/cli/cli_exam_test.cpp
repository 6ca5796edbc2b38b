// SPDX-License-Identifier: GPL-3.0-or-later
// dittaro-cli exam: an exam text composed from the shipped category tables by the window's
// generator, its rows marked as used, and the exit status of everything else.

#include "common/sqlite_database.h"
#include "material/exam_categories.h"
#include "support/command_run.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using dittaro::test::runCli;

// The pristine data database is copied twice: into data/, where the program finds it from the
// current folder, and as copy.sqlite for --db. Both start alike, so the same seed composes the
// same text from either.
class CliExam : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("dittaro_cli_exam_" + std::to_string(::getpid()) + "_" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "data");
        for (const char* copy : {"data/Dittaro_Data.sqlite", "copy.sqlite"}) {
            fs::copy_file(fs::path(DITTARO_BINARY_DIR) / "pristine-data/Dittaro_Data.sqlite",
                          dir_ / copy);
        }
    }
    void TearDown() override { fs::remove_all(dir_); }

    // A shell command that runs the program from inside dir_, so its default database is
    // dir_/data.
    std::string in(const std::string& args) const {
        return "cd '" + dir_.string() + "' && " + DITTARO_CLI + " " + args;
    }

    fs::path dir_;
};

TEST_F(CliExam, PrintsTheSectionsAndTheExamTextTheSameForTheSameSeed) {
    // The first run marks rows only in copy.sqlite, which leaves data/ untouched for the second
    // run to compose the same output.
    const auto first =
        runCli("exam --class 120 --lang 2 --seed 3 --db '" + (dir_ / "copy.sqlite").string() + "'");
    ASSERT_EQ(first.status, 0);
    // The default database is that of the program directory in the current folder.
    const auto second =
        dittaro::test::runCommand("LC_ALL=C " + in("exam --class 120 --lang 2 --seed 3"));
    ASSERT_EQ(second.status, 0);
    EXPECT_EQ(first.out, second.out);

    // The output is the sections, a line "---", then the exam text: separator + 1 keeps the
    // newline ending the last section, and separator + 5 skips "\n---\n".
    const std::size_t separator = first.out.find("\n---\n");
    ASSERT_NE(separator, std::string::npos);
    const std::string sections = first.out.substr(0, separator + 1);
    std::string text = first.out.substr(separator + 5);
    // The digits first, two groups of five with a pause between them.
    EXPECT_EQ(sections.find('<'), 5u);
    EXPECT_EQ(text.find(' '), 5u);
    // The text is the sections in play order, each part followed by a blank.
    std::string joined;
    std::size_t from = 0;
    // Splits the sections at each newline, skips empty lines and appends each with a blank; '<'
    // then becomes a blank. For "12345<67890\nabc\n" this gives "12345 67890 abc ", and the text
    // must equal that plus "\n".
    for (std::size_t end; (end = sections.find('\n', from)) != std::string::npos; from = end + 1) {
        const std::string section = sections.substr(from, end - from);
        if (!section.empty()) {
            joined += section + ' ';
        }
    }
    for (char& c : joined) {
        c = c == '<' ? ' ' : c;
    }
    EXPECT_EQ(text, joined + '\n');

    // The rows used are marked: the same seed composes another text now.
    const auto third =
        dittaro::test::runCommand("LC_ALL=C " + in("exam --class 120 --lang 2 --seed 3"));
    EXPECT_EQ(third.status, 0);
    EXPECT_NE(third.out, second.out);
}

// Values of the category tables are outside input: a time factor that cannot be one never
// runs the composition on without end.
TEST_F(CliExam, RowsWithImpossibleTimeFactorsAreLeftOut) {
    // One factor just above the smallest 32-bit value, one below it, and the largest 64-bit value;
    // each goes into the even rowids of every category table.
    const long long factors[] = {-2147483647, -3000000000LL, 9223372036854775807LL};
    for (const long long factor : factors) {
        fs::copy_file(dir_ / "data/Dittaro_Data.sqlite", dir_ / "odd.sqlite",
                      fs::copy_options::overwrite_existing);
        {
            dittaro::SqliteDatabase db(dir_ / "odd.sqlite");
            for (const auto& category : dittaro::kExamCategories) {
                db.execute("UPDATE " + std::string(category.tableName) +
                           " SET zeitfaktor = " + std::to_string(factor) + " WHERE rowid % 2 = 0");
            }
        }
        for (const char* speedClass : {"60", "120"}) {
            // timeout 60 turns an endless composition into a non-zero status, and the 20000-byte
            // bound catches a runaway text.
            const auto run = dittaro::test::runCommand(
                "cd '" + dir_.string() + "' && LC_ALL=C timeout 60 " + DITTARO_CLI +
                " exam --seed 1 --db odd.sqlite --class " + speedClass + " 2>&1");
            EXPECT_EQ(run.status, 0) << factor << ": " << run.out.substr(0, 300);
            EXPECT_LT(run.out.size(), 20000u) << factor;
        }
    }
}

// The files are an empty file, the random-text database, a copy whose schema entry is overwritten
// with unparsable SQL through writable_schema, a plain text file, and a folder.
TEST_F(CliExam, ADatabaseThatIsNotTheDataDatabaseIsNamedInOneLine) {
    std::ofstream(dir_ / "empty.sqlite").close();
    fs::copy_file(fs::path(DITTARO_BINARY_DIR) / "pristine-data/Dittaro_Randomtext.sqlite",
                  dir_ / "randomtext.sqlite");
    fs::copy_file(dir_ / "copy.sqlite", dir_ / "damaged.sqlite");
    {
        dittaro::SqliteDatabase db(dir_ / "damaged.sqlite");
        db.execute("PRAGMA writable_schema = ON");
        db.execute("UPDATE sqlite_master SET sql = 'CREATE TABLE voreinstellungen (\n  a,\n  b\n  "
                   "c d e f (\n)' WHERE name = 'voreinstellungen'");
    }
    std::ofstream(dir_ / "text.sqlite") << "not a database at all\n";
    const struct {
        const char* file;
        const char* says;
    } cases[] = {
        {"empty.sqlite", "no table voreinstellungen"},
        {"randomtext.sqlite", "no table voreinstellungen"},
        {"damaged.sqlite", "cannot be read as a database"},
        {"text.sqlite", "cannot be read as a database"},
        {"data", "is a folder"},
    };
    for (const auto& c : cases) {
        // Both commands run against each file with one line on standard input; each must end with
        // status 2 and one line naming the file and the reason.
        for (const std::string command : {"exam --class 60 --db ", "exam-password --db "}) {
            const auto run = dittaro::test::runCommand(
                "cd '" + dir_.string() + "' && printf 'x\\n' | LC_ALL=C " + DITTARO_CLI + " " +
                command + c.file + " 2>&1");
            EXPECT_EQ(run.status, 2) << command << c.file;
            EXPECT_NE(run.out.find(c.file), std::string::npos) << run.out;
            EXPECT_NE(run.out.find(c.says), std::string::npos) << run.out;
            EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << run.out;
        }
    }
    // Nothing was added to the files that are no data database.
    dittaro::SqliteDatabase randomText(dir_ / "randomtext.sqlite");
    EXPECT_EQ(randomText.queryInteger("SELECT Count(*) FROM sqlite_master WHERE name = "
                                      "'pruefungstexte_passwort'"),
              0);
    EXPECT_EQ(fs::file_size(dir_ / "empty.sqlite"), 0u);
}

// No class, an unknown class, an unknown language, an extra argument, and a database in a folder
// that does not exist all end with status 2.
TEST_F(CliExam, UsageErrorsExitWithTwo) {
    for (const char* args :
         {"exam", "exam --class 70", "exam --class 60 --lang 4", "exam --class 60 extra",
          "exam --class 60 --db /nonexistent/data.sqlite"}) {
        EXPECT_EQ(dittaro::test::runCommand(in(args) + " 2>/dev/null").status, 2) << args;
    }
    EXPECT_EQ(runCli("exam --help").status, 0);
}

} // namespace
