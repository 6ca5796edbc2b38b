// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/user_program_directory.h"
#include "common/sqlite_database.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <unistd.h>

namespace dittaro {
namespace {

namespace fs = std::filesystem;

// Reads a whole file as raw bytes. A file that cannot be opened reads as an empty string.
std::string contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Creates any missing parent folders and replaces the whole file. It is used both for installed
// files and for files in the user's folder.
void put(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// An installed tree (bin/, the library folder, share/dittaro) with read-only shipped files, and
// the user's program directory beside it.
class UserProgramDirectory : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder name includes the process id and the test name, so runs at the same time
        // never share a tree. remove_all clears whatever an aborted earlier run left behind.
        root_ = fs::temp_directory_path() /
                ("dittaro_userdir_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        put(prefix() / "bin/dittaro", "program");
        // findInstalledLayout needs this library under the configured library folder;
        // OnlyAnInstalledTreeIsFound shows that without it the tree is not found.
        put(prefix() / DITTARO_INSTALL_LIBRARY_DIR / "libdittaro-audio.so", "library");
        put(prefix() / "share/dittaro/doc/hilfe.chm", "help");
        put(prefix() / "share/dittaro/data/VKX-Logo 15mm mit Schatten.png", "logo");
        ship("Dittaro_Data.sqlite", "settings v1");
        ship("Dittaro_Randomtext.sqlite", "texts v1");
    }
    void TearDown() override { fs::remove_all(root_); }

    fs::path prefix() const { return root_ / "usr"; }
    fs::path user() const { return root_ / "home/.local/share/dittaro"; }
    // If no layout is found, the failure is recorded and an empty layout is returned, so the test
    // goes on and reports its own checks too.
    InstalledLayout layout() const {
        const auto found = findInstalledLayout(prefix() / "bin");
        EXPECT_TRUE(found.has_value());
        return found.value_or(InstalledLayout{});
    }
    void ship(const std::string& name, const std::string& bytes) {
        const fs::path file = prefix() / "share/dittaro/data" / name;
        // An earlier ship() left the file read-only, so the owner's write permission is added back
        // before the file is overwritten.
        if (fs::exists(file)) {
            fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);
        }
        put(file, bytes);
        // A newer package brings a newer file, even within the file system's time resolution.
        fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(bytes.size()));
        // Shipped files end up readable by everyone and writable by no one, like files from a
        // package.
        fs::permissions(file,
                        fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    }
    // As SQLite changes a file: new contents, later time.
    void changeAsTheProgramDoes(const fs::path& file, const std::string& bytes) {
        // The user's copy ends up 5 s later than it was before the write, so it looks changed
        // after it was copied.
        const auto before = fs::last_write_time(file);
        put(file, bytes);
        fs::last_write_time(file, before + std::chrono::seconds(5));
    }

    fs::path root_;
};

TEST_F(UserProgramDirectory, FirstStartCreatesAWritableProgramDirectory) {
    prepareUserProgramDirectory(layout(), user());

    // Every folder the program writes into must exist after the first start.
    for (const char* folder : {"data", "texte", "wav", "mp3", "ogg", "cw1"}) {
        EXPECT_TRUE(fs::is_directory(user() / folder)) << folder;
    }
    EXPECT_EQ(contents(user() / "data/Dittaro_Data.sqlite"), "settings v1");
    EXPECT_EQ(contents(user() / "data/Dittaro_Randomtext.sqlite"), "texts v1");
    const auto perms = fs::status(user() / "data/Dittaro_Data.sqlite").permissions();
    // The shipped file was made read-only by ship(), so the copy must not keep those permissions.
    EXPECT_NE(perms & fs::perms::owner_write, fs::perms::none) << "the copy must be writable";
    // The read-only parts are reached through links, not copied.
    EXPECT_EQ(fs::read_symlink(user() / "libdittaro-audio.so"),
              prefix() / DITTARO_INSTALL_LIBRARY_DIR / "libdittaro-audio.so");
    EXPECT_EQ(contents(user() / "doc/hilfe.chm"), "help");
    EXPECT_EQ(contents(user() / "data/VKX-Logo 15mm mit Schatten.png"), "logo");
}

TEST_F(UserProgramDirectory, ANewerInstallationKeepsWhatTheUserChanged) {
    prepareUserProgramDirectory(layout(), user());
    changeAsTheProgramDoes(user() / "data/Dittaro_Data.sqlite", "my settings");
    // Both databases get a new version, but only the settings database was changed by the user:
    // the changed copy is kept and the untouched one is replaced.
    ship("Dittaro_Data.sqlite", "settings v2");
    ship("Dittaro_Randomtext.sqlite", "texts version 2");

    prepareUserProgramDirectory(layout(), user());
    EXPECT_EQ(contents(user() / "data/Dittaro_Data.sqlite"), "my settings");
    EXPECT_EQ(contents(user() / "data/Dittaro_Randomtext.sqlite"), "texts version 2")
        << "a copy never changed takes the newer version";

    // A third run with nothing new shipped must still keep the user's settings.
    prepareUserProgramDirectory(layout(), user());
    EXPECT_EQ(contents(user() / "data/Dittaro_Data.sqlite"), "my settings");
}

// The practice history is the user's alone: begun by the program, never copied from an
// installation, never replaced by one, with the log SQLite keeps beside it.
TEST_F(UserProgramDirectory, ThePracticeHistoryIsNeverShippedNorReplaced) {
    prepareUserProgramDirectory(layout(), user());
    // No history database is shipped during SetUp, and none is created here.
    EXPECT_FALSE(fs::exists(user() / "data/Dittaro_History.sqlite"));
    put(user() / "data/Dittaro_History.sqlite", "twenty years of practice");
    put(user() / "data/Dittaro_History.sqlite-wal", "the last entry");
    // A shipped history is offered on purpose, together with a newer settings database, so this
    // run has something to install.
    ship("Dittaro_History.sqlite", "a history from elsewhere");
    ship("Dittaro_Data.sqlite", "settings v2");

    prepareUserProgramDirectory(layout(), user());
    EXPECT_EQ(contents(user() / "data/Dittaro_History.sqlite"), "twenty years of practice");
    EXPECT_EQ(contents(user() / "data/Dittaro_History.sqlite-wal"), "the last entry");
}

// A version with a settings table and an interface-text table: the first version has one
// text, the second two.
void writeDataDatabase(const fs::path& file, const std::string& setting, bool secondText) {
    fs::create_directories(file.parent_path());
    // The old file is removed so the CREATE TABLE statements start from an empty database;
    // otherwise SQLite would reject them because the tables already exist.
    fs::remove(file);
    SqliteDatabase db(file, SqliteDatabase::Mode::ReadWriteCreate);
    db.execute("CREATE TABLE voreinstellungen (Sprache INTEGER, Name TEXT)");
    db.execute("INSERT INTO voreinstellungen VALUES (1, '" + setting + "')");
    if (secondText) {
        db.execute("CREATE TABLE texte_01 (c0 TEXT, c1 TEXT)");
        // Rows out of order: the language is the rowid, not the position.
        db.execute("INSERT INTO texte_01 (rowid, c0, c1) VALUES (2, 'en0', 'en1'), "
                   "(1, 'de0', 'de1')");
    } else {
        db.execute("CREATE TABLE texte_01 (c0 TEXT)");
        db.execute("INSERT INTO texte_01 (rowid, c0) VALUES (1, 'de0'), (2, 'en0')");
    }
}

// Returns the first column of the first row as text, or "(none)" when there is no row or the value
// is NULL. An INTEGER such as Sprache 3 comes back as "3".
std::string queryText(const fs::path& file, const std::string& sql) {
    SqliteDatabase db(file, SqliteDatabase::Mode::ReadOnly);
    SqliteStatement statement = db.prepare(sql);
    return statement.step() && !statement.columnIsNull(0) ? statement.columnText(0) : "(none)";
}

// The interface texts are the program's: a kept copy gets those of each new version, while
// the settings the user changed stay.
TEST_F(UserProgramDirectory, AKeptDatabaseGetsTheNewVersionsInterfaceTexts) {
    const fs::path shipped = prefix() / "share/dittaro/data/Dittaro_Data.sqlite";
    // SetUp shipped this file read-only, so it is made writable before a real SQLite database is
    // written over it.
    fs::permissions(shipped, fs::perms::owner_write, fs::perm_options::add);
    writeDataDatabase(shipped, "shipped v1", false);
    prepareUserProgramDirectory(layout(), user());
    const fs::path copy = user() / "data/Dittaro_Data.sqlite";
    {
        SqliteDatabase db(copy);
        db.execute("UPDATE voreinstellungen SET Name = 'mine'");
    }
    // The copy is made later than its copy time, as a changed file would be.
    fs::last_write_time(copy, fs::last_write_time(copy) + std::chrono::seconds(5));
    writeDataDatabase(shipped, "shipped v2", true);
    // The second version is pushed 10 s ahead, so it counts as newer than the user's copy.
    fs::last_write_time(shipped, fs::last_write_time(shipped) + std::chrono::seconds(10));

    prepareUserProgramDirectory(layout(), user());
    EXPECT_EQ(queryText(copy, "SELECT Name FROM voreinstellungen"), "mine");
    // Column c1 exists only in the second version. Rows are matched by rowid, so rowid 1 gets
    // "de1" although it was inserted second.
    EXPECT_EQ(queryText(copy, "SELECT c1 FROM texte_01 WHERE rowid = 1"), "de1");
    EXPECT_EQ(queryText(copy, "SELECT c1 FROM texte_01 WHERE rowid = 2"), "en1");

    // Still the user's: the next start, and later changes, leave it alone.
    {
        SqliteDatabase db(copy);
        db.execute("UPDATE voreinstellungen SET Name = 'mine again'");
    }
    prepareUserProgramDirectory(layout(), user());
    EXPECT_EQ(queryText(copy, "SELECT Name FROM voreinstellungen"), "mine again");
}

TEST(LocaleLanguage, TheFirstLocaleVariableSetChoosesTheLanguage) {
    // The variables are tried in the order LC_ALL, LC_MESSAGES, LANG. A null or empty value is
    // skipped, as the case {"", "", "fr"} gives 3.
    const struct {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        int language;
    } cases[] = {
        {nullptr, nullptr, "de_DE.UTF-8", 1},
        {nullptr, nullptr, "fr_CA.UTF-8", 3},
        {nullptr, nullptr, "en_GB.UTF-8", 2},
        {nullptr, nullptr, "it_IT.UTF-8", 2},
        {nullptr, nullptr, "C.UTF-8", 2},
        {nullptr, nullptr, nullptr, 2},
        {nullptr, "fr_FR", "de_DE.UTF-8", 3},
        {"de_AT@euro", "fr_FR", "en_US", 1},
        {"", "", "fr", 3},
        {nullptr, nullptr, "de", 1},
        {nullptr, nullptr, "dev_XX", 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(localeLanguage(c.lcAll, c.lcMessages, c.lang), c.language)
            << (c.lcAll ? c.lcAll : "-") << " " << (c.lcMessages ? c.lcMessages : "-") << " "
            << (c.lang ? c.lang : "-");
    }
}

// The shipped settings speak German; the first start in a user's folder speaks the locale's
// language, and from then on the user's choice holds.
TEST_F(UserProgramDirectory, TheFirstStartSpeaksTheLocalesLanguage) {
    const fs::path shipped = prefix() / "share/dittaro/data/Dittaro_Data.sqlite";
    fs::permissions(shipped, fs::perms::owner_write, fs::perm_options::add);
    writeDataDatabase(shipped, "shipped", false);
    // The values are copied into strings right away, because setenv and unsetenv may invalidate
    // the pointers that getenv returned.
    const char* saved[] = {std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG")};
    const std::string kept[] = {saved[0] ? saved[0] : "", saved[1] ? saved[1] : "",
                                saved[2] ? saved[2] : ""};
    ::unsetenv("LC_ALL");
    ::unsetenv("LC_MESSAGES");
    ::setenv("LANG", "fr_FR.UTF-8", 1);
    prepareUserProgramDirectory(layout(), user());
    const fs::path copy = user() / "data/Dittaro_Data.sqlite";
    // The shipped settings have Sprache 1, and the first copy is rewritten to the locale's 3.
    EXPECT_EQ(queryText(copy, "SELECT Sprache FROM voreinstellungen"), "3");
    {
        SqliteDatabase db(copy);
        db.execute("UPDATE voreinstellungen SET Sprache = 1");
    }
    // The time is moved forward so the later run sees a copy the user changed.
    fs::last_write_time(copy, fs::last_write_time(copy) + std::chrono::seconds(5));
    prepareUserProgramDirectory(layout(), user());
    // Once the copy exists, the locale no longer overrides the user's 1.
    EXPECT_EQ(queryText(copy, "SELECT Sprache FROM voreinstellungen"), "1");
    const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    // Each variable is restored as it was, or unset again if it was unset, so later tests see the
    // original environment.
    for (int i = 0; i < 3; ++i) {
        if (saved[i] != nullptr) {
            ::setenv(names[i], kept[i].c_str(), 1);
        } else {
            ::unsetenv(names[i]);
        }
    }
}

TEST_F(UserProgramDirectory, MissingOrEmptyDatabasesAreCopiedAgainAndForeignOnesKept) {
    prepareUserProgramDirectory(layout(), user());
    // A missing settings database and an empty random-text database are both copied again from the
    // installation.
    fs::remove(user() / "data/Dittaro_Data.sqlite");
    put(user() / "data/Dittaro_Randomtext.sqlite", "");
    prepareUserProgramDirectory(layout(), user());
    EXPECT_EQ(contents(user() / "data/Dittaro_Data.sqlite"), "settings v1");
    EXPECT_EQ(contents(user() / "data/Dittaro_Randomtext.sqlite"), "texts v1");

    // Put there by the user, with no record of a copy: theirs.
    fs::remove(user() / "data/.Dittaro_Data.sqlite.installed");
    put(user() / "data/Dittaro_Data.sqlite", "brought along");
    ship("Dittaro_Data.sqlite", "settings v2");
    prepareUserProgramDirectory(layout(), user());
    EXPECT_EQ(contents(user() / "data/Dittaro_Data.sqlite"), "brought along");
}

TEST_F(UserProgramDirectory, LinksFollowTheInstallationAndOwnFilesStay) {
    fs::create_directories(user());
    // The link points to a library that no longer exists; it must be pointed at the current
    // installation's library.
    fs::create_symlink(root_ / "old/libdittaro-audio.so", user() / "libdittaro-audio.so");
    // A regular file named "doc" sits where the help folder would go and must survive untouched.
    put(user() / "doc", "a file of the user's");
    prepareUserProgramDirectory(layout(), user());
    EXPECT_EQ(fs::read_symlink(user() / "libdittaro-audio.so"),
              prefix() / DITTARO_INSTALL_LIBRARY_DIR / "libdittaro-audio.so");
    EXPECT_EQ(contents(user() / "doc"), "a file of the user's");
}

TEST_F(UserProgramDirectory, AFailureNamesThePath) {
    // A regular file sits where the user's folder belongs, so preparing it has to fail.
    put(root_ / "home/.local/share/dittaro", "a file where the folder belongs");
    try {
        prepareUserProgramDirectory(layout(), user());
        // This line is reached only when no exception was thrown.
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        // The error text must contain the path of the user's folder.
        EXPECT_NE(std::string(error.what()).find(user().string()), std::string::npos)
            << error.what();
    }
}

TEST_F(UserProgramDirectory, OnlyAnInstalledTreeIsFound) {
    // This path was never created, so nothing is found there.
    EXPECT_FALSE(findInstalledLayout(root_ / "build/dist").has_value());
    fs::remove(prefix() / DITTARO_INSTALL_LIBRARY_DIR / "libdittaro-audio.so");
    EXPECT_FALSE(findInstalledLayout(prefix() / "bin").has_value());
}

TEST(UserProgramDirectoryPath, FollowsXdgDataHome) {
    // HOME is changed for the test, so its value is saved now and restored at the end.
    const std::string home = std::getenv("HOME") != nullptr ? std::getenv("HOME") : "";
    const char* saved = std::getenv("XDG_DATA_HOME");
    const std::string savedValue = saved != nullptr ? saved : "";
    ::setenv("HOME", "/home/op", 1);
    const struct {
        const char* dataHome; // nullptr: unset
        const char* directory;
    } cases[] = {
        {nullptr, "/home/op/.local/share/dittaro"},
        {"/data/op", "/data/op/dittaro"},
        {"relative/path", "/home/op/.local/share/dittaro"},
        {"", "/home/op/.local/share/dittaro"},
    };
    for (const auto& c : cases) {
        if (c.dataHome != nullptr) {
            ::setenv("XDG_DATA_HOME", c.dataHome, 1);
        } else {
            ::unsetenv("XDG_DATA_HOME");
        }
        EXPECT_EQ(userProgramDirectory(), fs::path(c.directory))
            << (c.dataHome ? c.dataHome : "unset");
    }
    ::setenv("HOME", home.c_str(), 1);
    if (saved != nullptr) {
        ::setenv("XDG_DATA_HOME", savedValue.c_str(), 1);
    } else {
        ::unsetenv("XDG_DATA_HOME");
    }
}

} // namespace
} // namespace dittaro
