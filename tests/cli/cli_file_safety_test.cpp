// SPDX-License-Identifier: GPL-3.0-or-later
// dittaro-cli against a careless or hostile user's files: a write never replaces the database
// it reads nor a file that is no history, an interrupted command leaves the old file and no
// temporary one, a pipe nobody serves ends in a message instead of a hang, and the program
// directory is found where the installed window keeps it.

#include "common/sqlite_database.h"
#include "common/text_file.h"
#include "support/command_run.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace dittaro {
namespace {

namespace fs = std::filesystem;
using test::CommandRun;

// Wraps text in single quotes for the shell, with each ' written as '\'' (close, escaped quote,
// reopen): it's becomes 'it'\''s'.
std::string quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

std::string contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each test gets its own folder with a data/ holding a random-text database made from the schema
// in the source tree, so the randomtext commands run from that folder find it there.
class CliFileSafety : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("dittaro_cli_files_" + std::to_string(::getpid()) + "_" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "data");
        SqliteDatabase db(dir_ / "data/Dittaro_Randomtext.sqlite",
                          SqliteDatabase::Mode::ReadWriteCreate);
        db.execute(readFileBytes(fs::path(DITTARO_SOURCE_DIR) / "data/schema/randomtext.sql"));
    }
    void TearDown() override { fs::remove_all(dir_); }

    // In the folder, standard output and error together; a command that waited for ever
    // would end after a minute, failing its test.
    CommandRun cli(const std::string& args, const std::string& environment = "") {
        // The environment assignments stand before timeout, which passes them on to the program.
        return test::runCommand("cd " + quoted(dir_.string()) + " && LC_ALL=C " + environment +
                                " timeout 60 " + DITTARO_CLI + " " + args + " 2>&1");
    }
    // The hidden files of a folder: temporary files left behind.
    std::vector<std::string> hidden(const fs::path& folder) const {
        // Only the folder's own entries are looked at, not its subfolders.
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (entry.path().filename().string().starts_with(".")) {
                names.push_back(entry.path().filename().string());
            }
        }
        return names;
    }
    // EXPECT rather than ASSERT because gtest's ASSERT macros only work in functions returning
    // void.
    fs::path fifo(const std::string& name) const {
        const fs::path path = dir_ / name;
        EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
        return path;
    }

    fs::path dir_;
};

// The database itself, a symbolic link to it, a hard link to it and a roundabout path to it all
// name the same file; each export there must be refused with status 2, leaving the bytes as they
// were and the list still showing Calls.
TEST_F(CliFileSafety, AnExportNeverReplacesTheDatabaseItReads) {
    std::ofstream(dir_ / "calls.txt") << "dl1abc\ndk2xyz\n";
    ASSERT_EQ(cli("randomtext import calls.txt --name Calls").status, 0);
    const std::string before = contents(dir_ / "data/Dittaro_Randomtext.sqlite");
    fs::create_symlink("data/Dittaro_Randomtext.sqlite", dir_ / "link.txt");
    fs::create_hard_link(dir_ / "data/Dittaro_Randomtext.sqlite", dir_ / "second.txt");
    for (const std::string target : {"data/Dittaro_Randomtext.sqlite", "link.txt", "second.txt",
                                     "./data/../data/Dittaro_Randomtext.sqlite"}) {
        SCOPED_TRACE(target);
        const CommandRun run = cli("randomtext export Calls --out " + quoted(target));
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.out.find(target + " is a file Dittaro reads or has open"), std::string::npos)
            << run.out;
    }
    EXPECT_EQ(contents(dir_ / "data/Dittaro_Randomtext.sqlite"), before);
    EXPECT_EQ(cli("randomtext list").out, "Calls\n");
    // Nor does a render replace the text file it is made from.
    std::ofstream(dir_ / "text.wav") << "cq cq de dl1abc";
    EXPECT_EQ(cli("render --file text.wav --out text.wav").status, 2);
    EXPECT_EQ(contents(dir_ / "text.wav"), "cq cq de dl1abc");
}

TEST_F(CliFileSafety, MarkNeverTakesOverAFileThatIsNoHistory) {
    // A PNG signature of eight bytes, its length given because the literal holds a carriage return
    // and line feeds, then 300 filler bytes.
    const std::string picture = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(300, '\x42');
    std::ofstream(dir_ / "data/logo.png", std::ios::binary) << picture;
    const CommandRun run = cli("mark --history data/logo.png 'a b' 'a b'");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.out.find("data/logo.png is not a practice history"), std::string::npos)
        << run.out;
    EXPECT_EQ(contents(dir_ / "data/logo.png"), picture);
    EXPECT_TRUE(hidden(dir_ / "data").empty());
    // data/ holds the picture and the random-text database: two entries.
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir_ / "data")) {
        ++files;
    }
    EXPECT_EQ(files, 2u) << "nothing renamed, nothing created";

    // An empty path is refused with its own message.
    const CommandRun empty = cli("mark --history '' 'a b' 'a b'");
    EXPECT_EQ(empty.status, 2);
    EXPECT_NE(empty.out.find("--history needs a file"), std::string::npos) << empty.out;
}

// A command ended by a signal while it writes: the old target as it was, no temporary file,
// no encoder left running.
TEST_F(CliFileSafety, AnInterruptedRenderLeavesTheOldFileAndNoTemporaryFile) {
    fs::create_directories(dir_ / "bin");
    // An encoder that writes a little, tells its process id and then takes its time.
    std::ofstream(dir_ / "bin" / "lame")
        << "#!/bin/sh\nfor last; do :; done\nprintf partial > \"$last\"\necho $$ > "
        << quoted((dir_ / "encoder.pid").string()) << "\nexec sleep 60\n";
    fs::permissions(dir_ / "bin" / "lame", fs::perms::owner_all);
    // Both targets exist before any render, so an interrupted write must leave their old contents.
    for (const std::string target : {"r.wav", "r.mp3"}) {
        std::ofstream(dir_ / target) << "the old file";
    }
    // 200 words at 10 per minute make a WAV long enough to be caught while it is written.
    const std::string words = [] {
        std::string text;
        for (int i = 0; i < 200; ++i) {
            text += "paris ";
        }
        return text;
    }();
    // A WAV long enough to be caught while it is written; an MP3 rendered at once.
    const struct {
        std::string target;
        int signal;
        std::string text;
    } cases[] = {{"r.wav", SIGINT, words},
                 {"r.wav", SIGHUP, words},
                 {"r.mp3", SIGTERM, "e"},
                 {"r.mp3", SIGINT, "e"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target + " " + std::to_string(c.signal));
        fs::remove(dir_ / "encoder.pid");
        // The child resets the three signals to their default action, since ignored signals stay
        // ignored across exec and would keep the program from being stopped; _exit(127) if exec
        // fails.
        const pid_t child = ::fork();
        if (child == 0) {
            ::chdir(dir_.c_str());
            // Our encoder first; the system's folders after it for the tools it calls.
            ::setenv("PATH", ((dir_ / "bin").string() + ":/usr/bin:/bin").c_str(), 1);
            for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
                ::signal(signal, SIG_DFL);
            }
            ::execl(DITTARO_CLI, DITTARO_CLI, "render", "--bpm", "10", "--out", c.target.c_str(),
                    c.text.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // Stopped while the file is being written: the WAV's temporary file has grown, or
        // the encoder has begun.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // The MP3 has begun once the encoder has written its id; the WAV once a hidden file in the
        // folder is over 1000000 bytes.
        const auto begun = [&] {
            if (c.target == "r.mp3") {
                return fs::exists(dir_ / "encoder.pid");
            }
            for (const std::string& name : hidden(dir_)) {
                std::error_code error;
                if (fs::file_size(dir_ / name, error) > 1000000) {
                    return true;
                }
            }
            return false;
        };
        // Polls every 20 ms for at most 60 seconds.
        while (!begun() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ASSERT_TRUE(begun());
        ::kill(child, c.signal);
        int status = 0;
        ::waitpid(child, &status, 0);
        // The program must end as killed by that very signal, not with an exit status of its own.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << status;
        EXPECT_EQ(contents(dir_ / c.target), "the old file");
        EXPECT_TRUE(hidden(dir_).empty());
        // The encoder must be gone within about 5 seconds (500 waits of 10 ms); kill with signal 0
        // fails once no such process exists.
        if (c.target == "r.mp3") {
            const pid_t encoder = std::stoi(contents(dir_ / "encoder.pid"));
            const auto gone = [encoder] { return ::kill(encoder, 0) != 0; };
            for (int i = 0; i < 500 && !gone(); ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            EXPECT_TRUE(gone()) << "the encoder runs on";
        }
    }
}

TEST_F(CliFileSafety, LeftoversOfAKilledRenderGoWithTheNextWriteIntoTheFolder) {
    // A child that exits at once and is reaped gives a process id that no longer runs; the
    // leftover is named as a temporary file of that process.
    const pid_t dead = [] {
        const pid_t child = ::fork();
        if (child == 0) {
            ::_exit(0);
        }
        ::waitpid(child, nullptr, 0);
        return child;
    }();
    const std::string leftover = ".r.mp3." + std::to_string(dead) + ".0.part";
    std::ofstream(dir_ / leftover) << "a fragment";
    // A write into the same folder must remove that leftover of a dead process.
    ASSERT_EQ(cli("render --out other.wav e").status, 0);
    EXPECT_FALSE(fs::exists(dir_ / leftover));
}

TEST_F(CliFileSafety, APipeNobodyServesEndsInAMessage) {
    // Nobody opens these pipes from the other end: a write would wait for a reader and a read for
    // a writer, so each command must end with status 2 and one line before the 60-second timeout.
    fifo("f.wav");
    fifo("f.cw1");
    fifo("f.txt");
    fifo("h.sqlite");
    std::ofstream(dir_ / "calls.txt") << "dl1abc\n";
    ASSERT_EQ(cli("randomtext import calls.txt --name Calls").status, 0);
    const struct {
        std::string args;
        std::string message;
    } cases[] = {
        {"render --out f.wav e", "no program reads from the pipe"},
        {"cw1 write f.cw1 +100-100", "no program reads from the pipe"},
        {"randomtext export Calls --out f.txt", "no program reads from the pipe"},
        {"history --db h.sqlite", "not a regular file"},
        {"decode --audio h.sqlite", "nothing arrived through the pipe"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const CommandRun run = cli(c.args);
        EXPECT_EQ(run.status, 2) << run.out;
        EXPECT_NE(run.out.find(c.message), std::string::npos) << run.out;
        EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << run.out;
    }
}

// lame and oggenc make the MP3 and Ogg files, and bash is needed for the <( ) process
// substitution.
TEST_F(CliFileSafety, SoundThroughAPipeDecodesAsTheFileDoes) {
    if (test::runCommand("command -v lame >/dev/null && command -v oggenc >/dev/null && "
                         "command -v oggdec >/dev/null && command -v bash >/dev/null")
            .status != 0) {
        GTEST_SKIP() << "lame, oggenc, oggdec and bash are needed";
    }
    ASSERT_EQ(cli("render --out cq.wav --bpm 100 'cq de dl1abc'").status, 0);
    ASSERT_EQ(test::runCommand("cd " + quoted(dir_.string()) +
                               " && lame --quiet cq.wav cq.mp3 && oggenc -Q -o cq.ogg cq.wav")
                  .status,
              0);
    for (const std::string file : {"cq.wav", "cq.mp3", "cq.ogg"}) {
        SCOPED_TRACE(file);
        const CommandRun direct = cli("decode --audio " + file);
        ASSERT_EQ(direct.status, 0) << direct.out;
        EXPECT_EQ(direct.out, "cq de dl1abc\n");
        // The program reads through the /dev/fd path bash substitutes, a pipe it cannot seek in.
        const CommandRun piped = test::runCommand("cd " + quoted(dir_.string()) + " && bash -c " +
                                                  quoted(std::string("timeout 60 ") + DITTARO_CLI +
                                                         " decode --audio <(cat " + file + ")") +
                                                  " 2>&1");
        EXPECT_EQ(piped.status, 0) << piped.out;
        EXPECT_EQ(piped.out, direct.out);
        // A named pipe fed by a cat in the background, which opens it for writing once the program
        // opens it for reading.
        const fs::path named = fifo("named-" + file);
        const CommandRun fed = test::runCommand(
            "cd " + quoted(dir_.string()) + " && (cat " + file + " > " + quoted(named.string()) +
            " &) && timeout 60 " + DITTARO_CLI + " decode --audio " + quoted(named.string()));
        EXPECT_EQ(fed.out, direct.out);
    }
}

TEST_F(CliFileSafety, AClosedStandardOutputIsAnError) {
    // mark creates the history h.sqlite that the first command reads.
    ASSERT_EQ(cli("mark --history h.sqlite 'a b' 'a b'").status, 0);
    for (const std::string args :
         {"history --db h.sqlite", "decode +100-100", "timing e", "--version"}) {
        SCOPED_TRACE(args);
        // 2>&1 comes before >&-, so the error message still reaches the captured output while
        // standard output is closed.
        const CommandRun run = test::runCommand("cd " + quoted(dir_.string()) + " && " +
                                                DITTARO_CLI + " " + args + " 2>&1 >&-");
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.out.find("cannot write the standard output"), std::string::npos) << run.out;
    }
    // A history opened while the output is closed does not take its place.
    const std::string before = contents(dir_ / "h.sqlite");
    test::runCommand("cd " + quoted(dir_.string()) + " && " + DITTARO_CLI +
                     " history --db h.sqlite >&- 2>/dev/null");
    EXPECT_EQ(contents(dir_ / "h.sqlite"), before);
}

TEST_F(CliFileSafety, WithoutDataHereTheUsersProgramDirectoryIsUsed) {
    const fs::path elsewhere = dir_ / "elsewhere";
    const fs::path home = dir_ / "home";
    fs::create_directories(elsewhere);
    fs::create_directories(home / ".local/share/dittaro/data");
    fs::copy_file(dir_ / "data/Dittaro_Randomtext.sqlite",
                  home / ".local/share/dittaro/data/Dittaro_Randomtext.sqlite");
    std::ofstream(dir_ / "calls.txt") << "dl1abc\n";
    // HOME points into the test folder and XDG_DATA_HOME is empty, so a folder without data/ falls
    // back to HOME/.local/share/dittaro.
    const std::string user = "HOME=" + quoted(home.string()) + " XDG_DATA_HOME=";
    const auto run = [&](const std::string& folder, const std::string& args) {
        return test::runCommand("cd " + quoted(folder) + " && LC_ALL=C " + user + " " +
                                DITTARO_CLI + " " + args + " 2>&1");
    };
    ASSERT_EQ(run(elsewhere.string(), "randomtext import ../calls.txt --name Mine").status, 0);
    EXPECT_EQ(run(elsewhere.string(), "randomtext list").out, "Mine\n");
    // dir_ has a data/ of its own, whose random-text database is empty.
    EXPECT_EQ(run(dir_.string(), "randomtext list").out, "") << "here data/ is used";
    EXPECT_NE(run(elsewhere.string(), "randomtext --help")
                  .out.find("Program directory: " + (home / ".local/share/dittaro").string()),
              std::string::npos);
    EXPECT_NE(run(dir_.string(), "history --help")
                  .out.find("Program directory: " + dir_.string() + " (the current folder"),
              std::string::npos);
    // No history yet: nothing to list, which is no error.
    const CommandRun history = run(elsewhere.string(), "history");
    EXPECT_EQ(history.status, 1);
    EXPECT_NE(history.out.find("no entry"), std::string::npos) << history.out;
    EXPECT_EQ(history.out.find("no such file"), std::string::npos) << history.out;
}

} // namespace
} // namespace dittaro
