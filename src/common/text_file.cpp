// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/text_file.h"

#include "common/cp1252.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace dittaro {

std::string readFileBytes(const std::filesystem::path& path) {
    // errno is cleared so that readFailure reports the errno of this open or read, not an older
    // one.
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw readFailure("cannot open " + path.string());
    }
    // Reads every byte to the end. Reaching eof is expected; only bad() marks a failed read.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        throw readFailure("cannot read " + path.string());
    }
    return bytes;
}

std::system_error readFailure(const std::string& what) {
    // When the stream failed without setting errno, an input/output error is reported instead.
    return std::system_error(errno != 0 ? std::error_code(errno, std::generic_category())
                                        : std::make_error_code(std::errc::io_error),
                             what);
}

std::string decodeTextFile(std::string_view bytes) {
    static constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (bytes.starts_with(kByteOrderMark)) {
        return utf8ToCp1252(bytes.substr(kByteOrderMark.size()));
    }
    const bool beyondAscii =
        std::any_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) != 0; });
    // Pure ASCII is returned unchanged, since it reads the same in both encodings. High bytes that
    // do not form valid UTF-8 are kept as Windows-1252.
    if (beyondAscii && isValidUtf8(bytes)) {
        return utf8ToCp1252(bytes);
    }
    return std::string(bytes);
}

std::string readTextFile(const std::filesystem::path& path) {
    return decodeTextFile(readFileBytes(path));
}

std::vector<std::string> splitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Empty text gives no line; "a\n\nb" gives "a", "" and "b".
    while (start < text.size()) {
        const std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.emplace_back(text.substr(start));
            break;
        }
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
        // CR followed by LF is a single break. Trace "a\r\nb": the CR ends "a", and start skips
        // past the LF to "b".
        if (text[end] == '\r' && start < text.size() && text[start] == '\n') {
            ++start;
        }
    }
    return lines;
}

} // namespace dittaro
