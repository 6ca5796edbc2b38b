// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/text_file.h"

#include "common/cp1252.h"
#include "common/file_error.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace dittaro {

namespace {

class OpenFile {
public:
    explicit OpenFile(int fd) : fd_(fd) {}
    ~OpenFile() { ::close(fd_); }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

// The length of an incomplete UTF-8 sequence at the end of the bytes.
std::size_t cutSequenceLength(std::string_view bytes) {
    for (std::size_t back = 1; back <= 3 && back <= bytes.size(); ++back) {
        const auto c = static_cast<unsigned char>(bytes[bytes.size() - back]);
        if ((c & 0xC0) == 0x80) {
            continue; // a continuation byte: look further back for the lead
        }
        const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        return length > back ? back : 0;
    }
    return 0;
}

} // namespace

std::string readUserFile(const std::filesystem::path& path, std::size_t maxBytes,
                         Oversize oversize) {
    int fd = -1;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        throw FileError::fromErrno(FileProblem::CannotRead, path, errno);
    }
    const OpenFile file(fd);
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        throw FileError::fromErrno(FileProblem::CannotRead, path, errno);
    }
    if (S_ISDIR(status.st_mode)) {
        throw FileError(FileProblem::IsFolder, path);
    }
    if (!S_ISREG(status.st_mode)) {
        throw FileError(FileProblem::NotRegular, path);
    }
    const bool refuse = oversize == Oversize::Refuse;
    if (refuse && static_cast<std::uintmax_t>(status.st_size) > maxBytes) {
        throw FileError(FileProblem::TooLarge, path, sizeText(maxBytes));
    }
    // Read in pieces up to one byte beyond the limit: a file may grow while it is read, and
    // files under /proc tell no size.
    std::string bytes;
    const std::size_t wanted = refuse ? maxBytes + 1 : maxBytes;
    std::size_t piece = std::min<std::size_t>(wanted, 1 << 16);
    while (bytes.size() < wanted) {
        piece = std::min(piece, wanted - bytes.size());
        const std::size_t had = bytes.size();
        bytes.resize(had + piece);
        const ssize_t n = ::read(fd, bytes.data() + had, piece);
        if (n < 0 && errno == EINTR) {
            bytes.resize(had);
            continue;
        }
        if (n < 0) {
            throw FileError::fromErrno(FileProblem::CannotRead, path, errno);
        }
        bytes.resize(had + static_cast<std::size_t>(n));
        if (n == 0) {
            break;
        }
    }
    if (bytes.size() > maxBytes) {
        throw FileError(FileProblem::TooLarge, path, sizeText(maxBytes));
    }
    return bytes;
}

std::string readFileBytes(const std::filesystem::path& path) {
    return readUserFile(path, std::numeric_limits<std::size_t>::max() - 1);
}

std::string decodeTextFile(std::string_view bytes) {
    static constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (bytes.starts_with(kByteOrderMark)) {
        return utf8ToCp1252(bytes.substr(kByteOrderMark.size()));
    }
    const bool beyondAscii =
        std::any_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) != 0; });
    if (beyondAscii && isValidUtf8(bytes)) {
        return utf8ToCp1252(bytes);
    }
    return std::string(bytes);
}

std::string readTextFile(const std::filesystem::path& path, std::size_t maxBytes,
                         Oversize oversize) {
    std::string bytes = readUserFile(path, maxBytes, oversize);
    if (oversize == Oversize::KeepBeginning && bytes.size() == maxBytes) {
        bytes.resize(bytes.size() - cutSequenceLength(bytes));
    }
    return decodeTextFile(bytes);
}

std::vector<std::string> splitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.emplace_back(text.substr(start));
            break;
        }
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
        if (text[end] == '\r' && start < text.size() && text[start] == '\n') {
            ++start;
        }
    }
    return lines;
}

} // namespace dittaro
