// SPDX-License-Identifier: GPL-3.0-or-later
// The one writer of the program's files and the one reader of the user's: what happens to
// links, pipes, devices and folders in the way, to files too large or never ending, to files
// the program reads or has open, and to temporary files after a signal or a crash.

#include "common/file_error.h"
#include "common/protected_files.h"
#include "common/safe_file_writer.h"
#include "common/sqlite_database.h"
#include "common/temporary_files.h"
#include "common/text_file.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace dittaro {
namespace {

namespace fs = std::filesystem;

// Each test gets its own folder under the temporary directory, named after the process id and the
// test, so tests and concurrent runs do not share files.
class SafeFileWriterTest : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("dittaro_writer_" + std::to_string(::getpid()) + "_" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        // Removing first clears what an earlier run with the same process id may have left.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Reads the whole file as raw bytes.
    static std::string bytesOf(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Nothing but the given names: no temporary file left behind.
    std::vector<std::string> names() const {
        // The names of everything directly in the test folder, sorted so that they compare with a
        // fixed list whatever order the directory gives.
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            found.push_back(entry.path().filename().string());
        }
        std::sort(found.begin(), found.end());
        return found;
    }
    fs::path fifo(const std::string& name) const {
        const fs::path path = dir_ / name;
        // EXPECT rather than ASSERT, since gtest's ASSERT macros can only be used in functions
        // that return void.
        EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
        return path;
    }

    fs::path dir_;
};

TEST_F(SafeFileWriterTest, ReplacesARegularFileWholeAndKeepsItsPermissions) {
    const fs::path file = dir_ / "r.txt";
    writeFileSafely(file, "first");
    ::chmod(file.c_str(), 0640);
    // The second write replaces the content whole; the 0640 set in between must survive the
    // replacement.
    writeFileSafely(file, "second");
    EXPECT_EQ(bytesOf(file), "second");
    EXPECT_EQ(fs::status(file).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // Only the file itself is left in the folder, so the temporary file used for the write is
    // gone.
    EXPECT_EQ(names(), std::vector<std::string>{"r.txt"});
}

TEST_F(SafeFileWriterTest, FollowsSymbolicLinksAndKeepsThem) {
    fs::create_directories(dir_ / "real");
    std::ofstream(dir_ / "real" / "target.wav") << "old";
    fs::create_symlink("real/target.wav", dir_ / "link.wav");
    fs::create_symlink("link.wav", dir_ / "chain.wav");
    fs::create_symlink("real/new.wav", dir_ / "dangling.wav");

    // chain.wav leads through link.wav to real/target.wav; the write lands at the end of the
    // chain.
    writeFileSafely(dir_ / "chain.wav", "through two links");
    // A link to a file that does not exist yet creates that file where the link points.
    writeFileSafely(dir_ / "dangling.wav", "created where it points");

    // Each link is still a link afterwards; none has been replaced by a regular file.
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir_ / "link.wav")));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir_ / "chain.wav")));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir_ / "dangling.wav")));
    EXPECT_EQ(bytesOf(dir_ / "real" / "target.wav"), "through two links");
    EXPECT_EQ(bytesOf(dir_ / "real" / "new.wav"), "created where it points");
    EXPECT_EQ(names(), (std::vector<std::string>{"chain.wav", "dangling.wav", "link.wav", "real"}));
}

TEST_F(SafeFileWriterTest, WritesAPipeInPlaceForItsReader) {
    const fs::path pipe = fifo("pipe.wav");
    // The reader opens the FIFO on another thread, because opening a FIFO for reading blocks until
    // a writer opens it too.
    auto reader = std::async(std::launch::async, [&pipe] {
        std::ifstream in(pipe, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    });
    const std::string content(200000, 'x'); // more than a pipe holds at once
    writeFileSafely(pipe, content);
    EXPECT_EQ(reader.get(), content);
    // The FIFO stays a FIFO: it is written into, not replaced by a regular file.
    EXPECT_EQ(fs::status(pipe).type(), fs::file_type::fifo);
    EXPECT_EQ(names(), std::vector<std::string>{"pipe.wav"});
}

TEST_F(SafeFileWriterTest, APipeWhoseReaderLeavesIsAnErrorNotTheEndOfTheProgram) {
    const fs::path pipe = fifo("pipe");
    auto reader = std::async(std::launch::async, [&pipe] {
        // The reader takes one byte and closes, so the rest of the megabyte meets a pipe without a
        // reader.
        const int fd = ::open(pipe.c_str(), O_RDONLY);
        char first = 0;
        const bool read = ::read(fd, &first, 1) == 1;
        ::close(fd);
        return read;
    });
    // Writing into a pipe without a reader raises SIGPIPE by default, which would end the process;
    // the test needs a FileError instead.
    EXPECT_THROW(writeFileSafely(pipe, std::string(1 << 20, 'x')), FileError);
    EXPECT_TRUE(reader.get());
}

TEST_F(SafeFileWriterTest, AFolderOrASocketIsRefusedByName) {
    // A folder named like the output file.
    fs::create_directories(dir_ / "report.pdf");
    try {
        writeFileSafely(dir_ / "report.pdf", "x");
        ADD_FAILURE() << "a folder was written";
    } catch (const FileError& error) {
        // The error names the problem and the path of the folder.
        EXPECT_EQ(error.problem(), FileProblem::IsFolder);
        EXPECT_NE(std::string(error.what()).find((dir_ / "report.pdf").string()), std::string::npos)
            << error.what();
    }
    // The folder stays where it was, and stays empty.
    EXPECT_TRUE(fs::is_directory(dir_ / "report.pdf"));
    EXPECT_TRUE(fs::is_empty(dir_ / "report.pdf"));
}

TEST_F(SafeFileWriterTest, ADeviceNodeStaysADevice) {
    // Creating a character device needs root, so the test is skipped for other users.
    if (::geteuid() != 0) {
        GTEST_SKIP() << "mknod needs root";
    }
    const fs::path device = dir_ / "x.wav";
    // The null device's numbers: whatever is written disappears.
    ASSERT_EQ(::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
    // The device is written into; it is not replaced by a regular file.
    writeFileSafely(device, "samples");
    EXPECT_EQ(fs::status(device).type(), fs::file_type::character);
    EXPECT_EQ(names(), std::vector<std::string>{"x.wav"});
}

TEST_F(SafeFileWriterTest, AFailedWriteLeavesTheOldFileAndNoTemporary) {
    const fs::path file = dir_ / "r.txt";
    writeFileSafely(file, "old");
    {
        // A writer that is destroyed without commit leaves the old content and removes its
        // temporary file.
        SafeFileWriter writer(file);
        writer.write("half of it");
        // no commit: as after an exception
    }
    EXPECT_EQ(bytesOf(file), "old");
    EXPECT_EQ(names(), std::vector<std::string>{"r.txt"});
    // A folder that does not exist, and /dev/full, where every write fails for want of space, both
    // end in a FileError.
    EXPECT_THROW(writeFileSafely(dir_ / "missing" / "r.txt", "x"), FileError);
    EXPECT_THROW(writeFileSafely("/dev/full", "x"), FileError);
}

TEST_F(SafeFileWriterTest, AProtectedFileIsRefusedUnderAnyNameAndStaysAsItWas) {
    // One file reached four ways: by its name, through a symbolic link, through a hard link in
    // another folder, and by a path through "..".
    const fs::path database = dir_ / "library.sqlite";
    writeFileSafely(database, "the library");
    fs::create_directories(dir_ / "other");
    fs::create_symlink(database, dir_ / "link.txt");
    fs::create_hard_link(database, dir_ / "other" / "second-name.txt");
    const fs::path spelled = dir_ / "other" / ".." / "library.sqlite";
    {
        // While the ProtectedFile exists, every one of these paths is refused, even the hard link,
        // whose name shares nothing with the file's.
        const ProtectedFile open(database);
        for (const fs::path& target :
             {database, dir_ / "link.txt", dir_ / "other" / "second-name.txt", spelled}) {
            SCOPED_TRACE(target);
            try {
                writeFileSafely(target, "an export");
                ADD_FAILURE() << "written";
            } catch (const FileError& error) {
                EXPECT_EQ(error.problem(), FileProblem::IsInputFile);
                // The error gives the path as it was passed in, not the file it leads to.
                EXPECT_EQ(error.path(), target);
            }
        }
        EXPECT_EQ(bytesOf(database), "the library");
        // Only the protected file is refused; a different file in the same folder is still
        // written.
        writeFileSafely(dir_ / "other" / "fine.txt", "another file is written");
    }
    // Once it is closed, writing it is the user's choice again.
    writeFileSafely(database, "replaced");
    EXPECT_EQ(bytesOf(database), "replaced");
}

TEST_F(SafeFileWriterTest, ADatabaseIsProtectedWhileItIsOpen) {
    const fs::path database = dir_ / "data.sqlite";
    {
        // An open database protects its file the same way a ProtectedFile does.
        SqliteDatabase db(database, SqliteDatabase::Mode::ReadWriteCreate);
        db.execute("CREATE TABLE t (a)");
        EXPECT_THROW(writeFileSafely(database, "x"), FileError);
        EXPECT_THROW(resolveWriteTarget(database), FileError) << "checked before an encoder starts";
    }
    // Once the database is closed, its file may be written.
    EXPECT_NO_THROW(writeFileSafely(database, "x"));
}

TEST_F(SafeFileWriterTest, APipeWithoutReaderIsRefusedAfterAShortWait) {
    const fs::path pipe = fifo("nobody-reads.wav");
    // Run on another thread, because opening a FIFO for writing blocks while it has no reader; the
    // 30 seconds only catch a writer that waits for ever.
    auto write = std::async(std::launch::async, [&pipe] { writeFileSafely(pipe, "samples"); });
    ASSERT_EQ(write.wait_for(std::chrono::seconds(30)), std::future_status::ready) << "blocks";
    try {
        write.get();
        ADD_FAILURE() << "written";
    } catch (const FileError& error) {
        EXPECT_EQ(error.problem(), FileProblem::CannotWrite);
        EXPECT_NE(std::string(error.what()).find("no program reads"), std::string::npos)
            << error.what();
    }
    // The refused FIFO is left as it was.
    EXPECT_EQ(fs::status(pipe).type(), fs::file_type::fifo);
}

// A process id that no process has any more.
pid_t deadProcess() {
    // The child exits at once and is reaped by waitpid, so its process id belongs to no running
    // process.
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(0);
    }
    ::waitpid(child, nullptr, 0);
    return child;
}

TEST_F(SafeFileWriterTest, LeftoversOfDeadProcessesGoWhenTheFolderIsWrittenNext) {
    const std::string dead = std::to_string(deadProcess());
    // The parent of the test process is still running.
    const std::string alive = std::to_string(::getppid());
    // A hidden name, a process id, a number and ".part"; in the second name it is the last id and
    // number that follow the whole name.
    const std::vector<std::string> leftovers = {
        ".r.wav." + dead + ".0.part",
        "..r.mp3." + dead + ".1.part." + dead + ".2.part",
    };
    const std::vector<std::string> kept = {
        ".r.wav." + alive + ".0.part", // its process still works on it
        ".notes." + dead + ".txt",     // not a temporary file's name
        ".r.wav." + dead + ".part",    // nor this
        "r.wav." + dead + ".0.part",   // nor this: not hidden
    };
    for (const auto& name : leftovers) {
        std::ofstream(dir_ / name) << "left over";
    }
    for (const auto& name : kept) {
        std::ofstream(dir_ / name) << "someone's";
    }
    // A folder whose name fits the pattern, to show that only files are removed.
    fs::create_directory(dir_ / (".dir." + dead + ".3.part"));
    // Writing any file into the folder is what removes the leftovers there.
    writeFileSafely(dir_ / "new.txt", "written");
    for (const auto& name : leftovers) {
        EXPECT_FALSE(fs::exists(dir_ / name)) << name;
    }
    for (const auto& name : kept) {
        EXPECT_TRUE(fs::exists(dir_ / name)) << name;
    }
    EXPECT_TRUE(fs::is_directory(dir_ / (".dir." + dead + ".3.part"))) << "only files go";
}

// Runs `work` in a child process and returns how it ended: the signal that ended it, or
// 1000 + its exit status.
int inChild(const std::function<void()>& work) {
    // The child leaves through _exit, so it never returns into gtest in the parent's copy of the
    // program.
    const pid_t child = ::fork();
    if (child == 0) {
        work();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // Signal numbers are small, so adding 1000 keeps exit statuses apart from them; a clean exit
    // gives 1000.
    return WIFSIGNALED(status) ? WTERMSIG(status) : 1000 + WEXITSTATUS(status);
}

TEST_F(SafeFileWriterTest, ATerminationSignalRemovesTheTemporaryFilesAndKeepsTheOldFile) {
    const fs::path file = dir_ / "r.wav";
    writeFileSafely(file, "old");
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        const int ended = inChild([&] {
            // The handlers are installed before any file is opened, so both temporary files are
            // registered when the signal comes.
            removeTemporaryFilesOnTermination();
            SafeFileWriter writer(file);
            writer.write("half of the new file");
            const TemporaryFile beside(file);
            // A second temporary file beside the target, which the handlers have to remove as
            // well.
            writeFileSafely(beside.path(), "an encoder's input");
            ::raise(signal);
            writer.commit();
        });
        // The process has to end by the same signal it would have died from without the cleanup.
        EXPECT_EQ(ended, signal) << "ended by the signal, as without the cleanup";
        EXPECT_EQ(bytesOf(file), "old");
        EXPECT_EQ(names(), std::vector<std::string>{"r.wav"});
    }
    // A signal ignored from the start (nohup) is still ignored.
    const int ended = inChild([&] {
        ::signal(SIGHUP, SIG_IGN);
        // Installed after SIGHUP was set to be ignored, so the raise that follows does nothing and
        // the child goes on to commit.
        removeTemporaryFilesOnTermination();
        SafeFileWriter writer(file);
        ::raise(SIGHUP);
        writer.write("new");
        writer.commit();
    });
    // A clean exit with status 0, and the new content has been committed.
    EXPECT_EQ(ended, 1000);
    EXPECT_EQ(bytesOf(file), "new");
}

TEST_F(SafeFileWriterTest, AWindowThatIsClosingStopsItsWritesAndKeepsTheOldFile) {
    const fs::path file = dir_ / "r.wav";
    writeFileSafely(file, "old");
    const int ended = inChild([&] {
        try {
            SafeFileWriter writer(file);
            writer.write("begun");
            // After the request, the writer that is already open fails on its next write.
            requestTermination();
            writer.write("more");
            writer.commit();
        } catch (const FileError&) {
            ::_exit(7);
        }
    });
    // Status 7 comes from the catch, so the FileError came from the write or the commit.
    EXPECT_EQ(ended, 1007);
    EXPECT_EQ(bytesOf(file), "old");
    EXPECT_EQ(names(), std::vector<std::string>{"r.wav"});
    // What is saved on the way out, after the request, is written.
    const int saved = inChild([&] {
        requestTermination();
        // A writer opened after the request still writes its file.
        writeFileSafely(file, "saved on the way out");
    });
    EXPECT_EQ(saved, 1000);
    EXPECT_EQ(bytesOf(file), "saved on the way out");
}

TEST_F(SafeFileWriterTest, AHelperFillsTheTemporaryFileAndCommitRenamesIt) {
    const fs::path file = dir_ / "x.mp3";
    writeFileSafely(file, "old");
    ::chmod(file.c_str(), 0640);
    {
        SafeFileWriter writer(file);
        // The file to fill lies in the same folder as the target but is a different file, so a
        // rename can replace the target.
        EXPECT_EQ(writer.pathToFill().parent_path(), dir_);
        EXPECT_NE(writer.pathToFill(), file);
        // As an encoder does: a new file in the temporary's place.
        fs::remove(writer.pathToFill());
        // The target keeps its old content until commit.
        std::ofstream(writer.pathToFill(), std::ios::binary) << "encoded";
        EXPECT_EQ(bytesOf(file), "old");
        writer.commit();
    }
    EXPECT_EQ(bytesOf(file), "encoded");
    EXPECT_EQ(names(), std::vector<std::string>{"x.mp3"});
    {
        SafeFileWriter writer(file);
        writer.write("header, samples");
        // writeAt overwrites at a position without shortening the file: "header, samples" becomes
        // "HEADER, samples".
        writer.writeAt(0, "HEADER");
        writer.commit();
    }
    EXPECT_EQ(bytesOf(file), "HEADER, samples");
    // The 0640 set before the first writer survives both commits, including one whose file an
    // encoder made anew.
    EXPECT_EQ(fs::status(file).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(SafeFileWriterTest, ReaderRefusesWhatItCannotReadWithoutWaiting) {
    const fs::path pipe = fifo("nobody-writes.txt");
    fs::create_directories(dir_ / "folder.txt");
    const struct {
        fs::path path;
        FileProblem problem;
    } cases[] = {
        {pipe, FileProblem::NotRegular},
        {"/dev/zero", FileProblem::NotRegular},
        {dir_ / "folder.txt", FileProblem::IsFolder},
        {dir_ / "absent.txt", FileProblem::CannotRead},
    };
    for (const auto& c : cases) {
        // Run on another thread with a 10-second wait, because opening a FIFO without a writer
        // could otherwise block the whole test.
        auto read = std::async(std::launch::async, [&c] { return readUserFile(c.path, 100); });
        ASSERT_EQ(read.wait_for(std::chrono::seconds(10)), std::future_status::ready)
            << c.path << " blocks";
        try {
            read.get();
            ADD_FAILURE() << c.path;
        } catch (const FileError& error) {
            EXPECT_EQ(error.problem(), c.problem) << c.path;
            // Each error message contains the path it is about.
            EXPECT_NE(std::string(error.what()).find(c.path.string()), std::string::npos)
                << error.what();
        }
    }
}

TEST_F(SafeFileWriterTest, ReaderKeepsWithinItsLimit) {
    const fs::path file = dir_ / "big.txt";
    writeFileSafely(file, std::string(101, 'a'));
    try {
        // 101 bytes against a limit of 100 is too large, and the message states the limit.
        readUserFile(file, 100);
        ADD_FAILURE() << "read beyond the limit";
    } catch (const FileError& error) {
        EXPECT_EQ(error.problem(), FileProblem::TooLarge);
        EXPECT_NE(std::string(error.what()).find("100 bytes"), std::string::npos) << error.what();
    }
    EXPECT_EQ(readUserFile(file, 101), std::string(101, 'a'));
    // With KeepBeginning, an oversized file gives its first bytes instead of an error.
    EXPECT_EQ(readUserFile(file, 10, Oversize::KeepBeginning), std::string(10, 'a'));
    // A UTF-8 letter cut at the limit does not turn the beginning into Windows-1252.
    writeFileSafely(file, "gr\xC3\xBC\xC3\x9F");
    // The five bytes "gr", ü and the first byte of ß are cut after the ü; the incomplete letter is
    // dropped, and ü becomes its Windows-1252 byte 0xFC.
    EXPECT_EQ(readTextFile(file, 5, Oversize::KeepBeginning), "gr\xFC");
}

} // namespace
} // namespace dittaro
