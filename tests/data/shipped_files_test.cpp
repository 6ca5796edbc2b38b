// SPDX-License-Identifier: GPL-3.0-or-later
// The program directory the build stages: what the program expects beside itself.

#include "common/sqlite_database.h"
#include "common/text_file.h"

#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace dittaro {
namespace {

namespace fs = std::filesystem;

// The tests read the program directory the build staged under the binary folder, so they need a
// build that has staged dist.
const fs::path kDist = fs::path(DITTARO_BINARY_DIR) / "dist";

// Reads four bytes at the given offset as a big-endian number, the way PNG stores it. For example,
// 00 00 00 B1 gives 177. The caller must make sure at + 4 does not pass the end of bytes.
std::uint32_t bigEndian32(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    }
    return value;
}

TEST(ShippedFiles, FoldersAndDatabasesExist) {
    for (const char* folder : {"data", "texte", "wav", "mp3", "ogg", "cw1"}) {
        EXPECT_TRUE(fs::is_directory(kDist / folder)) << folder;
    }
    SqliteDatabase data(kDist / "data/Dittaro_Data.sqlite", SqliteDatabase::Mode::ReadOnly);
    EXPECT_EQ(data.queryInteger("SELECT Count(*) FROM voreinstellungen"), 1);
    EXPECT_EQ(data.queryInteger("SELECT Count(*) FROM kochtrainer"), 1);
    for (const char* drill : {"tempotest", "echotrainer", "soforterkennen"}) {
        EXPECT_EQ(data.queryInteger(std::string("SELECT Count(*) FROM ") + drill), 1) << drill;
    }
    SqliteDatabase random(kDist / "data/Dittaro_Randomtext.sqlite", SqliteDatabase::Mode::ReadOnly);
    // This only requires that zufallstexte exists and can be counted; the count may be 0.
    EXPECT_TRUE(random.queryInteger("SELECT Count(name) FROM zufallstexte").has_value());
}

// The report places the logo at 300 dpi: 177 pixels make its 15 mm.
TEST(ShippedFiles, LogoIsA15MillimetrePngAt300Dpi) {
    const std::string png = readFileBytes(kDist / "data/VKX-Logo 15mm mit Schatten.png");
    // 33 bytes covers the 8-byte signature plus the whole IHDR chunk: 4 bytes of length, 4 of
    // type, 13 of data and a 4-byte CRC.
    ASSERT_GT(png.size(), 33u);
    EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
    // The IHDR length is at offset 8 and its type at 12. The data follows with width at 16, height
    // at 20, bit depth at 24 and colour type at 25.
    EXPECT_EQ(png.substr(12, 4), "IHDR");
    const std::uint32_t width = bigEndian32(png, 16);
    // 177 pixels × 25.4 / 300 = 14.99 mm, within 0.2 of 15.
    EXPECT_NEAR(width * 25.4 / 300, 15.0, 0.2);
    EXPECT_GT(bigEndian32(png, 20), 0u);
    EXPECT_EQ(png[24], 8) << "8 bits per channel";
    EXPECT_EQ(png[25], 2) << "RGB without alpha: the report drops transparency";
    const std::size_t phys = png.find("pHYs");
    ASSERT_NE(phys, std::string::npos);
    // The first four bytes after the pHYs type are the horizontal pixels per unit. 300 dpi /
    // 0.0254 m per inch ≈ 11811 per metre.
    EXPECT_EQ(bigEndian32(png, phys + 4), 11811u) << "pixels per metre at 300 dpi";
}

} // namespace
} // namespace dittaro
