// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Files no write may replace: the databases the program has open or works with, and the
// files a command reads from. They are told apart by device and inode, so that a link, a
// second path or another spelling of the name is caught as well as the name itself.

#include <filesystem>
#include <optional>

namespace dittaro {

// Keeps a file protected for as long as it lives. A path that names no file yet is looked
// at again whenever a write asks, so a database created later is protected too.
class ProtectedFile {
public:
    explicit ProtectedFile(const std::filesystem::path& path);
    ~ProtectedFile();
    ProtectedFile(ProtectedFile&& other) noexcept;
    ProtectedFile& operator=(ProtectedFile&& other) noexcept;
    ProtectedFile(const ProtectedFile&) = delete;
    ProtectedFile& operator=(const ProtectedFile&) = delete;

private:
    unsigned long id_ = 0;
};

// The protected file that `path` names (followed through links), if it names one.
std::optional<std::filesystem::path> protectedFileAt(const std::filesystem::path& path);

} // namespace dittaro
