// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// An installed Dittaro keeps its shipped files read-only (executable, audio library, help
// files, databases, logo) and gives each user a writable program directory of their own,
// where it starts as its working directory: the databases copied there, the folders it
// writes into, and links to the read-only parts.

#include <filesystem>
#include <optional>

namespace dittaro {

struct InstalledLayout {
    std::filesystem::path libraryDirectory; // holds libdittaro-audio.so
    std::filesystem::path shareDirectory;   // holds doc/ and data/
};

// The shipped files beside an installed executable (bin/ next to the private library folder,
// lib/dittaro or lib/<multiarch>/dittaro as installed, and share/dittaro); nothing for a
// build tree's program directory.
std::optional<InstalledLayout>
findInstalledLayout(const std::filesystem::path& executableDirectory);

// The interface language of a locale's messages (LC_ALL, else LC_MESSAGES, else LANG, the
// first that is set and not empty): 1 Deutsch for "de…", 3 Français for "fr…", 2 English for
// any other.
int localeLanguage(const char* lcAll, const char* lcMessages, const char* lang);

// $XDG_DATA_HOME/dittaro, by default ~/.local/share/dittaro.
std::filesystem::path userProgramDirectory();

// Creates the user's program directory or brings it up to date with the installed files. A
// database the user has changed (settings, imports) is never replaced; one still as it was
// copied is replaced by a newer installed version. A data database copied afresh (no settings
// of the user's yet) speaks the language of the user's locale. Throws std::runtime_error
// naming the path that failed.
void prepareUserProgramDirectory(const InstalledLayout& installed,
                                 const std::filesystem::path& directory);

} // namespace dittaro
