// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The folder dittaro-cli runs from: encoders and decoders beside it are found first.

#include <filesystem>

namespace dittaro::cli {

std::filesystem::path programDirectory();
// Where the audio library is: beside the executable, or where an installation keeps it.
std::filesystem::path audioLibraryDirectory();

} // namespace dittaro::cli
