// SPDX-License-Identifier: GPL-3.0-or-later
#include "keying/timing_file.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace dittaro {
namespace {

namespace fs = std::filesystem;

// A generator that yields the given values in turn.
std::function<int(int)> sequence(std::vector<int> values) {
    // The counter sits in a shared_ptr, so every copy of the returned std::function advances the
    // same position, and the modulo wraps it: {4, 7} yields 4, 7, 4, 7, and so on.
    auto next = std::make_shared<std::size_t>(0);
    return [values, next](int) { return values[(*next)++ % values.size()]; };
}

fs::path temporaryFolder() {
    // The process id in the folder name keeps test processes that run at the same time from
    // writing into each other's folder.
    const fs::path folder = fs::temp_directory_path() / ("cw1_test_" + std::to_string(getpid()));
    fs::create_directories(folder);
    return folder;
}

TEST(TimingFile, ScramblesTheTextAfterThreeHeaderBytesAndEndsWithAPlainLineEnd) {
    // The generator draws 4 and then 7, and each draw plus one becomes a header byte, which gives
    // 5 and 8.
    const std::string bytes = encodeTimingFile("-200+60", true, sequence({4, 7}));
    // Header 5 and 8, the flag, each byte of the text XOR 5E 91 C7 4B, then CR LF as it is.
    const std::string expected{'\x05',
                               '\x08',
                               '\xAD',
                               static_cast<char>('-' ^ 0x5E),
                               static_cast<char>('2' ^ 0x91),
                               static_cast<char>('0' ^ 0xC7),
                               static_cast<char>('0' ^ 0x4B),
                               static_cast<char>('+' ^ 0x5E),
                               static_cast<char>('6' ^ 0x91),
                               static_cast<char>('0' ^ 0xC7),
                               '\r',
                               '\n'};
    EXPECT_EQ(bytes, expected);
}

TEST(TimingFile, ReadsFilesWithAPlainAndWithAScrambledLineEnd) {
    // The text's length decides which key bytes a scrambled CR LF got.
    for (const std::string text : {"-200+60-200", "-200+60-60+180-200", "-200+1-20", "-2"}) {
        const std::string plain = encodeTimingFile(text, true, sequence({4, 7}));
        std::string scrambled = plain.substr(0, plain.size() - 2) + "\r\n";
        const unsigned char key[] = {0x5E, 0x91, 0xC7, 0x4B};
        for (std::size_t i = scrambled.size() - 2; i < scrambled.size(); ++i) {
            // The key restarts after the three header bytes. For "-2" the bytes are 3 + 2 + 2 = 7,
            // so CR at index 5 takes key[2] and LF at index 6 takes key[3].
            scrambled[i] = static_cast<char>(scrambled[i] ^ key[(i - 3) % 4]);
        }
        // Whether or not the line end was scrambled, the read must give the same text with a plain
        // CR LF after it.
        for (const std::string& bytes : {plain, scrambled}) {
            const TimingFileContent content = decodeTimingFile(bytes);
            ASSERT_TRUE(content.timingText);
            EXPECT_EQ(*content.timingText, text + "\r\n") << text;
            EXPECT_TRUE(content.decodable);
        }
    }
}

TEST(TimingFile, HeaderBytesAreNeverLineBreaks) {
    // random(248) + 1, stepping over 10 and 13.
    const struct {
        int drawn;
        int header;
    } cases[] = {{0, 1}, {8, 9}, {9, 11}, {10, 12}, {11, 14}, {247, 250}};
    for (const auto& c : cases) {
        const std::string bytes = encodeTimingFile("-200", false, sequence({c.drawn}));
        EXPECT_EQ(static_cast<unsigned char>(bytes[0]), c.header) << c.drawn;
        EXPECT_EQ(static_cast<unsigned char>(bytes[1]), c.header) << c.drawn;
        // An encode with decodable false writes kNotDecodableFlag where the first test got '\xAD'.
        EXPECT_EQ(static_cast<unsigned char>(bytes[2]), kNotDecodableFlag);
    }
}

TEST(TimingFile, RoundTripKeepsTokensAndFlag) {
    const fs::path file = temporaryFolder() / "round.cw1";
    for (const bool decodable : {true, false}) {
        // The same path is written twice, so the second write must replace the first file rather
        // than add to it.
        writeTimingFile(file, "-200+60-60+180-200", decodable);
        const TimingFileContent content = readTimingFile(file);
        ASSERT_TRUE(content.timingText);
        // The final CR LF is unscrambled with the rest and follows the last token.
        EXPECT_EQ(*content.timingText, "-200+60-60+180-200\r\n");
        EXPECT_EQ(content.decodable, decodable);
    }
    fs::remove_all(file.parent_path());
}

// Input shorter than the three header bytes, and a header with nothing after it, yield no timing
// text at all.
TEST(TimingFile, ForeignContentGivesNoTimingTextOrNoTokens) {
    const struct {
        std::string bytes;
        bool hasText;
        bool decodable;
    } cases[] = {
        {"", false, false},
        {"\x01", false, false},
        {"\x01\x02\xAD", false, false},
        // Another flag byte is not decodable; another key gives bytes without tokens.
        {std::string("\x01\x02\x00-200", 7), true, false},
        {std::string("\x01\x02\xAD", 3) + "+100", true, true},
    };
    for (const auto& c : cases) {
        const TimingFileContent content = decodeTimingFile(c.bytes);
        // The message prints the size rather than the bytes, because the bytes are not printable
        // text.
        EXPECT_EQ(content.timingText.has_value(), c.hasText) << c.bytes.size();
        EXPECT_EQ(content.decodable, c.decodable) << c.bytes.size();
    }
    // "+100" read with the key gives bytes that hold no token at all.
    EXPECT_EQ(*decodeTimingFile(std::string("\x01\x02\xAD", 3) + "+100").timingText,
              std::string({'+' ^ 0x5E, '1' ^ '\x91', '0' ^ '\xC7', '0' ^ 0x4B}));
}

TEST(TimingFile, UnwritableAndOversizedFilesThrowNamingTheFile) {
    const fs::path folder = temporaryFolder();
    try {
        // The folder "missing" is never created, so the write fails, and the error text must quote
        // the file name.
        writeTimingFile(folder / "missing" / "aufnahme.cw1", "-200", true);
        ADD_FAILURE() << "written into a missing folder";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("\"aufnahme.cw1\""), std::string::npos);
    }
    const fs::path big = folder / "big.cw1";
    {
        std::ofstream out(big, std::ios::binary);
        // Seeking to kLongestTimingFile and writing one byte makes the file one byte longer than
        // kLongestTimingFile, which the reader must refuse.
        out.seekp(static_cast<std::streamoff>(kLongestTimingFile));
        out.put('x');
    }
    EXPECT_THROW(readTimingFile(big), std::runtime_error);
    // A file that does not exist also throws instead of returning empty content.
    EXPECT_THROW(readTimingFile(folder / "none.cw1"), std::runtime_error);
    fs::remove_all(folder);
}

} // namespace
} // namespace dittaro
