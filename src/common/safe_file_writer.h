// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The one way Dittaro writes a file. A regular file (or a new one) is written beside its final
// target as a temporary file, synced and renamed over it, so the target is either the old file
// or the whole new one; a symbolic link is followed and stays a link. A character device or a
// pipe is written in place (so "/dev/stdout" works and "/dev/null" stays a device); opening
// one never waits for long. A folder, any other kind of file and a protected file (a database
// the program has open, a file it reads from) are refused. Failures throw FileError naming the
// path as given.

#include "common/file_error.h"
#include "common/temporary_files.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <sys/types.h>

namespace dittaro {

struct WriteTarget {
    std::filesystem::path path; // the final target, symbolic links followed
    bool inPlace = false;       // a device or pipe: opened and written as it is
};

// Where writing the path puts the bytes; throws FileError for a folder, a kind of file that
// cannot be written, a protected file, or a path that cannot be looked at.
WriteTarget resolveWriteTarget(const std::filesystem::path& path);

class SafeFileWriter {
public:
    explicit SafeFileWriter(const std::filesystem::path& path);
    // Without commit() the target stays as it was (a device or pipe keeps what it got).
    ~SafeFileWriter();
    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;

    void write(std::string_view bytes);
    // Over bytes written before, for a header that is known last. Throws FileError for a
    // pipe or device, which cannot go back.
    void writeAt(std::uint64_t offset, std::string_view bytes);
    // Synced, then renamed into place.
    void commit();

    // For a helper program (an encoder) that writes the file itself: the path it writes to,
    // the temporary file beside the target or the device or pipe itself. commit() then
    // renames what the helper left there.
    const std::filesystem::path& pathToFill() const;

    const WriteTarget& target() const { return target_; }

private:
    [[noreturn]] void fail(int error) const;
    void openInPlace();

    std::filesystem::path path_;
    WriteTarget target_;
    std::optional<TemporaryFile> temporary_;
    std::optional<mode_t> keptMode_; // the replaced file's permissions
    unsigned terminationsAtStart_;
    int fd_ = -1;
};

// The whole content at once.
void writeFileSafely(const std::filesystem::path& path, std::string_view bytes);

} // namespace dittaro
