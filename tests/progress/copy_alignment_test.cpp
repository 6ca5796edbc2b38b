// SPDX-License-Identifier: GPL-3.0-or-later
// Which sent character became which copied one: the alignment of a wrong word with the word
// sent, and the counts per character and confusions of a whole marking.

#include "engine/band_conditions.h"
#include "progress/copy_alignment.h"
#include "progress/listening_entry.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace dittaro {
namespace {

// The alignment written compactly: "k" a match, "k>m" a substitution, "k>" a missing and ">x"
// an extra character.
std::string written(const std::vector<AlignedCharacter>& steps) {
    std::string text;
    for (const AlignedCharacter& step : steps) {
        if (!text.empty()) {
            text += ' ';
        }
        switch (step.step) {
        case CopyStep::Match:
            text += step.sent;
            break;
        case CopyStep::Substitution:
            text += std::string(1, step.sent) + '>' + step.copied;
            break;
        case CopyStep::Missing:
            text += std::string(1, step.sent) + '>';
            break;
        case CopyStep::Extra:
            text += std::string(">") + step.copied;
            break;
        }
    }
    return text;
}

TEST(CopyAlignment, FindsSubstitutionsMissingAndExtraCharacters) {
    const struct {
        const char* sent;
        const char* copied;
        const char* alignment;
    } cases[] = {
        {"paris", "paris", "p a r i s"}, {"paris", "pxris", "p a>x r i s"},
        {"paris", "pris", "p a> r i s"}, {"paris", "parris", "p a >r r i s"},
        {"paris", "", "p> a> r> i> s>"}, {"", "ab", ">a >b"},
        {"kmkm", "mkmk", ">m k m k m>"}, {"abc", "xyz", "a>x b>y c>z"},
        {"qth", "QTH", "q t h"},         // the marking counts letters alike whatever their case
        {"sos", "sxxos", "s >x >x o s"}, // two extra in the middle
        {"73", "37", "7>3 3>7"},         // two substitutions rather than a shift
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.sent) + " / " + c.copied);
        const auto steps = alignCopy(c.sent, c.copied);
        ASSERT_TRUE(steps.has_value());
        EXPECT_EQ(written(*steps), c.alignment);
        // As many edits as the marking counts.
        int edits = 0;
        for (const AlignedCharacter& step : *steps) {
            edits += step.step == CopyStep::Match ? 0 : 1;
        }
        EXPECT_EQ(edits, levenshtein(c.sent, c.copied));
    }
}

TEST(CopyAlignment, LeavesWordsTooLongToAlign) {
    const std::string longWord(2000, 'e');
    EXPECT_FALSE(alignCopy(longWord, longWord + "t").has_value());
    EXPECT_TRUE(alignCopy(std::string(500, 'e'), std::string(500, 't')).has_value());
}

struct Counted {
    std::vector<CharacterCount> counts;
    std::vector<Confusion> confusions;
};

Counted counted(const char* reference, const char* answer, MarkingOptions options) {
    const CharacterTally tally = tallyMarking(markAnswer(reference, answer, options), options);
    return {tally.counts(), tally.confusions()};
}

MarkingOptions groups() {
    MarkingOptions options;
    options.groups = true;
    return options;
}

TEST(CopyTally, CountsEverySentCharacterAndTheMissesOfWrongWords) {
    const Counted c = counted("abc abd", "abc xbdd", groups());
    EXPECT_EQ(c.counts,
              (std::vector<CharacterCount>{{'a', 2, 1}, {'b', 2, 0}, {'c', 1, 0}, {'d', 1, 0}}));
    EXPECT_EQ(c.confusions, (std::vector<Confusion>{{kNoCharacter, 'd', 1}, {'a', 'x', 1}}));
}

TEST(CopyTally, CountsUmlautsAndProsignsAsTheMarkingDoes) {
    MarkingOptions text; // umlauts spelt out, as the marking of a text does
    const Counted spelt = counted("M\xFC"
                                  "de",
                                  "mude", text);
    // "müde" is marked as "muede": the missing e is the miss.
    EXPECT_EQ(spelt.counts,
              (std::vector<CharacterCount>{{'d', 1, 0}, {'e', 2, 1}, {'m', 1, 0}, {'u', 1, 0}}));
    EXPECT_EQ(spelt.confusions, (std::vector<Confusion>{{'e', kNoCharacter, 1}}));

    // In random groups the umlaut stays one character.
    const Counted kept = counted("\xFC"
                                 "a",
                                 "ua", groups());
    EXPECT_EQ(kept.counts, (std::vector<CharacterCount>{{'a', 1, 0}, {'\xFC', 1, 1}}));
    EXPECT_EQ(kept.confusions, (std::vector<Confusion>{{'\xFC', 'u', 1}}));

    // A prosign sent as [ar] and [kn] counts as the sign the learner types.
    const Counted prosigns = counted("[ar] [kn]", "+ =", groups());
    EXPECT_EQ(prosigns.counts, (std::vector<CharacterCount>{{'(', 1, 1}, {'+', 1, 0}}));
    EXPECT_EQ(prosigns.confusions, (std::vector<Confusion>{{'(', '=', 1}}));
}

TEST(CopyTally, CountsTheKochIntroGroupOnlyWhenItIsMarked) {
    MarkingOptions koch = groups();
    koch.kochIntro = true;
    // Copied in part: the intro counts as copied.
    const Counted copied = counted("kkkkk km", "kkk km", koch);
    EXPECT_EQ(copied.counts, (std::vector<CharacterCount>{{'k', 6, 0}, {'m', 1, 0}}));
    // Not copied: the marking drops it, and so does the tally.
    const Counted dropped = counted("kkkkk km mk", "km mm", koch);
    EXPECT_EQ(dropped.counts, (std::vector<CharacterCount>{{'k', 2, 1}, {'m', 2, 0}}));
    EXPECT_EQ(dropped.confusions, (std::vector<Confusion>{{'k', 'm', 1}}));
}

// The band a practice was heard on, as the listening practice reports it, goes into the entry
// as its preset or "custom" with the SNR; a clean practice has none.
TEST(ListeningEntry, NotesTheBandItWasHeardOn) {
    const MarkingOptions options = groups();
    const MarkingResult marking = markAnswer("abc abd", "abc xbd", options);
    BandConditions custom = bandPreset(BandPreset::Fair);
    custom.snrDb = 6;
    const struct {
        BandConditions heard;
        std::optional<std::string> noted;
    } cases[] = {
        {bandPreset(BandPreset::Poor), "poor;snr=3"},
        {custom, "custom;snr=6"},
        {BandConditions{}, std::nullopt},
    };
    for (const auto& c : cases) {
        ListeningPractice practice;
        practice.source = PracticeType::Groups;
        practice.bandConditions = bandHistoryText(c.heard);
        const auto entry = listeningEntry(marking, options, practice);
        ASSERT_TRUE(entry.has_value());
        EXPECT_EQ(entry->bandConditions, c.noted);
    }
}

TEST(ListeningEntry, CarriesTheMarkingAndThePractice) {
    const MarkingOptions options = groups();
    const MarkingResult marking = markAnswer("abc abd", "abc xbd", options);
    ListeningPractice practice;
    practice.source = PracticeType::Groups;
    practice.characterSpeed = 100;
    practice.effectiveSpeed = 60;
    practice.ratio = 3.5;
    practice.bandConditions = "snr=10";
    const auto entry = listeningEntry(marking, options, practice);
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->type, PracticeType::Groups);
    EXPECT_EQ(entry->characters, 6);
    EXPECT_EQ(entry->errors, 1);
    EXPECT_EQ(entry->characterSpeed, 100);
    EXPECT_EQ(entry->effectiveSpeed, 60);
    EXPECT_EQ(entry->ratio, 3.5);
    EXPECT_EQ(entry->bandConditions, "snr=10");
    // Without a playing time: six characters at 60 BpM take six seconds.
    EXPECT_EQ(entry->durationMs, 6000);
    EXPECT_EQ(entry->confusions, (std::vector<Confusion>{{'a', 'x', 1}}));

    EXPECT_FALSE(listeningEntry(markAnswer("abc abd", "abcabd", options), options, practice));
    EXPECT_FALSE(listeningEntry(markAnswer("<tag>", "", options), options, practice));
    // A marking refused as too long to compare has no figures to remember.
    MarkingResult refused = marking;
    refused.tooLong = true;
    EXPECT_FALSE(listeningEntry(refused, options, practice));
}

} // namespace
} // namespace dittaro
