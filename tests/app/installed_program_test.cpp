// SPDX-License-Identifier: GPL-3.0-or-later
// The program as a user gets it from `cmake --install` or the Debian package: shipped files
// writable by their owner only, manual pages, a launcher the desktop accepts, and a start from
// the menu (any working directory) that runs in the user's own program directory.

#include "support/command_run.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <unistd.h>

namespace dittaro::test {
namespace {

namespace fs = std::filesystem;

// Reads a whole file as raw bytes; a file that cannot be opened yields an empty string.
std::string bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class InstalledProgram : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The process id in the folder name keeps parallel runs apart, and remove_all clears
        // whatever an earlier run with the same id left behind.
        root_ = fs::temp_directory_path() / ("dittaro_installed_" + std::to_string(::getpid()));
        fs::remove_all(root_);
        // Installs the build tree under root_/usr. Merging stderr into the captured output makes a
        // failure show cmake's own messages.
        const CommandRun install =
            runCommand(std::string(CMAKE_COMMAND) + " --install '" + DITTARO_BINARY_DIR +
                       "' --prefix '" + (root_ / "usr").string() + "' 2>&1");
        ASSERT_EQ(install.status, 0) << install.out;
    }
    // Removes the whole installation, together with the home and runtime folders the second test
    // creates.
    static void TearDownTestSuite() { fs::remove_all(root_); }

    static fs::path prefix() { return root_ / "usr"; }
    // Shared by all tests of the suite, so the installation runs once for them all.
    static inline fs::path root_;
};

TEST_F(InstalledProgram, ShipsEveryFileWithAValidLauncher) {
    // DITTARO_INSTALL_LIBRARY_DIR is a string literal that joins the file name at compile time.
    // library must outlive files, which keeps a pointer into it.
    const std::string library = DITTARO_INSTALL_LIBRARY_DIR "/libdittaro-audio.so";
    const char* files[] = {
        "bin/dittaro",
        "bin/dittaro-cli",
        library.c_str(),
        "share/dittaro/doc/hilfe.chm",
        "share/dittaro/doc/help.chm",
        "share/dittaro/doc/aide.chm",
        "share/dittaro/data/Dittaro_Data.sqlite",
        "share/dittaro/data/Dittaro_Randomtext.sqlite",
        "share/dittaro/data/VKX-Logo 15mm mit Schatten.png",
        "share/applications/org.dittaro.Dittaro.desktop",
        "share/metainfo/org.dittaro.Dittaro.metainfo.xml",
        "share/icons/hicolor/scalable/apps/org.dittaro.Dittaro.svg",
        "share/icons/hicolor/48x48/apps/org.dittaro.Dittaro.png",
        "share/icons/hicolor/256x256/apps/org.dittaro.Dittaro.png",
        "share/man/man1/dittaro.1.gz",
        "share/man/man1/dittaro-cli.1.gz",
        "share/doc/dittaro/copyright",
    };
    for (const char* file : files) {
        EXPECT_TRUE(fs::is_regular_file(prefix() / file)) << file;
    }
    // Data as a distribution ships it: readable by all, writable by its owner (root) alone.
    const fs::perms shipped = fs::perms::owner_read | fs::perms::owner_write |
                              fs::perms::group_read | fs::perms::others_read;
    for (const char* data : {"share/dittaro/data/Dittaro_Data.sqlite",
                             "share/dittaro/doc/hilfe.chm", "share/man/man1/dittaro-cli.1.gz"}) {
        EXPECT_EQ(fs::status(prefix() / data).permissions(), shipped) << data;
    }
    // Manual pages compressed without a time stamp, so that the package is reproducible.
    for (const char* page : {"share/man/man1/dittaro.1.gz", "share/man/man1/dittaro-cli.1.gz"}) {
        const std::string gzip = bytes(prefix() / page);
        // A gzip header is ten bytes: the magic bytes, then the method and flags, then the
        // modification time in bytes four to seven, which must be zero.
        ASSERT_GE(gzip.size(), 10u) << page;
        EXPECT_EQ(gzip.substr(0, 2), "\x1f\x8b") << page;
        EXPECT_EQ(gzip.substr(4, 4), std::string(4, '\0')) << page << ": time stamp";
    }
    const CommandRun desktop = runCommand(
        "desktop-file-validate '" +
        (prefix() / "share/applications/org.dittaro.Dittaro.desktop").string() + "' 2>&1");
    EXPECT_EQ(desktop.status, 0) << desktop.out;
    // An exit status of zero is not enough: any output containing "error" fails as well.
    EXPECT_EQ(desktop.out.find("error"), std::string::npos) << desktop.out;
    // --no-net keeps the validation offline; only its exit status is checked.
    const CommandRun metainfo = runCommand(
        "appstreamcli validate --no-net '" +
        (prefix() / "share/metainfo/org.dittaro.Dittaro.metainfo.xml").string() + "' 2>&1");
    EXPECT_EQ(metainfo.status, 0) << metainfo.out;
}

// Started as the menu entry starts it: by name, from some other folder.
TEST_F(InstalledProgram, RunsInTheUsersOwnProgramDirectory) {
    const fs::path dataHome = root_ / "home/data";
    const fs::path runtime = root_ / "run";
    // Qt expects the runtime folder to belong to the user with mode 0700, which is why these
    // permissions are set.
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all);
    const fs::path shipped = prefix() / "share/dittaro/data/Dittaro_Data.sqlite";
    // Kept to show afterwards that the program did not write to the installed database.
    const std::string shippedBefore = bytes(shipped);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_DATA_HOME", QString::fromStdString(dataHome.string()));
    environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime.string()));
    // offscreen lets the window run without a display.
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("DITTARO_AUDIO", "null");
    // Without this, LeakSanitizer would report at exit and could turn a clean exit into a failing
    // exit code.
    environment.insert("ASAN_OPTIONS", "detect_leaks=0");
    QProcess process;
    process.setProcessEnvironment(environment);
    // Using the filesystem root as working directory shows that the program does not rely on being
    // started from its own folder.
    process.setWorkingDirectory(QDir::rootPath());
    process.setProgram(QString::fromStdString((prefix() / "bin/dittaro").string()));
    process.start();
    ASSERT_TRUE(process.waitForStarted(10000));

    // The window is up once the settings have been read: the lock is taken before that, the
    // user's database copied before that.
    const fs::path user = dataHome / "dittaro";
    bool up = false;
    // Polls every 50 ms for at most 600 rounds, about thirty seconds, and stops early if the
    // process exits.
    for (int i = 0; i < 600 && !up && process.state() == QProcess::Running; ++i) {
        // The random-text database and the doc folder in the user directory are taken as the last
        // things made there before the window is up.
        up = fs::exists(user / "data/Dittaro_Randomtext.sqlite") && fs::exists(user / "doc");
        QThread::msleep(50);
    }
    ASSERT_TRUE(up) << process.readAllStandardError().toStdString();
    // Gives the window a second to settle before SIGTERM asks it to quit.
    QThread::msleep(1000);
    ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
    ASSERT_TRUE(process.waitForFinished(60000));
    // NormalExit with code 0 means the program handled SIGTERM and shut itself down; a process
    // killed by the signal reports CrashExit.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();

    // The first start creates each of these folders in the user's program directory.
    for (const char* folder : {"data", "texte", "wav", "mp3", "ogg", "cw1"}) {
        EXPECT_TRUE(fs::is_directory(user / folder)) << folder;
    }
    EXPECT_TRUE(fs::is_regular_file(user / "data/Dittaro_Data.sqlite"));
    EXPECT_TRUE(fs::is_regular_file(user / "doc/hilfe.chm"));
    EXPECT_TRUE(fs::is_regular_file(user / "libdittaro-audio.so"));
    // The program works on its own copy, and the shipped file must keep every byte.
    EXPECT_EQ(bytes(shipped), shippedBefore) << "the installed database must stay as shipped";
}

} // namespace
} // namespace dittaro::test
