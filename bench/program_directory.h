// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A program directory of its own for a benchmark that starts the program: the staged help
// files and audio library, copies of the databases, the empty folders, and a runtime folder
// for the single-instance lock. Removed again with the object.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace dittaro::bench {

class ProgramDirectory {
public:
    explicit ProgramDirectory(const std::string& name)
        : path_(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(getpid()))) {
        namespace fs = std::filesystem;
        const fs::path dist(DITTARO_DIST_DIR);
        fs::remove_all(path_);
        for (const char* folder : {"data", "doc", "texte", "wav", "mp3", "ogg", "cw1", "run"}) {
            fs::create_directories(path_ / folder);
        }
        fs::permissions(path_ / "run", fs::perms::owner_all);
        fs::create_symlink(dist / "libdittaro-audio.so", path_ / "libdittaro-audio.so");
        for (const char* help : {"hilfe.chm", "help.chm", "aide.chm"}) {
            fs::create_symlink(dist / "doc" / help, path_ / "doc" / help);
        }
        for (const char* database : {"Dittaro_Data.sqlite", "Dittaro_Randomtext.sqlite"}) {
            fs::copy_file(dist / "data" / database, path_ / "data" / database);
        }
    }
    ~ProgramDirectory() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ProgramDirectory(const ProgramDirectory&) = delete;
    ProgramDirectory& operator=(const ProgramDirectory&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path dataDatabase() const { return path_ / "data" / "Dittaro_Data.sqlite"; }

    enum class Sound { Silent, PipeWire };

    // This process's environment for the program: offscreen, the runtime folder of this
    // directory, and the silent audio device, or the PipeWire server this process's runtime
    // folder holds (a private one, scripts/headless-pipewire.sh).
    std::vector<std::string> environment(Sound sound = Sound::Silent) const {
        std::vector<std::string> result;
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string entry(*e);
            if (entry.rfind("QT_QPA_PLATFORM=", 0) != 0 && entry.rfind("DITTARO_AUDIO=", 0) != 0 &&
                entry.rfind("XDG_RUNTIME_DIR=", 0) != 0) {
                result.push_back(entry);
            }
        }
        result.push_back("QT_QPA_PLATFORM=offscreen");
        if (sound == Sound::Silent) {
            result.push_back("DITTARO_AUDIO=null");
        } else if (const char* server = std::getenv("XDG_RUNTIME_DIR")) {
            result.push_back(std::string("PIPEWIRE_RUNTIME_DIR=") + server);
        }
        result.push_back("XDG_RUNTIME_DIR=" + (path_ / "run").string());
        return result;
    }

private:
    std::filesystem::path path_;
};

} // namespace dittaro::bench
