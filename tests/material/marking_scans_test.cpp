// SPDX-License-Identifier: GPL-3.0-or-later
// The one-pass scans of the answer marking against the regular expressions they stand in for,
// on every kind of text those patterns care about; and their time on the texts that made the
// patterns slow.

#include "common/regex.h"
#include "material/answer_marking.h"
#include "material/marking_scans.h"

#include <gtest/gtest.h>
#include <random>
#include <string>

namespace dittaro {
namespace {

TEST(MarkingScans, GiveWhatTheirPatternsGive) {
    const Regex tags("<.*>", Quantifiers::Lazy);
    const Regex remarks("\\[.*\\]", Quantifiers::Lazy);
    const Regex fullStops(" +\\. ", Quantifiers::Lazy);
    const Regex commas(" +, ", Quantifiers::Lazy);
    const Regex colons(" +: ", Quantifiers::Lazy);
    std::mt19937 random(1213);
    const std::string alphabet = "<>[]\n\r  .,:a";
    for (int round = 0; round < 20000; ++round) {
        std::string text(random() % 24, ' ');
        for (char& c : text) {
            c = alphabet[random() % alphabet.size()];
        }
        SCOPED_TRACE(testing::PrintToString(text));
        ASSERT_EQ(withoutBracketed(text, '<', '>'), tags.replaceAll(text, ""));
        ASSERT_EQ(withoutBracketed(text, '[', ']'), remarks.replaceAll(text, ""));
        ASSERT_EQ(withoutBlanksBeforeSign(text, '.'), fullStops.replaceAll(text, ". "));
        ASSERT_EQ(withoutBlanksBeforeSign(text, ','), commas.replaceAll(text, ", "));
        ASSERT_EQ(withoutBlanksBeforeSign(text, ':'), colons.replaceAll(text, ": "));
    }
}

// Each of these took minutes through the patterns; the marking now ends (and says how).
TEST(MarkingScans, TextsThatWereQuadraticAreMarked) {
    for (const std::string unit : {"<", "[", " ", "<a", " ,"}) {
        std::string reference;
        while (reference.size() < 200000) {
            reference += unit;
        }
        reference += "\nx>]";
        const MarkingResult result = markAnswer(reference, "x", {});
        EXPECT_FALSE(result.tooLong) << unit;
        EXPECT_GT(result.reference.size(), 0u) << unit;
    }
}

} // namespace
} // namespace dittaro
