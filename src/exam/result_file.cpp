// SPDX-License-Identifier: GPL-3.0-or-later
#include "exam/result_file.h"

#include "common/file_error.h"
#include "common/safe_file_writer.h"
#include "common/text.h"
#include "common/text_file.h"
#include "exam/result_base64.h"
#include "exam/result_cipher.h"

#include <algorithm>
#include <charconv>
#include <cmath>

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
        if (c == '\r' && i + 1 < content.size() && content[i + 1] == '\n') {
            ++i;
        }
    }
    if (!content.empty() && !isLineBreak(content.back())) {
        text += kCrLf;
    }
    return text;
}

bool isSpeed(std::string_view line) {
    if (line.empty() || line.size() > 4 ||
        line.find_first_not_of("0123456789") != std::string_view::npos) {
        return false;
    }
    const int bpm = std::stoi(std::string(line));
    return bpm >= kSlowestResultBpm && bpm <= kFastestResultBpm;
}

bool isTimeStamp(std::string_view line) {
    const std::optional<double> days = parseTimeStamp(line);
    return days && std::isfinite(*days);
}

} // namespace

std::string formatTimeStamp(double days, char decimalSeparator) {
    char digits[400];
    const auto [end, error] =
        std::to_chars(digits, digits + sizeof digits, days, std::chars_format::fixed, 14);
    std::string text(digits, error == std::errc() ? end : digits);
    std::replace(text.begin(), text.end(), '.', decimalSeparator);
    if (text.size() < 7) {
        text.insert(0, 7 - text.size(), ' ');
    }
    return text;
}

std::optional<double> parseTimeStamp(std::string_view text) {
    std::string number(trimmed(text));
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
    normaliseResultTexts(lines);
    return lines;
}

std::string encodeResult(const ResultLines& lines) {
    std::string plain;
    for (const std::string& line : lines) {
        plain.append(line).append(kCrLf);
    }
    std::string content = encodeResultBase64(encipherResult(plain));
    content += kCrLf;
    return content;
}

std::vector<std::string> decodeResult(std::string_view content) {
    std::string plain = decipherResult(decodeResultBase64(withCrLfLines(content)));
    plain.resize(std::min(plain.size(), plain.find('\0')));
    return splitLines(plain);
}

bool isResultContent(const std::vector<std::string>& lines) {
    return lines.size() == kResultLineCount && isTimeStamp(lines[kResultStartTime]) &&
           isTimeStamp(lines[kResultEndTime]) && isTimeStamp(lines[kResultSaveTime]) &&
           isSpeed(lines[kResultSpeed]);
}

void writeResultFile(const std::filesystem::path& path, const ResultLines& lines) {
    const std::string content = encodeResult(lines);
    if (content.size() > kMaxResultFileBytes) {
        throw FileError(FileProblem::TooLarge, path, sizeText(kMaxResultFileBytes));
    }
    writeFileSafely(path, content);
}

std::vector<std::string> readResultFile(const std::filesystem::path& path) {
    std::string bytes;
    try {
        bytes = readUserFile(path, kMaxResultFileBytes);
    } catch (const FileError& error) {
        if (error.problem() != FileProblem::TooLarge) {
            throw;
        }
        return {};
    }
    return decodeResult(decodeTextFile(bytes));
}

ResultLines readCheckedResultFile(const std::filesystem::path& path) {
    const std::vector<std::string> lines = readResultFile(path);
    if (!isResultContent(lines)) {
        throw FileError(FileProblem::NotResultFile, path);
    }
    ResultLines result;
    std::copy(lines.begin(), lines.end(), result.begin());
    return result;
}

} // namespace dittaro
