// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A private file holding a fuzzer's bytes, for readers that take a path. In memory where the
// system offers a folder for it: the writers and SQLite sync their files, and a disk would
// slow every run down to its pace.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <unistd.h>

namespace dittaro::fuzz {

class TemporaryFile {
public:
    explicit TemporaryFile(std::string_view bytes, const char* suffix = "") {
        std::error_code error;
        const std::filesystem::path memory("/dev/shm");
        const std::filesystem::path folder = std::filesystem::is_directory(memory, error)
                                                 ? memory
                                                 : std::filesystem::temp_directory_path();
        std::string pattern = (folder / "dittaro-fuzz-XXXXXX").string();
        pattern += suffix;
        const int fd =
            ::mkstemps(pattern.data(), static_cast<int>(std::string_view(suffix).size()));
        if (fd < 0) {
            std::abort();
        }
        path_ = pattern;
        std::size_t written = 0;
        while (written < bytes.size()) {
            const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
            if (n <= 0) {
                std::abort();
            }
            written += static_cast<std::size_t>(n);
        }
        ::close(fd);
    }
    ~TemporaryFile() {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

} // namespace dittaro::fuzz
