// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The one way Dittaro writes a file. A regular file (or a new one) is written beside its final
// target as a temporary file, synced and renamed over it, so the target is either the old file
// or the whole new one; a symbolic link is followed and stays a link. A character device or a
// pipe is written in place (so "/dev/stdout" works and "/dev/null" stays a device). A folder
// or any other kind of file is refused. Failures throw FileError naming the path as given.

#include "common/file_error.h"

#include <filesystem>
#include <string_view>

namespace dittaro {

struct WriteTarget {
    std::filesystem::path path; // the final target, symbolic links followed
    bool inPlace = false;       // a device or pipe: opened and written as it is
};

// Where writing the path puts the bytes; throws FileError for a folder, a kind of file that
// cannot be written, or a path that cannot be looked at.
WriteTarget resolveWriteTarget(const std::filesystem::path& path);

class SafeFileWriter {
public:
    explicit SafeFileWriter(const std::filesystem::path& path);
    // Without commit() the target stays as it was (a device or pipe keeps what it got).
    ~SafeFileWriter();
    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;

    void write(std::string_view bytes);
    // Synced, then renamed into place.
    void commit();

    const WriteTarget& target() const { return target_; }

private:
    [[noreturn]] void fail(int error) const;

    std::filesystem::path path_;
    WriteTarget target_;
    std::filesystem::path temporary_;
    int fd_ = -1;
    bool committed_ = false;
};

// The whole content at once.
void writeFileSafely(const std::filesystem::path& path, std::string_view bytes);

} // namespace dittaro
