// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Decoding of image files for the PDF writer.

#include "exam/pdf/pdf_types.h"

#include <filesystem>
#include <optional>

namespace dittaro::pdf {

// A 24-bit bitmap of the file's pixels, transparent ones composed onto white; nothing when
// the file cannot be read or decoded. asJpeg reads the file as JPEG whatever its content
// claims.
std::optional<PdfBitmap> readImageFile(const std::filesystem::path& file, bool asJpeg);

} // namespace dittaro::pdf
