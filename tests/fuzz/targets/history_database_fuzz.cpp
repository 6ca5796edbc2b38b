// SPDX-License-Identifier: GPL-3.0-or-later
// The practice history as the window and dittaro-cli open it, whatever the file holds: read
// for the progress window and the command line, then recorded into. A damaged history is set
// aside and a new one begun; a file that is no SQLite database is refused and stays exactly
// as it was, under its own name; reading never changes the file. Anything else aborts.

#include "progress/history_database.h"
#include "progress/history_queries.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A folder of its own for each input: setting aside renames within it. In memory where the
// system offers one, as SQLite syncs its files.
class Folder {
public:
    Folder() {
        std::error_code error;
        const fs::path memory("/dev/shm");
        const fs::path base = fs::is_directory(memory, error) ? memory : fs::temp_directory_path();
        std::string pattern = (base / "dittaro-history-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        path_ = pattern;
    }
    ~Folder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    const fs::path& path() const { return path_; }
    std::size_t files() const {
        std::size_t count = 0;
        for (const auto& entry : fs::directory_iterator(path_)) {
            count += entry.path().filename().string().ends_with("-shm") ? 0 : 1;
        }
        return count;
    }

private:
    fs::path path_;
};

void readAll(dittaro::HistoryDatabase& history) {
    dittaro::loadProgress(history, dittaro::Period::All, "2024-05-07");
    dittaro::loadProgress(history, dittaro::Period::Week, "2024-05-07");
    dittaro::historyEntries(history, "");
    dittaro::characterErrorRates(history, "", 1);
}

dittaro::HistoryEntry anEntry() {
    dittaro::HistoryEntry entry;
    entry.type = dittaro::PracticeType::Groups;
    entry.started = dittaro::localTimePoint(2024, 5, 7, 18, 0, 0);
    entry.characters = 10;
    entry.errors = 1;
    entry.characterCounts = {{'k', 5, 1}, {'m', 5, 0}};
    entry.confusions = {{'k', 'm', 1}};
    return entry;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const bool sqlite =
        bytes.empty() || bytes.starts_with(std::string_view("SQLite format 3\0", 16));
    const Folder folder;
    const fs::path file = folder.path() / "Dittaro_History.sqlite";
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(size));

    try {
        dittaro::HistoryDatabase history(file, dittaro::HistoryDatabase::Access::Read);
        readAll(history);
    } catch (const dittaro::HistoryError&) {
        // Refused with a message naming the file.
    }
    if (contents(file) != bytes) {
        std::abort(); // reading changed the file
    }

    try {
        dittaro::HistoryDatabase history(file);
        readAll(history);
        history.record(anEntry());
        readAll(history);
    } catch (const dittaro::HistoryError&) {
        // Refused, or damaged beyond setting aside.
    }
    if (!sqlite && (folder.files() != 1 || contents(file) != bytes)) {
        std::abort(); // another kind of file was renamed or changed
    }
    return 0;
}
