// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A private file holding a fuzzer's bytes, for readers that take a path.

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
        std::string pattern =
            (std::filesystem::temp_directory_path() / "dittaro-fuzz-XXXXXX").string();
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
