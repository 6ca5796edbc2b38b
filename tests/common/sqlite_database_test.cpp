// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/sqlite_database.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace dittaro {
namespace {

namespace fs = std::filesystem;

// Each test gets its own folder under the temporary directory, named after the process id and the
// test, so tests and concurrent runs do not share databases.
class SqliteDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("dittaro_sqlite_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path dir_;
};

TEST_F(SqliteDatabaseTest, OpenModesDecideWhetherAMissingFileIsCreated) {
    struct Case {
        SqliteDatabase::Mode mode;
        bool opens;
    };
    const Case cases[] = {
        {SqliteDatabase::Mode::ReadWrite, false},
        {SqliteDatabase::Mode::ReadOnly, false},
        {SqliteDatabase::Mode::ReadWriteCreate, true},
    };
    for (const Case& tc : cases) {
        const fs::path path = dir_ / "missing.sqlite";
        // Each case starts from a missing file.
        fs::remove(path);
        if (tc.opens) {
            // The database object ends with the block, before the file's existence is checked.
            SqliteDatabase db(path, tc.mode);
            EXPECT_TRUE(db.isOpen());
        } else {
            // A failed open throws SqliteError and leaves no file behind.
            EXPECT_THROW(SqliteDatabase(path, tc.mode), SqliteError);
        }
        EXPECT_EQ(fs::exists(path), tc.opens);
    }
}

TEST_F(SqliteDatabaseTest, ValuesComeBackByteForByte) {
    struct Case {
        const char* what;
        std::string bytes;
        bool asBlob;
    };
    // Zero bytes in a blob and in text, Windows-1252 bytes that are not valid UTF-8, and empty
    // values of both kinds.
    const Case cases[] = {
        {"zero bytes in a blob", std::string("\x01\x00\x7f\x00\xff", 5), true},
        {"zero bytes in text", std::string("ab\0cd", 5), false},
        {"Windows-1252 umlauts in text", "\xC4\xD6\xDC\xE4\xF6\xFC", false},
        {"empty blob", "", true},
        {"empty text", "", false},
    };
    SqliteDatabase db(dir_ / "bytes.sqlite", SqliteDatabase::Mode::ReadWriteCreate);
    // A TEXT column: SQLite stores a bound blob as a blob there, and text as text.
    db.execute("CREATE TABLE t (v TEXT)");
    for (const Case& tc : cases) {
        db.execute("DELETE FROM t");
        // Prepared anew in each round, under the same named parameter.
        SqliteStatement insert = db.prepare("INSERT INTO t (v) VALUES (:v)");
        if (tc.asBlob) {
            insert.bindBlob(":v", tc.bytes);
        } else {
            insert.bindText(":v", tc.bytes);
        }
        insert.run();
        // Casting to a blob makes length count bytes, so neither a zero byte nor a multi-byte
        // letter can shorten the count.
        SqliteStatement select = db.prepare("SELECT v, length(CAST(v AS BLOB)) FROM t");
        ASSERT_TRUE(select.step()) << tc.what;
        // An empty value comes back as an empty string, not as NULL.
        EXPECT_FALSE(select.columnIsNull(0)) << tc.what;
        // Both ways of reading give back the very bytes, whichever way they were bound.
        EXPECT_EQ(select.columnBlob(0), tc.bytes) << tc.what;
        EXPECT_EQ(select.columnText(0), tc.bytes) << tc.what;
        EXPECT_EQ(select.columnInt(1), static_cast<std::int64_t>(tc.bytes.size())) << tc.what;
    }
}

TEST_F(SqliteDatabaseTest, IntegersKeepTheir64Bits) {
    SqliteDatabase db(dir_ / "ints.sqlite", SqliteDatabase::Mode::ReadWriteCreate);
    db.execute("CREATE TABLE t (v INTEGER)");
    // 1 << 40 and both limits do not fit in 32 bits, so any narrowing on the way would show.
    for (std::int64_t value :
         {std::int64_t{0}, std::int64_t{-1}, std::int64_t{1} << 40,
          std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()}) {
        db.execute("DELETE FROM t");
        SqliteStatement insert = db.prepare("INSERT INTO t (v) VALUES (:wert)");
        insert.bind(":wert", value);
        insert.run();
        // queryInteger gives an optional; it holds the single value read.
        EXPECT_EQ(db.queryInteger("SELECT v FROM t"), value);
    }
}

TEST_F(SqliteDatabaseTest, ErrorsCarrySqlitesMessage) {
    SqliteDatabase db(dir_ / "errors.sqlite", SqliteDatabase::Mode::ReadWriteCreate);
    db.execute("CREATE TABLE t (v INTEGER UNIQUE)");
    struct Case {
        const char* what;
        std::function<void()> action;
        std::string message;
    };
    // Each action must throw a SqliteError whose what() is SQLite's own message.
    const Case cases[] = {
        {"missing table in prepare", [&] { db.prepare("SELECT * FROM missing"); },
         "no such table: missing"},
        {"missing table in execute", [&] { db.execute("DELETE FROM missing"); },
         "no such table: missing"},
        {"syntax", [&] { db.prepare("SELEC 1"); }, "near \"SELEC\": syntax error"},
        {"unknown parameter",
         [&] { db.prepare("INSERT INTO t (v) VALUES (:wert)").bind(":other", 1); },
         "no such parameter: :other"},
        {"constraint in step",
         [&] {
             db.execute("INSERT INTO t (v) VALUES (1)");
             // The second insert of 1 breaks the UNIQUE constraint.
             db.execute("INSERT INTO t (v) VALUES (1)");
         },
         "UNIQUE constraint failed: t.v"},
        {"second statement ignored otherwise", [&] { db.prepare("DELETE FROM t; DROP TABLE t"); },
         "more than one statement: DELETE FROM t; DROP TABLE t"},
    };
    for (const Case& tc : cases) {
        try {
            tc.action();
            ADD_FAILURE() << tc.what << ": no error";
        } catch (const SqliteError& e) {
            EXPECT_EQ(std::string(e.what()), tc.message) << tc.what;
        }
    }
    // The single row is the one the constraint case inserted first; the refused DELETE and DROP
    // never ran.
    EXPECT_EQ(db.queryInteger("SELECT Count(*) FROM t"), 1) << "the table survived";
}

TEST_F(SqliteDatabaseTest, StatementCanRunAgainAfterAFailedStep) {
    SqliteDatabase db(dir_ / "again.sqlite", SqliteDatabase::Mode::ReadWriteCreate);
    db.execute("CREATE TABLE t (v INTEGER UNIQUE)");
    SqliteStatement insert = db.prepare("INSERT INTO t (v) VALUES (:wert)");
    insert.bind(":wert", 7);
    insert.run();
    // A statement that has run must be reset before it can run again.
    insert.reset();
    try {
        insert.run();
        ADD_FAILURE() << "duplicate accepted";
    } catch (const SqliteError& e) {
        EXPECT_EQ(std::string(e.what()), "UNIQUE constraint failed: t.v");
    }
    // After the failed run, a reset and a new binding make the statement usable again: 7 + 8 = 15.
    insert.reset();
    insert.bind(":wert", 8);
    insert.run();
    EXPECT_EQ(db.queryInteger("SELECT Sum(v) FROM t"), 15);
}

TEST_F(SqliteDatabaseTest, TransactionCommitsOrRollsBack) {
    const fs::path path = dir_ / "tx.sqlite";
    {
        SqliteDatabase db(path, SqliteDatabase::Mode::ReadWriteCreate);
        db.execute("CREATE TABLE t (v INTEGER)");
        {
            // Committed: the 1 stays.
            SqliteTransaction tx(db);
            db.execute("INSERT INTO t VALUES (1)");
            tx.commit();
        }
        try {
            // The failing insert throws before commit, so destroying the transaction rolls back
            // the 2 as well.
            SqliteTransaction tx(db);
            db.execute("INSERT INTO t VALUES (2)");
            db.execute("INSERT INTO missing VALUES (3)");
            tx.commit();
        } catch (const SqliteError&) {
        }
        // Usable again: no transaction left open.
        SqliteTransaction tx(db);
        // This transaction only starts if the failed one was closed; SQLite refuses a BEGIN inside
        // an open transaction.
        db.execute("INSERT INTO t VALUES (4)");
        tx.commit();
        // close can be called before the object ends; afterwards isOpen reports false.
        db.close();
        EXPECT_FALSE(db.isOpen());
    }
    // Reopened read-only, the table holds 1 and 4, which read in order give "14".
    SqliteDatabase reopened(path, SqliteDatabase::Mode::ReadOnly);
    SqliteStatement rows = reopened.prepare("SELECT v FROM t ORDER BY v");
    std::string seen;
    while (rows.step()) {
        seen += std::to_string(rows.columnInt(0));
    }
    EXPECT_EQ(seen, "14");
}

// Every quoted name creates and finds its own table and only that one; the text of the
// name is what SQLite keeps as the table's name.
TEST_F(SqliteDatabaseTest, QuotedIdentifiersNameExactlyOneTable) {
    SqliteDatabase db(dir_ / "names.sqlite", SqliteDatabase::Mode::ReadWriteCreate);
    db.execute("CREATE TABLE victim (v INTEGER); INSERT INTO victim VALUES (1)");
    // Names with quotes, brackets, a semicolon and a comment, UTF-8, a keyword and a blank.
    const std::string names[] = {
        "it's (new)", "a\"b",          "\"",     "x; DROP TABLE victim; --",
        "[br]",       "w\xC3\xB6rter", "select", " ",
    };
    for (const std::string& name : names) {
        db.execute("CREATE TABLE " + sqlIdentifier(name) + " (v INTEGER)");
        db.execute("INSERT INTO " + sqlIdentifier(name) + " VALUES (2)");
        // The name is bound as text, so it is compared with the stored name byte for byte.
        SqliteStatement stored = db.prepare("SELECT Count(*) FROM sqlite_master WHERE name = :n");
        stored.bindText(":n", name);
        ASSERT_TRUE(stored.step());
        EXPECT_EQ(stored.columnInt(0), 1) << name;
        EXPECT_EQ(db.queryInteger("SELECT Sum(v) FROM " + sqlIdentifier(name)), 2) << name;
    }
    for (const std::string& name : names) {
        db.execute("DROP TABLE " + sqlIdentifier(name));
    }
    // After all are dropped, only victim remains, with its row, so the name holding DROP TABLE
    // never ran as SQL.
    EXPECT_EQ(db.queryInteger("SELECT Count(*) FROM sqlite_master"), 1);
    EXPECT_EQ(db.queryInteger("SELECT Sum(v) FROM victim"), 1);
    // sqlIdentifier wraps the name in double quotes and doubles each quote inside: a"b becomes
    // "a""b".
    EXPECT_EQ(sqlIdentifier("a\"b"), "\"a\"\"b\"");
}

TEST_F(SqliteDatabaseTest, QueryIntegerWithoutRowIsEmpty) {
    SqliteDatabase db(dir_ / "q.sqlite", SqliteDatabase::Mode::ReadWriteCreate);
    db.execute("CREATE TABLE t (v INTEGER)");
    // No row gives an empty optional.
    EXPECT_EQ(db.queryInteger("SELECT v FROM t"), std::nullopt);
    // An aggregate always yields a row, so Count gives 0 rather than nothing.
    EXPECT_EQ(db.queryInteger("SELECT Count(v) FROM t"), 0);
}

TEST_F(SqliteDatabaseTest, StatementMayOutliveItsDatabaseObject) {
    std::optional<SqliteStatement> statement;
    {
        SqliteDatabase db(dir_ / "late.sqlite", SqliteDatabase::Mode::ReadWriteCreate);
        db.execute("CREATE TABLE t (v INTEGER); INSERT INTO t VALUES (5)");
        // The statement is made while the database object exists.
        statement.emplace(db.prepare("SELECT v FROM t"));
    }
    // The database object's scope has ended, yet the statement still steps and reads its row.
    ASSERT_TRUE(statement->step());
    EXPECT_EQ(statement->columnInt(0), 5);
}

} // namespace
} // namespace dittaro
