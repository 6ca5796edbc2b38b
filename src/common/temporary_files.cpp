// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/temporary_files.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <climits>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace dittaro {
namespace {

namespace fs = std::filesystem;

// Every name made here ends in it, and ownerOf accepts no other ending, so only such names are
// ever taken for leftovers.
constexpr std::string_view kSuffix = ".part";
// Room for the additions within the 255 bytes a name may have.
constexpr std::size_t kNameBase = 200;

// The signal handler reads these, so they are plain memory behind an atomic state.
enum SlotState : int { kFree = 0, kFilling = 1, kReady = 2 };

// The signal handler reads a slot only in kReady; kFilling keeps it away while the path is copied
// in. The fixed array needs no allocation, which a handler could not do.
struct PathSlot {
    std::atomic<int> state{kFree};
    char path[PATH_MAX] = {};
};

// These 64 file slots and 8 helper slots are all the registry holds; a zero pid marks a free
// helper slot.
std::array<PathSlot, 64> pathSlots;
std::array<std::atomic<pid_t>, 8> helperSlots{};
// Requests are counted rather than flagged, so a writer can compare the count it noted when it
// began with the count now.
std::atomic<unsigned> terminations{0};
// Numbers the temporaries of this process, so two made for the same target in one process get
// different names.
std::atomic<unsigned> counter{0};

// The handler touches these atomics, and a lock-free atomic cannot block against the code the
// signal interrupted.
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<pid_t>::is_always_lock_free);

// -1 when every slot is taken or the path too long: the file is then only removed by its
// owner and, after a crash, as a leftover.
int remember(const fs::path& path) {
    const std::string& text = path.native();
    // Refusing a size equal to PATH_MAX leaves room for the terminating zero that is copied below.
    if (text.size() >= PATH_MAX) {
        return -1;
    }
    for (std::size_t i = 0; i < pathSlots.size(); ++i) {
        int expected = kFree;
        // With compare-exchange, two threads can never claim the same slot, and the handler skips
        // the slot until kReady is stored after the copy.
        if (pathSlots[i].state.compare_exchange_strong(expected, kFilling)) {
            std::memcpy(pathSlots[i].path, text.c_str(), text.size() + 1);
            pathSlots[i].state.store(kReady);
            return static_cast<int>(i);
        }
    }
    return -1;
}

void forget(int slot) {
    if (slot >= 0) {
        // From here on a handler leaves the path alone, so this must come after the file is gone
        // or kept.
        pathSlots[static_cast<std::size_t>(slot)].state.store(kFree);
    }
}

// The process id in a temporary's name ".<name>.<pid>.<n>.part", or 0.
pid_t ownerOf(std::string_view name) {
    // Needs seven bytes at least: the leading dot, one more byte and ".part".
    if (name.size() < 2 + kSuffix.size() || name.front() != '.' || !name.ends_with(kSuffix)) {
        return 0;
    }
    name.remove_suffix(kSuffix.size());
    // Parses the digits after the last dot and, on success, cuts them and that dot off name, so
    // two calls read the counter first and then the pid. Trace: ".x.db.4242.0.part" loses ".part",
    // the first call yields 0 and leaves ".x.db.4242", and the second yields 4242 and leaves
    // ".x.db".
    const auto numberAtEnd = [&name]() -> std::optional<long> {
        const std::size_t dot = name.rfind('.');
        if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size()) {
            return std::nullopt;
        }
        long value = 0;
        const char* first = name.data() + dot + 1;
        const char* last = name.data() + name.size();
        const auto [end, error] = std::from_chars(first, last, value);
        if (error != std::errc() || end != last) {
            return std::nullopt;
        }
        name = name.substr(0, dot);
        return value;
    };
    if (!numberAtEnd()) {
        return 0;
    }
    const std::optional<long> pid = numberAtEnd();
    // A pid of zero or less, one above INT_MAX, or nothing but the dot left before it gives 0, so
    // the name is not treated as a temporary.
    return pid && *pid > 0 && *pid <= INT_MAX && name.size() > 1 ? static_cast<pid_t>(*pid) : 0;
}

extern "C" void removeAndEnd(int signal) {
    // unlink may change errno, which the interrupted code may still be about to read.
    const int savedErrno = errno;
    removeTemporaryFilesNow();
    errno = savedErrno;
    // The handler was reset on entry: raised again, the signal ends the process as usual.
    ::raise(signal);
}

} // namespace

TemporaryFile::TemporaryFile(const fs::path& target) {
    const fs::path folder = target.parent_path();
    // This runs for every new temporary, so the leftovers of dead processes disappear the next
    // time this folder is written.
    removeLeftoverTemporaryFiles(folder);
    // The name is cut to kNameBase bytes so that, with the dots, a pid, the counter and ".part",
    // it stays within 255 bytes. For example, "x.db" in process 4242 with counter 0 gives
    // ".x.db.4242.0.part".
    const std::string base = target.filename().string().substr(0, kNameBase);
    path_ = folder / ("." + base + "." + std::to_string(::getpid()) + "." +
                      std::to_string(counter.fetch_add(1)) + std::string(kSuffix));
    slot_ = remember(path_);
}

TemporaryFile::TemporaryFile(Named, fs::path path) : path_(std::move(path)) {
    slot_ = remember(path_);
}

TemporaryFile TemporaryFile::named(const fs::path& path) {
    return TemporaryFile(Named{}, path);
}

TemporaryFile::~TemporaryFile() {
    // unlink fails with EISDIR for a folder made through named(), and rmdir then removes it only
    // if it is empty. A moved-from or kept object has an empty path and does nothing here.
    if (!path_.empty() && ::unlink(path_.c_str()) != 0 && errno == EISDIR) {
        ::rmdir(path_.c_str());
    }
    forget(slot_);
}

TemporaryFile::TemporaryFile(TemporaryFile&& other) noexcept
    : path_(std::exchange(other.path_, {})), slot_(std::exchange(other.slot_, -1)) {}

TemporaryFile& TemporaryFile::operator=(TemporaryFile&& other) noexcept {
    if (this != &other) {
        // This object's old file moves into gone, whose destructor removes it and frees its slot
        // at the end of this block.
        TemporaryFile gone(std::move(*this));
        path_ = std::exchange(other.path_, {});
        slot_ = std::exchange(other.slot_, -1);
    }
    return *this;
}

void TemporaryFile::keep() {
    // Freeing the slot and clearing the path make both the handler and the destructor leave the
    // name alone.
    forget(std::exchange(slot_, -1));
    path_.clear();
}

HelperProcess::HelperProcess(pid_t process) {
    // When all eight slots are taken, slot_ stays -1 and a signal does not end this helper.
    for (std::size_t i = 0; i < helperSlots.size(); ++i) {
        pid_t expected = 0;
        if (helperSlots[i].compare_exchange_strong(expected, process)) {
            slot_ = static_cast<int>(i);
            return;
        }
    }
}

HelperProcess::~HelperProcess() {
    if (slot_ >= 0) {
        helperSlots[static_cast<std::size_t>(slot_)].store(0);
    }
}

void removeTemporaryFilesNow() noexcept {
    // Helpers are ended first, so none of them can recreate a file after it has been removed.
    for (std::atomic<pid_t>& helper : helperSlots) {
        if (const pid_t process = helper.load(); process > 0) {
            ::kill(process, SIGTERM);
        }
    }
    for (PathSlot& slot : pathSlots) {
        if (slot.state.load() == kReady) {
            ::unlink(slot.path);
        }
    }
    // A folder made for a while, once the files in it are gone.
    for (PathSlot& slot : pathSlots) {
        // A second pass is needed because a folder may sit in an earlier slot than the files in
        // it. After the first pass only empty folders remain, and rmdir on an already removed file
        // simply fails.
        if (slot.state.load() == kReady) {
            ::rmdir(slot.path);
        }
    }
}

void removeTemporaryFilesOnTermination() {
    struct sigaction action {};
    action.sa_handler = removeAndEnd;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        // A signal ignored from the start (nohup, a background job) stays ignored.
        struct sigaction previous {};
        // Passing nullptr only reads the current action; if that read fails, the code goes on and
        // installs the handler.
        if (::sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) {
            continue;
        }
        ::sigaction(signal, &action, nullptr);
    }
}

void requestTermination() noexcept {
    terminations.fetch_add(1);
}

unsigned terminationRequests() noexcept {
    return terminations.load();
}

void removeLeftoverTemporaryFiles(const fs::path& folder) {
    // An empty folder means the current directory, for a target given without a folder. A folder
    // that cannot be opened is skipped without a word.
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) {
        return;
    }
    const int dirFd = ::dirfd(dir);
    const pid_t self = ::getpid();
    while (const dirent* entry = ::readdir(dir)) {
        const pid_t owner = ownerOf(entry->d_name);
        // Skips names that are not temporaries, this process's own files, and any whose owner
        // still runs. kill with signal 0 only checks the process, and EPERM means it exists under
        // another user, so only ESRCH counts as gone.
        if (owner == 0 || owner == self || ::kill(owner, 0) == 0 || errno != ESRCH) {
            continue;
        }
        struct stat status {};
        // Links are not followed, and only a regular file owned by this effective user is
        // unlinked, relative to the opened folder.
        if (::fstatat(dirFd, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(status.st_mode) && status.st_uid == ::geteuid()) {
            ::unlinkat(dirFd, entry->d_name, 0);
        }
    }
    ::closedir(dir);
}

} // namespace dittaro
