// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/encoders/encoder_locator.h"

#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace dittaro {
namespace {

// The error_code overload makes a missing or unreadable path give false instead of throwing. The
// file must also be executable for this process.
bool isExecutableFile(const std::filesystem::path& file) {
    std::error_code error;
    return std::filesystem::is_regular_file(file, error) && ::access(file.c_str(), X_OK) == 0;
}

// Folders in search order: the program directory first, then each non-empty PATH entry. Example:
// "/usr/bin::/bin" gives programDirectory, "/usr/bin", "/bin"; an empty PATH gives only
// programDirectory.
std::vector<std::filesystem::path> folders(const std::filesystem::path& programDirectory,
                                           std::string_view searchPath) {
    std::vector<std::filesystem::path> result{programDirectory};
    std::size_t start = 0;
    // The loop uses <= so that the entry after the last colon is also read.
    while (start <= searchPath.size()) {
        std::size_t end = searchPath.find(':', start);
        if (end == std::string_view::npos) {
            end = searchPath.size();
        }
        // An empty entry would mean the current folder; the program directory already came.
        if (end > start) {
            result.emplace_back(std::string(searchPath.substr(start, end - start)));
        }
        start = end + 1;
    }
    return result;
}

} // namespace

std::optional<std::filesystem::path> findProgram(std::span<const std::string_view> names,
                                                 const std::filesystem::path& programDirectory,
                                                 std::string_view searchPath) {
    // Folders form the outer loop, so an earlier folder wins over the order of names. Example:
    // oggenc in the program directory is chosen over oggenc2 on PATH.
    for (const std::filesystem::path& folder : folders(programDirectory, searchPath)) {
        for (std::string_view name : names) {
            const std::filesystem::path candidate = folder / name;
            if (isExecutableFile(candidate)) {
                return candidate;
            }
        }
    }
    return std::nullopt;
}

EncoderPrograms locateEncoders(const std::filesystem::path& programDirectory) {
    static constexpr std::string_view mp3[] = {"lame"};
    static constexpr std::string_view ogg[] = {"oggenc2", "oggenc"};
    // An unset PATH counts as empty, so only the program directory is searched.
    const char* path = std::getenv("PATH");
    const std::string_view searchPath = path != nullptr ? path : "";
    EncoderPrograms programs;
    // A program that is not found is left as an empty path.
    programs.mp3 = findProgram(mp3, programDirectory, searchPath).value_or("");
    programs.ogg = findProgram(ogg, programDirectory, searchPath).value_or("");
    return programs;
}

} // namespace dittaro
