// SPDX-License-Identifier: GPL-3.0-or-later
// What reaches a terminal or a one-line message of text the program did not write itself.

#include "common/file_error.h"
#include "common/printable_text.h"

#include <gtest/gtest.h>
#include <string>

namespace dittaro {
namespace {

TEST(PrintableText, ControlCharactersAreShownAsEscapes) {
    const struct {
        std::string text;
        std::string shown;
    } cases[] = {
        {"plain ASCII", "plain ASCII"},
        {"J\xC3\xB6rg \xE2\x82\xAC", "J\xC3\xB6rg \xE2\x82\xAC"}, // Jörg €
        {"\x1B[2J\x1B]0;title\x07", "\\x1B[2J\\x1B]0;title\\x07"},
        {"a\tb\nc\rd", "a\\tb\\nc\\rd"},
        {"del\x7F", "del\\x7F"},
        {"c1 \xC2\x9B", "c1 \\u009B"}, // the eight-bit CSI in UTF-8
        {"bad \xFF\xE4 bytes", "bad \\xFF\\xE4 bytes"},
        {"cut \xE2\x82", "cut \\xE2\\x82"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(printableText(c.text), c.shown) << c.text;
    }
}

TEST(PrintableText, LongTextsKeepTheirEnds) {
    // With a limit of 20, the first 10 and the last 9 characters are kept and one ellipsis stands
    // between them: 10 + 1 + 9 = 20.
    const std::string shown = printableText(std::string(100000, 'a') + "end", 20);
    EXPECT_EQ(shown, std::string(10, 'a') + "\xE2\x80\xA6" + "aaaaaaend");
    // A text within the limit comes back unchanged, without an ellipsis.
    EXPECT_EQ(printableText("short", 20), "short");
}

TEST(PrintableText, MessagesNameTheFileWithItsPathOnOneLine) {
    // The newline in the path is shown as \n in what(), so the message stays on one line.
    const FileError error(FileProblem::CannotRead, "/tmp/two\nlines.txt", "Permission denied");
    EXPECT_EQ(std::string(error.what()), "cannot read /tmp/two\\nlines.txt: Permission denied");
    // 16u << 20 is 16 × 1 048 576 bytes, which sizeText writes as 16 MB.
    const FileError large(FileProblem::TooLarge, "/data/zero", sizeText(16u << 20));
    EXPECT_EQ(std::string(large.what()), "/data/zero is too large (more than 16 MB)");
}

} // namespace
} // namespace dittaro
