// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Opening a finished document with the program the desktop associates with its type.

#include <filesystem>

namespace dittaro {

// False when the desktop has no program for the file's type, or cannot be asked to open it.
// The desktop's default is asked first (xdg-mime): Qt hands the file to xdg-open and reports
// success even when xdg-open then finds nothing to open it with.
bool openWithDesktop(const std::filesystem::path& file);

} // namespace dittaro
