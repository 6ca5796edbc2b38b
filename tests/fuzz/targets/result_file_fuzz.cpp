// SPDX-License-Identifier: GPL-3.0-or-later
// The result file reader on any file, and the writer's round trip: the input split at NUL
// bytes gives the nine lines.

#include "common/text_file.h"
#include "exam/result_file.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/temporary_file.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

// Checks the result file reader against decoding the same bytes directly, then builds nine lines
// from the input split at NUL bytes. It normalises and encodes them and checks both the encoded
// length and that decoding gives the lines back unchanged.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const dittaro::fuzz::TemporaryFile file(bytes, ".txt");
    const std::vector<std::string> read = dittaro::readResultFile(file.path());
    // Inputs over the reader's size limit are only read, not compared.
    if (size <= dittaro::kMaxResultFileBytes &&
        read != dittaro::decodeResult(dittaro::decodeTextFile(bytes))) {
        std::abort();
    }

    // The round trip reads the same bytes again from the start.
    dittaro::fuzz::FuzzInput input(data, size);
    dittaro::ResultLines lines;
    for (std::string& line : lines) {
        line = input.text();
        // Line ends become blanks, so a stored line cannot end up with a line end inside it.
        std::replace_if(
            line.begin(), line.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    }
    dittaro::normaliseResultTexts(lines);
    std::size_t plainBytes = 0;
    for (const std::string& line : lines) {
        // Two bytes per line for its line end; nine empty lines give 18.
        plainBytes += line.size() + 2;
    }
    const std::string content = dittaro::encodeResult(lines);
    // The length is four characters for each started three bytes, plus two; 18 plain bytes give
    // (18 + 2) / 3 * 4 + 2 = 26.
    if (content.size() != (plainBytes + 2) / 3 * 4 + 2 ||
        dittaro::decodeResult(content) != std::vector<std::string>(lines.begin(), lines.end())) {
        std::abort();
    }
    return 0;
}
