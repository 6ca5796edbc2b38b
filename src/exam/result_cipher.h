// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The cipher of result files: AES-256 in CFB-8 under the SHA-256 of the compiled-in pass
// phrase, the initial vector being that key's encryption of one zero block. Every
// installation derives the same key and vector, so any of them reads any other's files.

#include <string>
#include <string_view>

namespace dittaro {

// The cipher text has exactly as many bytes as the plain text.
std::string encipherResult(std::string_view plain);
std::string decipherResult(std::string_view cipher);

} // namespace dittaro
