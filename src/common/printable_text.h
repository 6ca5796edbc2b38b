// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Text from files, databases and arguments on its way to a terminal or into a message: control
// characters shown as escapes, so that nothing a file holds can move the cursor, change
// colours or break a one-line message, and long texts shortened in the middle.

#include <cstddef>
#include <string>
#include <string_view>

namespace dittaro {

// UTF-8 in, UTF-8 out. Control characters (C0, DEL, C1) become "\t", "\n", "\r" or "\xNN"
// ("\u0085" for a C1 code point); bytes that are no valid UTF-8 become "\xNN". With a limit,
// a text of more characters keeps its beginning and end around "…".
std::string printableText(std::string_view utf8, std::size_t maxCharacters = 0);

// Whether a Windows-1252 byte is a control character: C0, DEL, or one of the five bytes the
// code page leaves undefined (they map to C1 control code points).
bool isControlCp1252(unsigned char c);

} // namespace dittaro
