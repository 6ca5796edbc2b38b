// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/safe_file_writer.h"

#include "common/protected_files.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <pthread.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace dittaro {
namespace {

namespace fs = std::filesystem;

constexpr int kMaxLinks = 40;
// How long a pipe may stay without a reader before writing to it is given up.
constexpr std::chrono::seconds kReaderWait{5};
constexpr std::chrono::milliseconds kReaderPoll{50};

// A dangling symbolic link leads to the file it names, which writing creates.
fs::path endOfLinks(const fs::path& path) {
    fs::path current = path;
    for (int hop = 0; hop < kMaxLinks; ++hop) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(current, error))) {
            return current;
        }
        const fs::path next = fs::read_symlink(current, error);
        if (error) {
            throw FileError::fromErrno(FileProblem::CannotWrite, path, error.value());
        }
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
    throw FileError::fromErrno(FileProblem::CannotWrite, path, ELOOP);
}

// While writing to a pipe: a reader that has gone gives EPIPE instead of ending the program.
class BrokenPipeAsError {
public:
    BrokenPipeAsError() {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        sigset_t pending;
        sigemptyset(&pending);
        pendingBefore_ = sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
        blocked_ = pthread_sigmask(SIG_BLOCK, &pipe_, &previous_) == 0;
    }
    ~BrokenPipeAsError() {
        if (!blocked_) {
            return;
        }
        sigset_t pending;
        sigemptyset(&pending);
        if (!pendingBefore_ && sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1) {
            const timespec now{};
            sigtimedwait(&pipe_, nullptr, &now);
        }
        pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
    }
    BrokenPipeAsError(const BrokenPipeAsError&) = delete;
    BrokenPipeAsError& operator=(const BrokenPipeAsError&) = delete;

private:
    sigset_t pipe_{};
    sigset_t previous_{};
    bool pendingBefore_ = false;
    bool blocked_ = false;
};

void syncFolder(const fs::path& folder) {
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

WriteTarget resolveWriteTarget(const fs::path& path) {
    if (path.empty()) {
        throw FileError::fromErrno(FileProblem::CannotWrite, path, ENOENT);
    }
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        if (errno != ENOENT) {
            throw FileError::fromErrno(FileProblem::CannotWrite, path, errno);
        }
        return {endOfLinks(path), false};
    }
    if (S_ISDIR(status.st_mode)) {
        throw FileError(FileProblem::IsFolder, path);
    }
    if (S_ISCHR(status.st_mode) || S_ISFIFO(status.st_mode)) {
        return {path, true};
    }
    if (!S_ISREG(status.st_mode)) {
        throw FileError(FileProblem::NotRegular, path);
    }
    if (protectedFileAt(path)) {
        throw FileError(FileProblem::IsInputFile, path);
    }
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), std::free);
    if (!real) {
        throw FileError::fromErrno(FileProblem::CannotWrite, path, errno);
    }
    return {fs::path(real.get()), false};
}

SafeFileWriter::SafeFileWriter(const fs::path& path)
    : path_(path), target_(resolveWriteTarget(path)), terminationsAtStart_(terminationRequests()) {
    if (target_.inPlace) {
        openInPlace();
        return;
    }
    struct stat existing {};
    const bool replacing = ::stat(target_.path.c_str(), &existing) == 0;
    // Renaming would replace a write-protected file that writing to it would not.
    if (replacing && ::access(target_.path.c_str(), W_OK) != 0) {
        fail(errno);
    }
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        temporary_.emplace(target_.path);
        fd_ = ::open(temporary_->path().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ < 0) {
            const int error = errno;
            // Not ours to remove.
            temporary_->keep();
            temporary_.reset();
            if (error != EEXIST) {
                fail(error);
            }
        }
    }
    if (fd_ < 0) {
        fail(EEXIST);
    }
    // The new file keeps the old one's permissions: a private file stays private.
    if (replacing) {
        keptMode_ = existing.st_mode & 07777;
        ::fchmod(fd_, *keptMode_);
    }
}

// Opened without waiting: a pipe nobody reads from gets a short while for its reader to come,
// then is refused instead of blocking for ever; a device that would wait for a carrier does not.
void SafeFileWriter::openInPlace() {
    struct stat status {};
    const bool pipe = ::stat(target_.path.c_str(), &status) == 0 && S_ISFIFO(status.st_mode);
    const auto deadline = std::chrono::steady_clock::now() + kReaderWait;
    while (fd_ < 0) {
        fd_ = ::open(target_.path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
        if (fd_ >= 0 || errno == EINTR) {
            continue;
        }
        if (!pipe || errno != ENXIO) {
            fail(errno);
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            throw FileError(FileProblem::CannotWrite, path_, "no program reads from the pipe");
        }
        std::this_thread::sleep_for(kReaderPoll);
    }
    const int flags = ::fcntl(fd_, F_GETFL);
    if (flags >= 0) {
        ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
    }
}

SafeFileWriter::~SafeFileWriter() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
    // An uncommitted temporary goes with temporary_.
}

void SafeFileWriter::fail(int error) const {
    throw FileError::fromErrno(FileProblem::CannotWrite, path_, error != 0 ? error : EIO);
}

void SafeFileWriter::write(std::string_view bytes) {
    if (fd_ < 0) {
        fail(EBADF);
    }
    const BrokenPipeAsError guard;
    while (!bytes.empty()) {
        // The window is closing: the old file stays as it was.
        if (terminationRequests() != terminationsAtStart_) {
            fail(EINTR);
        }
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            fail(n < 0 ? errno : ENOSPC);
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

void SafeFileWriter::writeAt(std::uint64_t offset, std::string_view bytes) {
    if (fd_ < 0) {
        fail(EBADF);
    }
    if (target_.inPlace) {
        fail(ESPIPE);
    }
    while (!bytes.empty()) {
        const ssize_t n = ::pwrite(fd_, bytes.data(), bytes.size(), static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            fail(n < 0 ? errno : ENOSPC);
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
        offset += static_cast<std::uint64_t>(n);
    }
}

const fs::path& SafeFileWriter::pathToFill() const {
    return temporary_ ? temporary_->path() : target_.path;
}

void SafeFileWriter::commit() {
    if (fd_ < 0) {
        fail(EBADF);
    }
    if (terminationRequests() != terminationsAtStart_) {
        fail(EINTR);
    }
    if (!target_.inPlace) {
        // On disk before the rename, so that a crash leaves the old file or the whole new one;
        // opened afresh, as a helper may have put a new file in the temporary's place.
        const int written = ::open(temporary_->path().c_str(), O_RDONLY | O_CLOEXEC);
        if (written < 0) {
            fail(errno);
        }
        if (keptMode_) {
            ::fchmod(written, *keptMode_);
        }
        const int synced = ::fsync(written) == 0 ? 0 : errno;
        ::close(written);
        if (synced != 0) {
            fail(synced);
        }
    }
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR) {
        fail(errno);
    }
    if (!target_.inPlace) {
        if (::rename(temporary_->path().c_str(), target_.path.c_str()) != 0) {
            fail(errno);
        }
        temporary_->keep();
        syncFolder(target_.path.parent_path());
    }
}

void writeFileSafely(const fs::path& path, std::string_view bytes) {
    SafeFileWriter writer(path);
    writer.write(bytes);
    writer.commit();
}

} // namespace dittaro
