// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Whether a file is Dittaro's data database: the settings tables and the eight exam category
// tables with the columns the exam reads.

#include <filesystem>

namespace dittaro {

// Throws DatabaseCheckError or FileError naming the file and what is missing or damaged.
void checkDataDatabase(const std::filesystem::path& path);

} // namespace dittaro
