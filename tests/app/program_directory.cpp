// SPDX-License-Identifier: GPL-3.0-or-later
#include "program_directory.h"

#include "common/sqlite_database.h"

#include <QApplication>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace dittaro::test {

namespace fs = std::filesystem;

// Creates the QApplication only when none exists and never deletes it, so later tests in the same
// process reuse it. The static argc and argv outlive every caller because QApplication keeps
// references to them.
void ensureApplication() {
    static int argc = 1;
    static char name[] = "app_tests";
    static char* argv[] = {name, nullptr};
    if (QApplication::instance() == nullptr) {
        new QApplication(argc, argv);
    }
}

namespace {

// The staged build output. The help files and the audio library are linked from here rather than
// copied.
const fs::path kDist = fs::path(DITTARO_BINARY_DIR) / "dist";
// The databases as built: the staged ones may hold settings changed by hand.
const fs::path kPristineData = DITTARO_PRISTINE_DATA_DIR;

// Builds a folder name from the process id, a per-process counter and the current test's name, so
// two directories made in one test, or made by test processes running side by side, get different
// names. Outside a running test the name part is "setup". Slashes from parameterized test names
// become underscores so the result stays a single path component.
std::string uniqueName() {
    static int counter = 0;
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info != nullptr ? info->name() : "setup";
    for (char& c : name) {
        if (c == '/') {
            c = '_';
        }
    }
    return "dittaro-app-" + std::to_string(getpid()) + "-" + std::to_string(++counter) + "-" + name;
}

} // namespace

ProgramDirectory::ProgramDirectory() : path_(fs::temp_directory_path() / uniqueName()) {
    // Clears any folder of the same name left by an earlier run, so the copies below start from
    // nothing.
    fs::remove_all(path_);
    for (const char* folder : {"data", "doc", "texte", "wav", "mp3", "ogg", "cw1"}) {
        fs::create_directories(path_ / folder);
    }
    // A symlink, so the program loads the staged library. useWrongAudioVersion replaces just this
    // link.
    fs::create_symlink(kDist / "libdittaro-audio.so", path_ / "libdittaro-audio.so");
    for (const char* help : {"hilfe.chm", "help.chm", "aide.chm", "hilfe.chm.sha256",
                             "help.chm.sha256", "aide.chm.sha256"}) {
        fs::create_symlink(kDist / "doc" / help, path_ / "doc" / help);
    }
    // Real copies, unlike the links above, so each test may change its databases without touching
    // the pristine ones.
    for (const char* database : {"Dittaro_Data.sqlite", "Dittaro_Randomtext.sqlite"}) {
        fs::copy_file(kPristineData / database, path_ / "data" / database);
    }
}

// Uses the error_code overload so a failed removal cannot throw from the destructor.
ProgramDirectory::~ProgramDirectory() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

void ProgramDirectory::execute(const std::string& sql) const {
    SqliteDatabase db(dataDatabase());
    db.execute(sql);
}

// Returns the first column of the first row, or an empty string when the query yields no row. An
// empty value and a missing row therefore look the same.
std::string ProgramDirectory::text(const std::string& sql) const {
    SqliteDatabase db(dataDatabase(), SqliteDatabase::Mode::ReadOnly);
    SqliteStatement statement = db.prepare(sql);
    return statement.step() ? statement.columnText(0) : std::string();
}

// Throws rather than returning a number when there is no row, so a test reading a missing value
// fails loudly.
long long ProgramDirectory::integer(const std::string& sql) const {
    SqliteDatabase db(dataDatabase(), SqliteDatabase::Mode::ReadOnly);
    const auto value = db.queryInteger(sql);
    if (!value) {
        throw std::runtime_error("no row: " + sql);
    }
    return *value;
}

// Concatenates every column of every row of both tables in column order. Comparing two dumps as
// strings shows whether any stored value changed.
std::string ProgramDirectory::settingsDump() const {
    SqliteDatabase db(dataDatabase(), SqliteDatabase::Mode::ReadOnly);
    std::string out;
    for (const char* table : {"kochtrainer", "voreinstellungen"}) {
        SqliteStatement statement = db.prepare(std::string("SELECT * FROM ") + table);
        while (statement.step()) {
            for (int c = 0; c < statement.columnCount(); ++c) {
                out += statement.columnName(c) + "=" + statement.columnText(c) + ";";
            }
        }
    }
    return out;
}

// Reads the whole file in binary mode, so CRLF line ends and multibyte text arrive unchanged.
std::string ProgramDirectory::bytes(const fs::path& relative) const {
    std::ifstream file(path_ / relative, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

// Removes the old link first because create_symlink fails when the target path already exists.
void ProgramDirectory::useWrongAudioVersion() const {
    fs::remove(path_ / "libdittaro-audio.so");
    fs::create_symlink(WRONG_VERSION_AUDIO_LIBRARY, path_ / "libdittaro-audio.so");
}

} // namespace dittaro::test
