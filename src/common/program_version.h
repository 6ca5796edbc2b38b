// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The program's name and version, as the window's title and "dittaro-cli --version" show
// them.

#include <string_view>

namespace dittaro {

inline constexpr const char* kProgramName = "ZKT Dittaro";
inline constexpr const char* kProgramVersion = "4.0.09";
// Also the title of the exam report.
inline constexpr const char* kWindowTitle = "ZKT Dittaro - 4.0.09";
static_assert(std::string_view(kWindowTitle).starts_with(kProgramName) &&
                  std::string_view(kWindowTitle).ends_with(kProgramVersion),
              "the window's title names the program and its version");

} // namespace dittaro
