// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/user_program_directory.h"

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

std::string contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void put(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// An installed tree (bin/, the library folder, share/dittaro) with read-only shipped files, and
// the user's program directory beside it.
class UserProgramDirectory : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() /
                ("dittaro_userdir_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        put(prefix() / "bin/dittaro", "program");
        put(prefix() / DITTARO_INSTALL_LIBRARY_DIR / "libdittaro-audio.so", "library");
        put(prefix() / "share/dittaro/doc/hilfe.chm", "help");
        put(prefix() / "share/dittaro/data/VKX-Logo 15mm mit Schatten.png", "logo");
        ship("Dittaro_Data.sqlite", "settings v1");
        ship("Dittaro_Randomtext.sqlite", "texts v1");
    }
    void TearDown() override { fs::remove_all(root_); }

    fs::path prefix() const { return root_ / "usr"; }
    fs::path user() const { return root_ / "home/.local/share/dittaro"; }
    InstalledLayout layout() const {
        const auto found = findInstalledLayout(prefix() / "bin");
        EXPECT_TRUE(found.has_value());
        return found.value_or(InstalledLayout{});
    }
    void ship(const std::string& name, const std::string& bytes) {
        const fs::path file = prefix() / "share/dittaro/data" / name;
        if (fs::exists(file)) {
            fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);
        }
        put(file, bytes);
        // A newer package brings a newer file, even within the file system's time resolution.
        fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(bytes.size()));
        fs::permissions(file,
                        fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    }
    // As SQLite changes a file: new contents, later time.
    void changeAsTheProgramDoes(const fs::path& file, const std::string& bytes) {
        const auto before = fs::last_write_time(file);
        put(file, bytes);
        fs::last_write_time(file, before + std::chrono::seconds(5));
    }

    fs::path root_;
};

TEST_F(UserProgramDirectory, FirstStartCreatesAWritableProgramDirectory) {
    prepareUserProgramDirectory(layout(), user());

    for (const char* folder : {"data", "texte", "wav", "mp3", "ogg", "cw1"}) {
        EXPECT_TRUE(fs::is_directory(user() / folder)) << folder;
    }
    EXPECT_EQ(contents(user() / "data/Dittaro_Data.sqlite"), "settings v1");
    EXPECT_EQ(contents(user() / "data/Dittaro_Randomtext.sqlite"), "texts v1");
    const auto perms = fs::status(user() / "data/Dittaro_Data.sqlite").permissions();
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
    ship("Dittaro_Data.sqlite", "settings v2");
    ship("Dittaro_Randomtext.sqlite", "texts version 2");

    prepareUserProgramDirectory(layout(), user());
    EXPECT_EQ(contents(user() / "data/Dittaro_Data.sqlite"), "my settings");
    EXPECT_EQ(contents(user() / "data/Dittaro_Randomtext.sqlite"), "texts version 2")
        << "a copy never changed takes the newer version";

    prepareUserProgramDirectory(layout(), user());
    EXPECT_EQ(contents(user() / "data/Dittaro_Data.sqlite"), "my settings");
}

TEST_F(UserProgramDirectory, MissingOrEmptyDatabasesAreCopiedAgainAndForeignOnesKept) {
    prepareUserProgramDirectory(layout(), user());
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
    fs::create_symlink(root_ / "old/libdittaro-audio.so", user() / "libdittaro-audio.so");
    put(user() / "doc", "a file of the user's");
    prepareUserProgramDirectory(layout(), user());
    EXPECT_EQ(fs::read_symlink(user() / "libdittaro-audio.so"),
              prefix() / DITTARO_INSTALL_LIBRARY_DIR / "libdittaro-audio.so");
    EXPECT_EQ(contents(user() / "doc"), "a file of the user's");
}

TEST_F(UserProgramDirectory, AFailureNamesThePath) {
    put(root_ / "home/.local/share/dittaro", "a file where the folder belongs");
    try {
        prepareUserProgramDirectory(layout(), user());
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find(user().string()), std::string::npos)
            << error.what();
    }
}

TEST_F(UserProgramDirectory, OnlyAnInstalledTreeIsFound) {
    EXPECT_FALSE(findInstalledLayout(root_ / "build/dist").has_value());
    fs::remove(prefix() / DITTARO_INSTALL_LIBRARY_DIR / "libdittaro-audio.so");
    EXPECT_FALSE(findInstalledLayout(prefix() / "bin").has_value());
}

TEST(UserProgramDirectoryPath, FollowsXdgDataHome) {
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
