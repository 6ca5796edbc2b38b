// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The program's name and version, as the window's title and "dittaro-cli --version" show
// them.

namespace dittaro {

inline constexpr const char* kProgramName = "ZKT Dittaro";
inline constexpr const char* kProgramVersion = "4.0.09";

} // namespace dittaro
