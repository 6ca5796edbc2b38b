// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/sqlite_database.h"
#include "exam/exam_import_password.h"
#include "exam/exam_import_session.h"
#include "exam/exam_text_import.h"
#include "material/exam_categories.h"
#include "material/exam_scrambling.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace dittaro {
namespace {

namespace fs = std::filesystem;

TEST(ExamImportPassword, Md5OfPublishedVectors) {
    // md5Hex returns the digest as 32 lowercase hex digits.
    EXPECT_EQ(md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(md5Hex("message digest"), "f96b697d7cb7938d525a2f31aaf161d0");
}

TEST(ExamImportPassword, LocalRecordIsSaltedAndMatchesOnlyItsPassword) {
    // The literal is split so that \xFC ends there; otherwise the hex digits in "fe" would be
    // taken into the escape.
    const std::string record = localPasswordRecord("Pr\xFC"
                                                   "fer 7");
    EXPECT_EQ(record.rfind("pbkdf2-sha256$", 0), 0u);
    EXPECT_EQ(record.find("Pr"), std::string::npos);
    EXPECT_NE(record, localPasswordRecord("Pr\xFC"
                                          "fer 7"))
        << "no salt";
    EXPECT_TRUE(matchesLocalPasswordRecord("Pr\xFC"
                                           "fer 7",
                                           record));
    EXPECT_FALSE(matchesLocalPasswordRecord("Pr\xFC"
                                            "fer 8",
                                            record));
    EXPECT_FALSE(matchesLocalPasswordRecord("", record));
    // Malformed records, with a wrong prefix, a non-numeric or zero second field, or a short last
    // field, are refused rather than matched.
    for (const char* damaged : {"", "pbkdf2-sha256$1$00$00", "md5$1$00$", "pbkdf2-sha256$x$00$00",
                                "pbkdf2-sha256$0$00$0000000000000000000000000000000000000000000000"
                                "000000000000000000"}) {
        EXPECT_FALSE(matchesLocalPasswordRecord("a", damaged)) << damaged;
    }
}

TEST(ExamImportPassword, EitherTheGivenDigestOrTheLocalPasswordIsAccepted) {
    const std::string digestOfAbc = md5Hex("abc");
    const std::string record = localPasswordRecord("own");
    EXPECT_TRUE(examImportPasswordAccepted("abc", digestOfAbc, std::nullopt));
    EXPECT_TRUE(examImportPasswordAccepted("abc", digestOfAbc, record));
    EXPECT_TRUE(examImportPasswordAccepted("own", digestOfAbc, record));
    EXPECT_FALSE(examImportPasswordAccepted("own", digestOfAbc, std::nullopt));
    EXPECT_FALSE(examImportPasswordAccepted("ABC", digestOfAbc, record));
    // An empty password is refused even when the given digest is the MD5 of the empty text, and
    // the match is case-sensitive, as "ABC" shows.
    EXPECT_FALSE(examImportPasswordAccepted("", md5Hex(""), std::nullopt));
}

class ExamImportSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("dittaro_examsession_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // Each test starts from a database whose settings table has one column; the test below
        // checks that it is still there after the password is removed.
        SqliteDatabase(database(), SqliteDatabase::Mode::ReadWriteCreate)
            .execute("CREATE TABLE voreinstellungen (Sprache INTEGER)");
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path database() const { return dir_ / "Dittaro_Data.sqlite"; }

    // Writes lines "prefix i" ending in CR LF, in a file whose name ends in _Pruefung.txt.
    fs::path file(int lines, const std::string& prefix) {
        const fs::path path = dir_ / (prefix + "_Pruefung.txt");
        std::ofstream out(path, std::ios::binary);
        for (int i = 0; i < lines; ++i) {
            out << prefix << ' ' << i << "\r\n";
        }
        return path;
    }

    fs::path dir_;
};

TEST_F(ExamImportSessionTest, OwnPasswordIsStoredReplacedAndRemoved) {
    {
        SqliteDatabase db(database());
        EXPECT_FALSE(localExamImportPasswordRecord(db));
        storeLocalExamImportPassword(db, "first");
        storeLocalExamImportPassword(db, "second");
        // Storing a second password replaces the first rather than adding a row.
        EXPECT_EQ(db.queryInteger("SELECT Count(*) FROM pruefungstexte_passwort"), 1);
    }
    ExamImportSession wrong(database(), std::string(kExamImportDigest));
    EXPECT_FALSE(wrong.unlock("first"));
    EXPECT_FALSE(wrong.unlocked());
    // Only "second" is stored now, so "first" fails, and importing before a successful unlock
    // returns nothing.
    EXPECT_FALSE(wrong.importFile(0, file(120, "a")));

    ExamImportSession right(database(), std::string(kExamImportDigest));
    const auto counts = right.unlock("second");
    ASSERT_TRUE(counts);
    // unlock gives one count per category, eight in all, and every count is zero in a fresh
    // database.
    EXPECT_EQ(*counts, (std::array<std::int64_t, 8>{}));
    EXPECT_TRUE(right.unlocked());

    SqliteDatabase db(database());
    // Storing an empty password removes the record, after which the old one no longer unlocks.
    storeLocalExamImportPassword(db, "");
    EXPECT_FALSE(localExamImportPasswordRecord(db));
    EXPECT_FALSE(ExamImportSession(database(), std::string(kExamImportDigest)).unlock("second"));
    // The settings table keeps its columns.
    EXPECT_EQ(db.queryInteger("SELECT Count(*) FROM pragma_table_info('voreinstellungen')"), 1);
}

TEST_F(ExamImportSessionTest, ImportsFilesOfAHundredLinesOrMore) {
    ExamImportSession session(database(), md5Hex("pw"));
    ASSERT_TRUE(session.unlock("pw"));
    EXPECT_EQ(session.importFile(2, file(100, "hundred")), 100u);
    // 100 lines is the smallest size accepted: 99 is refused with an empty result, while a missing
    // file throws instead.
    EXPECT_FALSE(session.importFile(2, file(99, "short")));
    EXPECT_THROW(session.importFile(2, dir_ / "missing_Pruefung.txt"), std::runtime_error);
    SqliteDatabase db(database());
    EXPECT_EQ(prepareExamTables(db)[2], 100);
}

TEST_F(ExamImportSessionTest, FailedReplacementKeepsTheOldTexts) {
    const std::string table(kExamCategories[3].tableName);
    SqliteDatabase db(database());
    std::vector<std::string> old;
    for (int i = 0; i < 100; ++i) {
        old.push_back("old " + std::to_string(i));
    }
    ASSERT_TRUE(importExamText(db, table, old));
    // The new texts fit into the helper database in memory, but not into the file: the
    // old table is dropped, and creating the new one fails for want of pages.
    const std::int64_t pages = *db.queryInteger("PRAGMA main.page_count");
    db.execute("PRAGMA main.max_page_count = " + std::to_string(pages + 2));
    // 150 texts of 3000 bytes need far more than the two free pages left.
    const std::vector<std::string> large(150, std::string(3000, 'n'));
    EXPECT_THROW(importExamText(db, table, large), SqliteError);

    SqliteStatement rows = db.prepare("SELECT textzeile FROM " + table + " ORDER BY rowid");
    int count = 0;
    while (rows.step()) {
        EXPECT_EQ(unscrambleExamLine(rows.columnBlob(0)), "old " + std::to_string(count));
        ++count;
    }
    EXPECT_EQ(count, 100);
    // The next import works again: the helper database was detached.
    db.execute("PRAGMA main.max_page_count = 1000000");
    EXPECT_TRUE(importExamText(db, table, old));
}

} // namespace
} // namespace dittaro
