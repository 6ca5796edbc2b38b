// SPDX-License-Identifier: GPL-3.0-or-later
// The one writer of the program's files and the one reader of the user's: what happens to
// links, pipes, devices and folders in the way, and to files too large or never ending.

#include "common/file_error.h"
#include "common/safe_file_writer.h"
#include "common/text_file.h"

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
#include <unistd.h>

namespace dittaro {
namespace {

namespace fs = std::filesystem;

class SafeFileWriterTest : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("dittaro_writer_" + std::to_string(::getpid()) + "_" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    static std::string bytesOf(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Nothing but the given names: no temporary file left behind.
    std::vector<std::string> names() const {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            found.push_back(entry.path().filename().string());
        }
        std::sort(found.begin(), found.end());
        return found;
    }
    fs::path fifo(const std::string& name) const {
        const fs::path path = dir_ / name;
        EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
        return path;
    }

    fs::path dir_;
};

TEST_F(SafeFileWriterTest, ReplacesARegularFileWholeAndKeepsItsPermissions) {
    const fs::path file = dir_ / "r.txt";
    writeFileSafely(file, "first");
    ::chmod(file.c_str(), 0640);
    writeFileSafely(file, "second");
    EXPECT_EQ(bytesOf(file), "second");
    EXPECT_EQ(fs::status(file).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(names(), std::vector<std::string>{"r.txt"});
}

TEST_F(SafeFileWriterTest, FollowsSymbolicLinksAndKeepsThem) {
    fs::create_directories(dir_ / "real");
    std::ofstream(dir_ / "real" / "target.wav") << "old";
    fs::create_symlink("real/target.wav", dir_ / "link.wav");
    fs::create_symlink("link.wav", dir_ / "chain.wav");
    fs::create_symlink("real/new.wav", dir_ / "dangling.wav");

    writeFileSafely(dir_ / "chain.wav", "through two links");
    writeFileSafely(dir_ / "dangling.wav", "created where it points");

    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir_ / "link.wav")));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir_ / "chain.wav")));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir_ / "dangling.wav")));
    EXPECT_EQ(bytesOf(dir_ / "real" / "target.wav"), "through two links");
    EXPECT_EQ(bytesOf(dir_ / "real" / "new.wav"), "created where it points");
    EXPECT_EQ(names(), (std::vector<std::string>{"chain.wav", "dangling.wav", "link.wav", "real"}));
}

TEST_F(SafeFileWriterTest, WritesAPipeInPlaceForItsReader) {
    const fs::path pipe = fifo("pipe.wav");
    auto reader = std::async(std::launch::async, [&pipe] {
        std::ifstream in(pipe, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    });
    const std::string content(200000, 'x'); // more than a pipe holds at once
    writeFileSafely(pipe, content);
    EXPECT_EQ(reader.get(), content);
    EXPECT_EQ(fs::status(pipe).type(), fs::file_type::fifo);
    EXPECT_EQ(names(), std::vector<std::string>{"pipe.wav"});
}

TEST_F(SafeFileWriterTest, APipeWhoseReaderLeavesIsAnErrorNotTheEndOfTheProgram) {
    const fs::path pipe = fifo("pipe");
    auto reader = std::async(std::launch::async, [&pipe] {
        const int fd = ::open(pipe.c_str(), O_RDONLY);
        char first = 0;
        const bool read = ::read(fd, &first, 1) == 1;
        ::close(fd);
        return read;
    });
    EXPECT_THROW(writeFileSafely(pipe, std::string(1 << 20, 'x')), FileError);
    EXPECT_TRUE(reader.get());
}

TEST_F(SafeFileWriterTest, AFolderOrASocketIsRefusedByName) {
    fs::create_directories(dir_ / "report.pdf");
    try {
        writeFileSafely(dir_ / "report.pdf", "x");
        ADD_FAILURE() << "a folder was written";
    } catch (const FileError& error) {
        EXPECT_EQ(error.problem(), FileProblem::IsFolder);
        EXPECT_NE(std::string(error.what()).find((dir_ / "report.pdf").string()), std::string::npos)
            << error.what();
    }
    EXPECT_TRUE(fs::is_directory(dir_ / "report.pdf"));
    EXPECT_TRUE(fs::is_empty(dir_ / "report.pdf"));
}

TEST_F(SafeFileWriterTest, ADeviceNodeStaysADevice) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "mknod needs root";
    }
    const fs::path device = dir_ / "x.wav";
    // The null device's numbers: whatever is written disappears.
    ASSERT_EQ(::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
    writeFileSafely(device, "samples");
    EXPECT_EQ(fs::status(device).type(), fs::file_type::character);
    EXPECT_EQ(names(), std::vector<std::string>{"x.wav"});
}

TEST_F(SafeFileWriterTest, AFailedWriteLeavesTheOldFileAndNoTemporary) {
    const fs::path file = dir_ / "r.txt";
    writeFileSafely(file, "old");
    {
        SafeFileWriter writer(file);
        writer.write("half of it");
        // no commit: as after an exception
    }
    EXPECT_EQ(bytesOf(file), "old");
    EXPECT_EQ(names(), std::vector<std::string>{"r.txt"});
    EXPECT_THROW(writeFileSafely(dir_ / "missing" / "r.txt", "x"), FileError);
    EXPECT_THROW(writeFileSafely("/dev/full", "x"), FileError);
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
        auto read = std::async(std::launch::async, [&c] { return readUserFile(c.path, 100); });
        ASSERT_EQ(read.wait_for(std::chrono::seconds(10)), std::future_status::ready)
            << c.path << " blocks";
        try {
            read.get();
            ADD_FAILURE() << c.path;
        } catch (const FileError& error) {
            EXPECT_EQ(error.problem(), c.problem) << c.path;
            EXPECT_NE(std::string(error.what()).find(c.path.string()), std::string::npos)
                << error.what();
        }
    }
}

TEST_F(SafeFileWriterTest, ReaderKeepsWithinItsLimit) {
    const fs::path file = dir_ / "big.txt";
    writeFileSafely(file, std::string(101, 'a'));
    try {
        readUserFile(file, 100);
        ADD_FAILURE() << "read beyond the limit";
    } catch (const FileError& error) {
        EXPECT_EQ(error.problem(), FileProblem::TooLarge);
        EXPECT_NE(std::string(error.what()).find("100 bytes"), std::string::npos) << error.what();
    }
    EXPECT_EQ(readUserFile(file, 101), std::string(101, 'a'));
    EXPECT_EQ(readUserFile(file, 10, Oversize::KeepBeginning), std::string(10, 'a'));
    // A UTF-8 letter cut at the limit does not turn the beginning into Windows-1252.
    writeFileSafely(file, "gr\xC3\xBC\xC3\x9F");
    EXPECT_EQ(readTextFile(file, 5, Oversize::KeepBeginning), "gr\xFC");
}

} // namespace
} // namespace dittaro
