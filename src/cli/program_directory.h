// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The folder dittaro-cli runs from: encoders and decoders beside it are found first.

#include <filesystem>

namespace dittaro::cli {

std::filesystem::path programDirectory();

} // namespace dittaro::cli
