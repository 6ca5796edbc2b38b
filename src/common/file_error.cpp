// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/file_error.h"

#include "common/printable_text.h"

#include <cstring>

namespace dittaro {
namespace {

// Builds FileError values whose what() text is an English line naming the shown path and the
// problem, while the problem, path, detail and an optional errno stay available to callers.
// fromErrno fills the detail from strerror and records the error number. reason() gives the cause
// alone, from the detail when there is one and otherwise from the problem. shownPath and sizeText
// format a path and a byte count for these messages.
constexpr std::size_t kShownPathCharacters = 160;

std::string englishLine(FileProblem problem, const std::filesystem::path& path,
                        const std::string& detail) {
    const std::string name = shownPath(path);
    // The detail is cut to 200 printable characters and introduced by a colon; with no detail
    // nothing is appended, so the line reads e.g. "cannot read /x" alone.
    const std::string because = detail.empty() ? std::string() : ": " + printableText(detail, 200);
    switch (problem) {
    case FileProblem::CannotRead:
        return "cannot read " + name + because;
    case FileProblem::CannotWrite:
        return "cannot write " + name + because;
    case FileProblem::IsFolder:
        return name + " is a folder, not a file";
    case FileProblem::NotRegular:
        return name + " is not a regular file";
    case FileProblem::TooLarge:
        // TooLarge puts the raw detail in as the limit text, not the shortened because.
        return name + " is too large (more than " + detail + ")";
    case FileProblem::NotResultFile:
        return name + " is not a result file";
    case FileProblem::IsInputFile:
        return name + " is a file Dittaro reads or has open; it is not overwritten";
    }
    // Reached only for a problem value that none of the cases above matches.
    return name;
}

} // namespace

FileError::FileError(FileProblem problem, std::filesystem::path path, std::string detail)
    : std::runtime_error(englishLine(problem, path, detail)), problem_(problem),
      path_(std::move(path)), detail_(std::move(detail)) {}

FileError FileError::fromErrno(FileProblem problem, const std::filesystem::path& path, int error) {
    // strerror's text becomes the detail, so what() reads e.g. "cannot read f: No such file or
    // directory".
    FileError result(problem, path, std::strerror(error));
    result.errorNumber_ = error;
    return result;
}

std::string FileError::reason() const {
    if (!detail_.empty()) {
        // For TooLarge the detail holds only the limit, so "more than" is added here, as in the
        // message.
        return problem_ == FileProblem::TooLarge ? "more than " + detail_ : detail_;
    }
    switch (problem_) {
    case FileProblem::IsFolder:
        return "it is a folder";
    case FileProblem::NotRegular:
        return "it is not a regular file";
    case FileProblem::NotResultFile:
        return "it is not a result file";
    case FileProblem::IsInputFile:
        return "it is a file Dittaro reads or has open";
    default:
        return "unknown reason";
    }
}

std::string shownPath(const std::filesystem::path& path) {
    return printableText(path.string(), kShownPathCharacters);
}

std::string sizeText(std::size_t bytes) {
    // Only whole megabytes or kilobytes are shortened: 3145728 gives "3 MB", 2048 gives "2 kB" and
    // 1536 gives "1536 bytes".
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) {
        return std::to_string(bytes >> 20) + " MB";
    }
    if (bytes >= 1024 && bytes % 1024 == 0) {
        return std::to_string(bytes >> 10) + " kB";
    }
    return std::to_string(bytes) + " bytes";
}

} // namespace dittaro
