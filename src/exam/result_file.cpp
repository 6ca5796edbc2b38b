// SPDX-License-Identifier: GPL-3.0-or-later
#include "exam/result_file.h"

#include "common/text.h"
#include "common/text_file.h"
#include "exam/result_base64.h"
#include "exam/result_cipher.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

namespace dittaro {
namespace {

constexpr std::string_view kCrLf = "\r\n";

bool isLineBreak(char c) {
    return c == '\r' || c == '\n';
}

// The file's lines joined again, each followed by CR LF: a well-formed file is its Base64
// line and CR LF, and any other line ends become CR LF, too.
std::string withCrLfLines(std::string_view content) {
    std::string text;
    text.reserve(content.size() + kCrLf.size());
    for (std::size_t i = 0; i < content.size(); ++i) {
        const char c = content[i];
        if (!isLineBreak(c)) {
            text += c;
            continue;
        }
        text += kCrLf;
        // CR LF counts as one break, and a lone CR or a lone LF each count as one, so "A\rB\n"
        // becomes "A\r\nB\r\n".
        if (c == '\r' && i + 1 < content.size() && content[i + 1] == '\n') {
            ++i;
        }
    }
    // A last line without a break gets one, so the text always ends in CR LF; empty content stays
    // empty.
    if (!content.empty() && !isLineBreak(content.back())) {
        text += kCrLf;
    }
    return text;
}

[[noreturn]] void writeFailure(const std::filesystem::path& path, int error) {
    throw std::runtime_error("cannot write " + path.string() + ": " + std::strerror(error));
}

// A file beside the target that becomes the target by renaming; removed unless it did.
class PartFile {
public:
    explicit PartFile(const std::filesystem::path& target) : target_(target) {
        // The process id and a counter shared by all PartFiles in the process make each name
        // distinct. EEXIST leads to the next number, for at most 100 tries, and any other open
        // error stops the loop at once.
        static std::atomic<unsigned> counter{0};
        for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
            path_ = target;
            path_.replace_filename("." + target.filename().string() + "." +
                                   std::to_string(::getpid()) + "." +
                                   std::to_string(counter.fetch_add(1)) + ".part");
            // O_EXCL never opens an existing file, so a part file left by another writer is not
            // overwritten.
            fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd_ < 0 && errno != EEXIST) {
                break;
            }
        }
        if (fd_ < 0) {
            writeFailure(target_, errno);
        }
    }
    // Also runs when an exception is thrown: an unfinished part file is closed and removed, and
    // the target stays untouched.
    ~PartFile() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        if (!renamed_) {
            ::unlink(path_.c_str());
        }
    }
    PartFile(const PartFile&) = delete;
    PartFile& operator=(const PartFile&) = delete;

    void write(std::string_view bytes) {
        while (!bytes.empty()) {
            const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
            if (n < 0 && errno == EINTR) {
                continue;
            }
            // A write of zero bytes is reported as ENOSPC, so the loop cannot spin forever.
            if (n <= 0) {
                writeFailure(target_, n < 0 ? errno : ENOSPC);
            }
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
    }

    // On disk before the rename, so a crash leaves the old file or the whole new one.
    void commit() {
        if (::fsync(fd_) != 0) {
            writeFailure(target_, errno);
        }
        // fd_ is cleared before close so that the destructor does not close the descriptor a
        // second time if close or rename throws.
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0) {
            writeFailure(target_, errno);
        }
        if (::rename(path_.c_str(), target_.c_str()) != 0) {
            writeFailure(target_, errno);
        }
        renamed_ = true;
    }

private:
    std::filesystem::path target_;
    std::filesystem::path path_;
    int fd_ = -1;
    bool renamed_ = false;
};

} // namespace

std::string formatTimeStamp(double days, char decimalSeparator) {
    // When to_chars fails for lack of room, the text starts empty and the padding below turns it
    // into seven blanks.
    char digits[400];
    const auto [end, error] =
        std::to_chars(digits, digits + sizeof digits, days, std::chars_format::fixed, 14);
    std::string text(digits, error == std::errc() ? end : digits);
    std::replace(text.begin(), text.end(), '.', decimalSeparator);
    // Blanks on the left only matter for short results, such as "inf" becoming "    inf" or the
    // empty text of a failed conversion. Ordinary numbers carry 14 decimals and are already
    // longer.
    if (text.size() < 7) {
        text.insert(0, 7 - text.size(), ' ');
    }
    return text;
}

std::optional<double> parseTimeStamp(std::string_view text) {
    std::string number(trimmed(text));
    // Both separators are read whatever the locale, so " 45123,5 " parses as 45123.5. A leading
    // "+", blanks inside the number or trailing letters give nullopt.
    std::replace(number.begin(), number.end(), ',', '.');
    double value = 0;
    const char* end = number.data() + number.size();
    const auto [stop, error] = std::from_chars(number.data(), end, value);
    if (number.empty() || error != std::errc() || stop != end) {
        return std::nullopt;
    }
    return value;
}

std::string normaliseTypedText(std::string_view typed) {
    std::string text;
    text.reserve(typed.size());
    for (char c : typed) {
        const bool whitespace = c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
        if (!whitespace) {
            text += c;
        } else if (text.empty() || text.back() != ' ') {
            text += ' ';
        }
    }
    return std::string(trimmed(text));
}

void normaliseResultTexts(ResultLines& lines) {
    lines[kResultExamText] = std::string(trimmed(lines[kResultExamText]));
    lines[kResultTypedText] = normaliseTypedText(lines[kResultTypedText]);
}

ResultLines resultLines(const ExamResult& result, char decimalSeparator) {
    ResultLines lines = {formatTimeStamp(result.startTime, decimalSeparator),
                         result.firstName,
                         std::to_string(result.speedBpm),
                         result.examText,
                         formatTimeStamp(result.endTime, decimalSeparator),
                         result.lastName,
                         result.typedText,
                         formatTimeStamp(result.saveTime, decimalSeparator),
                         result.callSign};
    // The texts are normalised here because encodeResult writes lines exactly as given.
    normaliseResultTexts(lines);
    return lines;
}

std::string encodeResult(const ResultLines& lines) {
    std::string plain;
    // Each line, the last included, is followed by CR LF before the whole plain text is enciphered
    // and then Base64-encoded.
    for (const std::string& line : lines) {
        plain.append(line).append(kCrLf);
    }
    std::string content = encodeResultBase64(encipherResult(plain));
    content += kCrLf;
    return content;
}

std::vector<std::string> decodeResult(std::string_view content) {
    std::string plain = decipherResult(decodeResultBase64(withCrLfLines(content)));
    // Cuts the text at its first NUL byte. find gives npos when there is none, so min keeps the
    // whole text.
    plain.resize(std::min(plain.size(), plain.find('\0')));
    return splitLines(plain);
}

void writeResultFile(const std::filesystem::path& path, const ResultLines& lines) {
    const std::string content = encodeResult(lines);
    // Checked before the disk is touched, so a result too long for readResultFile never replaces
    // an existing file.
    if (content.size() > kMaxResultFileBytes) {
        throw std::runtime_error("cannot write " + path.string() +
                                 ": the result is too long to be read back");
    }
    // Renaming would replace a write-protected file that writing to it would not.
    if (::access(path.c_str(), F_OK) == 0 && ::access(path.c_str(), W_OK) != 0) {
        writeFailure(path, errno);
    }
    PartFile part(path);
    part.write(content);
    part.commit();
}

std::vector<std::string> readResultFile(const std::filesystem::path& path) {
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw readFailure("cannot open " + path.string());
    }
    // Read piece by piece: a long file is known as such without reading it all, and a short
    // one costs no more than its size.
    std::string bytes;
    char piece[1 << 14];
    // The loop stops once more than kMaxResultFileBytes are in hand, so at most one piece beyond
    // the limit is read. A 5 MB file, for example, stops after 1 MiB plus 16 KiB.
    while (bytes.size() <= kMaxResultFileBytes && in.read(piece, sizeof piece).gcount() > 0) {
        bytes.append(piece, static_cast<std::size_t>(in.gcount()));
    }
    if (in.bad()) {
        throw readFailure("cannot read " + path.string());
    }
    // A file that is too long is treated as not a result file: it yields no lines rather than an
    // exception.
    if (bytes.size() > kMaxResultFileBytes) {
        return {};
    }
    return decodeResult(decodeTextFile(bytes));
}

} // namespace dittaro
