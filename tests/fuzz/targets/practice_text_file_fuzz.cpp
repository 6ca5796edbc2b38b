// SPDX-License-Identifier: GPL-3.0-or-later
// The practice text-file reader, and a round trip through the writer.

#include "fuzz/temporary_file.h"
#include "material/practice_text_file.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const dittaro::fuzz::TemporaryFile file(
        std::string_view(reinterpret_cast<const char*>(data), size), ".txt");
    const std::string text = dittaro::readPracticeTextFile(file.path());
    if (text.find('\r') != std::string::npos) {
        std::abort(); // the text field gets LF line ends only
    }
    // What we write must read back unchanged. Only for ASCII: Windows-1252 bytes may happen to
    // form UTF-8, which the reader then takes as such; and only what fits the reader's limit.
    const bool ascii =
        std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; });
    if (ascii && dittaro::withCrLf(text).size() <= dittaro::kTextFileCharacters &&
        dittaro::writePracticeTextFile(file.path(), text) &&
        dittaro::readPracticeTextFile(file.path()) != text) {
        std::abort();
    }
    return 0;
}
