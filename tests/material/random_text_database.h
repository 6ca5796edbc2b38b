// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A random-text database as the program ships it (the index table only), in a file of
// its own for each test.

#include "common/sqlite_database.h"
#include "common/text_file.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace dittaro::test {

// Gives each test its own empty random-text database. SetUp builds a directory under the system
// temp path, named after the process id and the current test, wipes it and creates it again. It
// then runs the shipped randomtext.sql schema on a new SQLite file there, and TearDown removes the
// whole directory. Tests open that file through databasePath() and read single-column query
// results with rows().
class RandomTextDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The pid and the test name keep parallel runs and separate tests from sharing or deleting
        // each other's files.
        dir_ = std::filesystem::temp_directory_path() /
               ("dittaro_randomtext_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier aborted run with the same pid and test name left, so the schema
        // is applied to a fresh file.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        // This connection goes out of scope at the end of SetUp, so each test opens its own.
        SqliteDatabase db(databasePath(), SqliteDatabase::Mode::ReadWriteCreate);
        db.execute(readFileBytes(std::filesystem::path(DITTARO_SOURCE_DIR) /
                                 "data/schema/randomtext.sql"));
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::filesystem::path databasePath() const { return dir_ / "Dittaro_Randomtext.sqlite"; }

    // Steps the statement to its end and collects column 0 of every row as text, in the order
    // SQLite returns them; an empty result gives an empty vector.
    static std::vector<std::string> rows(SqliteDatabase& db, const std::string& sql) {
        std::vector<std::string> out;
        SqliteStatement s = db.prepare(sql);
        while (s.step()) {
            out.push_back(s.columnText(0));
        }
        return out;
    }

    std::filesystem::path dir_;
};

} // namespace dittaro::test
