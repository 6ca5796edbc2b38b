// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/program_directory.h"

#include "app/user_program_directory.h"

namespace dittaro::cli {

std::filesystem::path programDirectory() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::current_path() : self.parent_path();
}

std::filesystem::path audioLibraryDirectory() {
    const std::filesystem::path directory = programDirectory();
    if (const auto installed = findInstalledLayout(directory)) {
        return installed->libraryDirectory;
    }
    return directory;
}

} // namespace dittaro::cli
