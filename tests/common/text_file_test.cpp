// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/text_file.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace dittaro {
namespace {

// Linux editors write UTF-8, older installations wrote Windows-1252: both must read with
// the right letters, and nothing a Windows-1252 file holds may be lost to the guess.
TEST(DecodeTextFile, ReadsUtf8AndWindows1252) {
    // Each case pairs the raw bytes of a file with the text decodeTextFile must return, written as
    // Windows-1252 bytes. Valid UTF-8 is converted: "Gr\xC3\xBC\xC3\x9Fe \xE2\x82\xAC" becomes the
    // single bytes FC, DF and 80, and a leading byte order mark is dropped. A file that is not
    // valid UTF-8 throughout is kept byte for byte, even where parts of it would pass as UTF-8, as
    // in "\xC3\xA4 \xE4". A UTF-8 character that Windows-1252 cannot hold becomes a blank.
    struct Case {
        const char* what;
        std::string bytes;
        std::string text; // Windows-1252
    };
    const Case cases[] = {
        {"ASCII", "cq de dl1abc\r\n", "cq de dl1abc\r\n"},
        {"UTF-8 umlauts",
         "Gr\xC3\xBC\xC3\x9F"
         "e \xE2\x82\xAC",
         "Gr\xFC\xDF"
         "e \x80"},
        {"UTF-8 with byte order mark", "\xEF\xBB\xBF\xC3\xA4x", "\xE4x"},
        {"byte order mark alone", "\xEF\xBB\xBF", ""},
        {"Windows-1252 umlauts",
         "Gr\xFC\xDF"
         "e \x80",
         "Gr\xFC\xDF"
         "e \x80"},
        {"Windows-1252 that is partly valid UTF-8", "\xC3\xA4 \xE4", "\xC3\xA4 \xE4"},
        {"truncated UTF-8 at the end", "ab\xC3", "ab\xC3"},
        {"UTF-8 beyond Windows-1252 becomes a blank",
         "a\xE2\x86\x92"
         "b",
         "a b"},
        {"overlong form is not UTF-8", "\xC0\xAF", "\xC0\xAF"},
    };
    for (const Case& c : cases) {
        // The case name goes into the failure message so a failing case can be told apart from the
        // others in the loop.
        EXPECT_EQ(decodeTextFile(c.bytes), c.text) << c.what;
    }
}

TEST(SplitLines, AcceptsEveryLineEnd) {
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    // A line ends at \n, \r\n or a lone \r, so "\n\r\n" ends two lines. A line end at the very end
    // adds no empty line. Blanks and tabs inside a line are kept, and an embedded NUL does not end
    // a line.
    const Case cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\n", {"a"}},
        {"a\r\n", {"a"}},
        {"a\nb", {"a", "b"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\rb", {"a", "b"}},
        {"a\n\nb", {"a", "", "b"}},
        {"a\r\n\r\n", {"a", ""}},
        {"\n", {""}},
        {"\n\n", {"", ""}},
        {"a\n\r\nb", {"a", "", "b"}},
        {"a\r\rb", {"a", "", "b"}},
        {" x \t\n", {" x \t"}},
        {std::string("a\0b\n", 4), {std::string("a\0b", 3)}},
    };
    for (const Case& tc : cases) {
        EXPECT_EQ(splitLines(tc.text), tc.lines) << "text \"" << tc.text << "\"";
    }
}

TEST(ReadFileBytes, MissingFileThrows) {
    // A missing file is reported as a std::runtime_error rather than read as empty.
    EXPECT_THROW(readFileBytes("/nonexistent/dittaro/file.txt"), std::runtime_error);
}

} // namespace
} // namespace dittaro
