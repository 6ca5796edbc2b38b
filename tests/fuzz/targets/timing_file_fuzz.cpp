// SPDX-License-Identifier: GPL-3.0-or-later
// The timing-file reader on any file, and the writer's round trip with the input as the
// timing text.

#include "fuzz/temporary_file.h"
#include "keying/timing_decoder.h"
#include "keying/timing_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

// Checks that reading a timing file from disk and decoding its bytes agree, and decodes the text
// when the file marks it decodable. It then encodes the input as timing text and checks the header
// bytes and that the decoded result gives the text back with its flag.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const dittaro::fuzz::TemporaryFile file(bytes, ".cw1");
    const dittaro::TimingFileContent read = dittaro::readTimingFile(file.path());
    const dittaro::TimingFileContent decoded = dittaro::decodeTimingFile(bytes);
    // Only files longer than three bytes have a timing text, and it is three bytes shorter: a
    // 5-byte file gives a 2-byte text.
    if (read.timingText != decoded.timingText || read.decodable != decoded.decodable ||
        read.timingText.has_value() != (size > 3) ||
        (read.timingText && read.timingText->size() != size - 3)) {
        std::abort();
    }
    if (read.timingText && read.decodable) {
        // The decoder runs only on texts the file marks decodable.
        dittaro::decodeTimingText(*read.timingText, 60);
    }

    // The low bit of the first byte chooses the flag; empty input gives false.
    const bool decodable = size > 0 && (data[0] & 1) != 0;
    int next = 0;
    const std::string encoded = dittaro::encodeTimingFile(
        bytes, decodable, [&next, data, size](int n) {
            return size == 0 ? 0 : data[static_cast<std::size_t>(next++) % size] % n;
        });
    const dittaro::TimingFileContent back = dittaro::decodeTimingFile(encoded);
    for (const int i : {0, 1}) {
        const auto header = static_cast<unsigned char>(encoded[static_cast<std::size_t>(i)]);
        // The first two bytes must lie in 1 to 250 and must not be the byte values of LF or CR.
        if (header < 1 || header > 250 || header == 10 || header == 13) {
            std::abort();
        }
    }
    // Reading the file back must give the input followed by CR LF, with the same flag.
    if (!back.timingText || *back.timingText != std::string(bytes) + "\r\n" ||
        back.decodable != decodable) {
        std::abort();
    }
    return 0;
}
