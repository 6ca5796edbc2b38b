// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Why a file of the user's could not be read or written. what() is one English line naming the
// file with its path (for the command line and logs); the windows word the same problem in the
// interface language (common/file_messages.h).

#include <filesystem>
#include <stdexcept>
#include <string>

namespace dittaro {

enum class FileProblem {
    CannotRead,    // the system's reason says why
    CannotWrite,   // the system's reason says why
    IsFolder,      // a folder where a file was expected
    NotRegular,    // a device, pipe or socket that cannot take its place
    TooLarge,      // beyond what its format ever holds; the detail gives the limit
    NotResultFile, // read, but not an exam result file
    IsInputFile,   // an output that would overwrite the file it is made from
};

class FileError : public std::runtime_error {
public:
    // detail: the system's reason (CannotRead, CannotWrite) or the limit (TooLarge), UTF-8.
    FileError(FileProblem problem, std::filesystem::path path, std::string detail = {});

    // From errno: the detail is the system's text, and the number is kept for a window that
    // words the common reasons in the interface language.
    static FileError fromErrno(FileProblem problem, const std::filesystem::path& path, int error);

    FileProblem problem() const { return problem_; }
    // The errno value the failure came from; 0 when it came from elsewhere.
    int errorNumber() const { return errorNumber_; }
    const std::filesystem::path& path() const { return path_; }
    const std::string& detail() const { return detail_; }
    // The detail, or the problem in a few words where it has none ("it is a folder").
    std::string reason() const;

private:
    FileProblem problem_;
    std::filesystem::path path_;
    std::string detail_;
    int errorNumber_ = 0;
};

// The path as messages show it: control characters escaped, a very long one shortened.
std::string shownPath(const std::filesystem::path& path);

// "1 MB", "64 kB": a size limit in words.
std::string sizeText(std::size_t bytes);

} // namespace dittaro
