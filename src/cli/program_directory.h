// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The two folders dittaro-cli works with: the one it runs from (encoders and decoders beside
// it are found first), and the program directory whose data/ holds the databases: the current
// folder when it holds data/, else the user's program directory of the installed window.

#include "cli/cli_options.h"

#include <filesystem>
#include <string>

namespace dittaro::cli {

std::filesystem::path programDirectory();
// Where the audio library is: beside the executable, or where an installation keeps it.
std::filesystem::path audioLibraryDirectory();

std::filesystem::path dataProgramDirectory();

// <data program directory>/data/<name>.
std::filesystem::path programDataFile(const std::string& name);

// The database --db names, else the program directory's data/<name>; an empty --db is a
// usage error.
std::filesystem::path databaseOption(const Options& options, const std::string& name);

// The end of a --help text: which program directory a run would use now, and why.
std::string programDirectoryHelp();

} // namespace dittaro::cli
