// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/regex.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace dittaro {
namespace {

TEST(Regex, LazyAndGreedyQuantifiersChooseDifferentMatches) {
    const std::string subject = "x <ab> <cd> y";
    // The same pattern under both modes; the {2,16} bound limits how far the greedy form can
    // reach.
    const Regex lazy("<.{2,16}>", Quantifiers::Lazy);
    const Regex greedy("<.{2,16}>", Quantifiers::Greedy);
    ASSERT_TRUE(lazy.search(subject));
    EXPECT_EQ(lazy.search(subject)->groups[0], "<ab>");
    // Greedy runs on to the last '>' within reach: "ab> <cd" is 7 characters, inside the bound of
    // 16.
    EXPECT_EQ(greedy.search(subject)->groups[0], "<ab> <cd>");
    // The offset is the byte index of the match's first '<'.
    EXPECT_EQ(lazy.search(subject)->offset, 2u);
}

TEST(Regex, ReplacementIsLiteral) {
    const Regex digits(R"((\d+))");
    // "$1" and the backslash are inserted as they stand, without group references or escapes: each
    // run of digits becomes the same four bytes.
    EXPECT_EQ(digits.replaceAll("a1b22", "$1\\"), "a$1\\b$1\\");
    EXPECT_EQ(Regex("x").replaceAll("", "y"), "");
    // With no match, the subject comes back unchanged.
    EXPECT_EQ(Regex("x").replaceAll("abc", "y"), "abc");
}

TEST(Regex, ReplacementMayGrowTheSubjectManyTimes) {
    const std::string subject(1000, 'a');
    const std::string replacement(50, 'b');
    // Each of the 1000 matches is replaced by 50 bytes, so the result has 50 000.
    const std::string out = Regex("a").replaceAll(subject, replacement);
    EXPECT_EQ(out, std::string(50000, 'b'));
}

TEST(Regex, WorksOnSingleBytesNotUtf8) {
    // "." takes one byte of a two-byte UTF-8 sequence; classes take high bytes.
    EXPECT_EQ(Regex("^.$").contains("\xC3\xA4"), false);
    // The class removes both high bytes, 0xE4 and 0x80, and keeps the ASCII letters.
    EXPECT_EQ(Regex("[\x80-\xFF]").replaceAll("a\xE4\x80z", ""), "az");
    // A single byte 0xDF in the pattern matches the Windows-1252 ß.
    EXPECT_EQ(Regex("\xDF").replaceAll("Gr\xF6\xDF"
                                       "e",
                                       "ss"),
              "Gr\xF6sse");
}

TEST(Regex, IsCaseSensitive) {
    EXPECT_FALSE(Regex("ch").contains("CH"));
}

TEST(Regex, FindAllReportsEveryMatchWithItsGroups) {
    // Group 0 is the sign with its digits and group 1 the digits alone; in "-1000+100x-5" the
    // three signs sit at offsets 0, 5 and 10.
    const auto matches = Regex(R"([\+\-](\d+))").findAll("-1000+100x-5");
    ASSERT_EQ(matches.size(), 3u);
    EXPECT_EQ(matches[0].groups[0], "-1000");
    EXPECT_EQ(matches[1].groups[1], "100");
    EXPECT_EQ(matches[2].offset, 10u);
}

TEST(Regex, FindAllTerminatesOnEmptyMatches) {
    // "x*" matches empty at offsets 0, 1 and 2 of "ab"; findAll has to step past an empty match,
    // or it would find the same one forever.
    EXPECT_EQ(Regex("x*").findAll("ab").size(), 3u);
}

TEST(Regex, UnsetGroupIsEmpty) {
    // The optional group takes no part in matching "S3", yet it is still reported, as an empty
    // string.
    const auto match = Regex("S[34]([.,][05]?)?").search("S3");
    ASSERT_TRUE(match);
    ASSERT_EQ(match->groups.size(), 2u);
    EXPECT_EQ(match->groups[1], "");
}

TEST(Regex, MalformedPatternIsRejected) {
    EXPECT_THROW(Regex("(unclosed"), std::invalid_argument);
}

TEST(Regex, SearchPastTheEndFindsNothing) {
    // A start offset beyond the subject's end finds no match; it does not throw.
    EXPECT_FALSE(Regex("a").search("a", 5));
}

} // namespace
} // namespace dittaro
