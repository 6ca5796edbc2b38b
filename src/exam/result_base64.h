// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Base64 of result files: standard alphabet, "=" padding, no line breaks.

#include <string>
#include <string_view>

namespace dittaro {

std::string encodeResultBase64(std::string_view bytes);

// Takes as many whole groups of four characters as there are; a trailing part shorter than
// a group (the CR LF of the file) is ignored. A group gives one byte when its third
// character is "=", two when its fourth is, otherwise three. Characters outside the
// alphabet are not skipped but read as the value 0, so a damaged file decodes to garbage
// rather than to an error.
std::string decodeResultBase64(std::string_view text);

} // namespace dittaro
