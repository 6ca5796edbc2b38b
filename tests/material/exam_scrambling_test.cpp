// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/random.h"
#include "material/exam_scrambling.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

namespace dittaro {
namespace {

TEST(ExamScrambling, RoundTripKeepsEveryByte) {
    std::string allBytes;
    for (int b = 0; b < 256; ++b) {
        allBytes.push_back(static_cast<char>(b));
    }
    const std::string cases[] = {
        "",
        "e",
        "cq cq de dl1abc pse k",
        "*q",                       // scrambles to two zero bytes
        std::string("a\0b", 3),     // a zero byte in the plain line
        "\xC4\xD6\xDC\xE4\xF6\xFC", // bytes above 127
        allBytes,
        std::string(1000, 'x'),
    };
    // A fixed seed makes the random filler bytes repeatable from run to run.
    seedRandom(7);
    for (const std::string& plain : cases) {
        const std::string stored = scrambleExamLine(plain);
        // The stored value is always three filler bytes followed by one scrambled byte per plain
        // byte.
        EXPECT_EQ(stored.size(), plain.size() + 3);
        EXPECT_EQ(unscrambleExamLine(stored), plain) << "line of " << plain.size() << " bytes";
    }
}

// Lines already in shipped and imported databases must stay readable: the key is fixed.
TEST(ExamScrambling, KnownStoredValueDecodes) {
    // The length is given explicitly because the value holds a zero byte. The first three bytes
    // are filler and the five after them are "cq de".
    const std::string stored("\x01\xFA\x7F"
                             "I\0\x94iO",
                             8);
    EXPECT_EQ(unscrambleExamLine(stored), "cq de");
    seedRandom(1);
    // Only the part after the filler is compared. It must equal the stored bytes above, which
    // shows the same key is still in use.
    EXPECT_EQ(scrambleExamLine("cq de").substr(3), std::string("I\0\x94iO", 5));
}

TEST(ExamScrambling, FillerCodesCoverOneTo250) {
    seedRandom(11);
    std::set<unsigned char> codes;
    // 3000 one-byte lines give 9000 filler bytes. Every code from 1 to 250 must turn up, and
    // neither 0 nor anything above 250 may appear.
    for (int i = 0; i < 3000; ++i) {
        for (char c : scrambleExamLine("x").substr(0, 3)) {
            codes.insert(static_cast<unsigned char>(c));
        }
    }
    EXPECT_EQ(codes.size(), 250u);
    EXPECT_EQ(*codes.begin(), 1);
    EXPECT_EQ(*codes.rbegin(), 250);
}

TEST(ExamScrambling, ValuesShorterThanTheFillerGiveAnEmptyLine) {
    // A value of three bytes or fewer holds at most the filler, so it leaves nothing to
    // unscramble.
    for (const char* stored : {"", "a", "ab", "abc"}) {
        EXPECT_EQ(unscrambleExamLine(stored), "") << stored;
    }
}

} // namespace
} // namespace dittaro
