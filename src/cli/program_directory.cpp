// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/program_directory.h"

#include "app/user_program_directory.h"
#include "common/file_error.h"

namespace dittaro::cli {
namespace {

namespace fs = std::filesystem;

// Finds the folders the command line works with. programDirectory is the executable's own folder,
// read from /proc/self/exe, with the current folder as the fallback. dataProgramDirectory is the
// current folder when that folder has a data subfolder, and the user's program directory
// otherwise. programDataFile and databaseOption build database paths on top of
// dataProgramDirectory, and audioLibraryDirectory builds on programDirectory. Any error while
// testing for data counts as no data folder.
bool holdsData(const fs::path& folder) {
    std::error_code error;
    return fs::is_directory(folder / "data", error);
}

} // namespace

fs::path programDirectory() {
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    // When the link cannot be read, the current folder stands in; this current_path takes no error
    // code, so a failure there throws.
    return error ? fs::current_path() : self.parent_path();
}

fs::path dataProgramDirectory() {
    std::error_code error;
    const fs::path current = fs::current_path(error);
    // A current folder that cannot be determined counts as holding no data/.
    if (!error && holdsData(current)) {
        return current;
    }
    return userProgramDirectory();
}

fs::path programDataFile(const std::string& name) {
    return dataProgramDirectory() / "data" / name;
}

fs::path databaseOption(const Options& options, const std::string& name) {
    const std::optional<std::string> named = options.value("--db");
    if (!named) {
        return programDataFile(name);
    }
    if (named->empty()) {
        throw UsageError("--db needs a file");
    }
    return *named;
}

std::string programDirectoryHelp() {
    const fs::path directory = dataProgramDirectory();
    std::error_code error;
    const bool current = directory == fs::current_path(error);
    return "Program directory: " + shownPath(directory) +
           (current ? " (the current folder, which holds data/)\n"
                    : " (the user's program directory: the current folder holds no data/)\n");
}

fs::path audioLibraryDirectory() {
    const fs::path directory = programDirectory();
    if (const auto installed = findInstalledLayout(directory)) {
        return installed->libraryDirectory;
    }
    return directory;
}

} // namespace dittaro::cli
