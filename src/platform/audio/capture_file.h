// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The mixed output as an 8000 Hz 16-bit mono WAV file, written through the safe writer: it
// grows as a temporary file beside its name, its header kept up to date, and takes the name
// when the capture closes.

#include "common/safe_file_writer.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace dittaro::audio {

class CaptureFile {
public:
    // False, with the reason, when the file cannot be created.
    bool open(const std::string& path, std::string& reason);
    void append(const std::int16_t* samples, std::size_t count);
    // Writes the sizes into the header; the data written so far forms a complete file.
    void update();
    void close();
    ~CaptureFile() { close(); }

private:
    // A failed write ends the capture; the file then keeps what it had.
    void stop();

    std::unique_ptr<SafeFileWriter> file_;
    std::uint64_t dataBytes_ = 0;
    std::vector<std::uint8_t> bytes_;
};

} // namespace dittaro::audio
