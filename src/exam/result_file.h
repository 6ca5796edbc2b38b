// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The enciphered exam result file: nine plain lines, enciphered (exam/result_cipher.h),
// written as one Base64 line with CR LF. Any installation reads any other's files.

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dittaro {

// Line numbers of the plain text, counted from 0.
enum ResultLine : std::size_t {
    kResultStartTime,
    kResultFirstName,
    kResultSpeed,
    kResultExamText,
    kResultEndTime,
    kResultLastName,
    kResultTypedText,
    kResultSaveTime,
    kResultCallSign,
    kResultLineCount
};

using ResultLines = std::array<std::string, kResultLineCount>;

// What an exam leaves to be saved; texts in Windows-1252. Time stamps are local date-times
// as days since 30 December 1899 (the fraction the time of day), 0 when unset.
struct ExamResult {
    double startTime = 0;
    std::string firstName;
    int speedBpm = 0;
    std::string examText;
    double endTime = 0;
    std::string lastName;
    std::string typedText;
    double saveTime = 0;
    std::string callSign;
};

// Far beyond any real result; a longer file is not read at all, so a log or a photo opened
// by mistake costs nothing.
inline constexpr std::size_t kMaxResultFileBytes = 1 << 20;

// The playback speeds the program plays, in characters per minute.
inline constexpr int kSlowestResultBpm = 40;
inline constexpr int kFastestResultBpm = 900;

// 14 decimals with the given separator, at least 7 characters wide: 0 is "0.00000000000000".
std::string formatTimeStamp(double days, char decimalSeparator);

// Reads a time stamp written with "." or "," as its separator; nullopt for anything else.
std::optional<double> parseTimeStamp(std::string_view text);

// Whitespace becomes single blanks between the words: the typed text is one line.
std::string normaliseTypedText(std::string_view typed);

// Lines 4 and 7 as the file holds them: the exam text trimmed, the typed text normalised.
void normaliseResultTexts(ResultLines& lines);

// The nine lines, time stamps written with the separator of the writing computer.
ResultLines resultLines(const ExamResult& result, char decimalSeparator);

// The file content: the Base64 line and CR LF. The lines are written as given.
std::string encodeResult(const ResultLines& lines);

// The plain lines of a file's content. Never fails: anything but a result file gives
// garbage, usually fewer than nine lines, which the caller rejects.
std::vector<std::string> decodeResult(std::string_view content);

// The file has no checksum; what it has is checked: exactly nine lines, the three time stamps
// numbers, the speed a whole number of characters per minute the program plays.
bool isResultContent(const std::vector<std::string>& lines);

// Writes the file through the safe writer (common/safe_file_writer.h), so it is either
// complete or untouched. Throws FileError naming the file when it cannot be written.
void writeResultFile(const std::filesystem::path& path, const ResultLines& lines);

// The decoded lines of the file; no lines for a file longer than kMaxResultFileBytes.
// Throws FileError naming the file when it cannot be read (a folder, a pipe or a device
// included).
std::vector<std::string> readResultFile(const std::filesystem::path& path);

// The nine lines of a result file; throws FileError naming the file when it cannot be read
// or is not a result file (isResultContent).
ResultLines readCheckedResultFile(const std::filesystem::path& path);

} // namespace dittaro
