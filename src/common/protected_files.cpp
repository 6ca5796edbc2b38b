// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/protected_files.h"

#include <algorithm>
#include <mutex>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace dittaro {
namespace {

// Two paths name the same file exactly when both the device and the inode match. Comparing these
// catches hard links and other spellings of one file, which comparing the names would miss.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

// Uses stat, not lstat, so symbolic links are followed to the file they name. Yields nothing for
// an empty path or a path stat cannot look at, such as a file that does not exist yet.
std::optional<FileIdentity> identityOf(const std::filesystem::path& path) {
    struct stat status {};
    if (path.empty() || ::stat(path.c_str(), &status) != 0) {
        return std::nullopt;
    }
    return FileIdentity{status.st_dev, status.st_ino};
}

// One entry per live ProtectedFile. The id ties the entry to its owner, so two objects protecting
// the same path each remove only their own entry.
struct Entry {
    unsigned long id;
    std::filesystem::path path;
    // What the path named when it was protected: a file renamed away keeps its protection.
    std::optional<FileIdentity> identity;
};

struct Registry {
    std::mutex lock;
    std::vector<Entry> entries;
    // Ids start at 1 because id 0 marks a moved-from ProtectedFile that owns no entry.
    unsigned long nextId = 1;
};

// A function-local static, built on first use and shared by every ProtectedFile and by
// protectedFileAt. Its mutex guards the entries.
Registry& registry() {
    static Registry instance;
    return instance;
}

} // namespace

ProtectedFile::ProtectedFile(const std::filesystem::path& path) {
    std::error_code ignored;
    // Made absolute so that a relative path still names the same file after the working directory
    // changes. On error the result is empty, and the path is kept as given.
    std::filesystem::path absolute = std::filesystem::absolute(path, ignored);
    if (absolute.empty()) {
        absolute = path;
    }
    // Looked up before the lock is taken. The result is empty when nothing exists at the path yet.
    const std::optional<FileIdentity> identity = identityOf(absolute);
    Registry& r = registry();
    const std::lock_guard guard(r.lock);
    id_ = r.nextId++;
    r.entries.push_back({id_, std::move(absolute), identity});
}

ProtectedFile::~ProtectedFile() {
    if (id_ == 0) {
        return;
    }
    Registry& r = registry();
    const std::lock_guard guard(r.lock);
    std::erase_if(r.entries, [this](const Entry& entry) { return entry.id == id_; });
}

ProtectedFile::ProtectedFile(ProtectedFile&& other) noexcept : id_(std::exchange(other.id_, 0)) {}

ProtectedFile& ProtectedFile::operator=(ProtectedFile&& other) noexcept {
    if (this != &other) {
        // The old registration moves into a local whose destructor erases it when the block ends.
        // This object then takes over the other one's id.
        ProtectedFile gone(std::move(*this));
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

std::optional<std::filesystem::path> protectedFileAt(const std::filesystem::path& path) {
    const std::optional<FileIdentity> target = identityOf(path);
    if (!target) {
        return std::nullopt;
    }
    Registry& r = registry();
    const std::lock_guard guard(r.lock);
    for (const Entry& entry : r.entries) {
        // Matches either the file recorded at protection time or whatever the path names now.
        // Example: protecting "db" before it exists records no identity; once "db" is created with
        // inode 7, a write to inode 7 fails the first test but passes identityOf("db").
        if (entry.identity == target || identityOf(entry.path) == target) {
            return entry.path;
        }
    }
    return std::nullopt;
}

} // namespace dittaro
