// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A character set of random groups, as typed, in Windows-1252: a character without a form in
// that code page is left out, where a text would turn it into a blank, which here would
// become a member of the set and appear inside the groups.

#include <string>
#include <string_view>

namespace dittaro {

std::string characterSetFromUtf32(std::u32string_view typed);
std::string characterSetFromUtf8(std::string_view typed);

} // namespace dittaro
