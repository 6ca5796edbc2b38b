// SPDX-License-Identifier: GPL-3.0-or-later
// The Koch order and level on the main window: normalisation, the level's bounds, the level
// buttons, shuffling and restoring, what the order field and status field 8 show.

#include "common/random.h"
#include "koch/koch_mode.h"
#include "koch/koch_order.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace dittaro {
namespace {

// Tests the Koch order helpers and the KochState operations, mostly through table-driven cases.
// normalisedKochOrder keeps each character of an order once. The mode switch, the level buttons
// and restoring keep the level between 2 and the order's length. Mixing shuffles the order without
// changing its characters. The split and status functions render an order at a given level. Each
// test builds its input state directly, calls one or two functions and compares the result with
// literal expectations.
TEST(KochOrder, NormalisingKeepsEachCharacterOnceAsEntered) {
    const struct {
        const char* name;
        std::string order;
        std::string normalised;
    } cases[] = {
        {"capitals stay, tested in lower case", "FjSl", "FjSl"},
        {"a later occurrence is dropped", "fjsfldj", "fjsld"},
        {"a capital repeats its small letter", "fjsF", "fjs"},
        {"\":\" counts as \"/\" but stays as entered", ":fj/", ":fj"},
        {"capital umlauts count as small ones",
         "\xC4"
         "fj\xE4",
         "\xC4"
         "fj"},
        {"blanks and unknown signs are dropped", "f j s*#", "fjs"},
        {"fewer than 2 characters become Koch 1", "f", kKoch1},
        {"fewer than 3 kept become Koch 1", "ff**j", kKoch1},
        {"Koch 1 stays", kKoch1, kKoch1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(normalisedKochOrder(c.order), c.normalised) << c.name;
    }
}

TEST(KochOrder, Koch2LosesItsColonToTheSlashBeforeIt) {
    const std::string koch2 = kKoch2;
    ASSERT_EQ(koch2.size(), 47u);
    // The colon at index 43 comes after a slash earlier in the string, and ":" counts as "/", so
    // normalising drops it and 46 of the 47 characters remain.
    ASSERT_EQ(koch2.find(':'), 43u);
    std::string expected = koch2;
    expected.erase(43, 1);
    EXPECT_EQ(normalisedKochOrder(koch2), expected);
    EXPECT_EQ(normalisedKochOrder(koch2).size(), 46u);
}

TEST(KochMode, SwitchingOnNormalisesTheOrderAndBoundsTheLevel) {
    const struct {
        std::string order;
        int level;
        std::string order2;
        int level2;
    } cases[] = {
        {"abc", 5, "abc", 3},
        {"fjsldk", 1, "fjsldk", 2},
        {"fjsldk", 6, "fjsldk", 6},
        {"aabb", 4, kKoch1, 4},
    };
    // Worked rows: "abc" at level 5 is cut down to its length, 3. Level 1 rises to the lowest
    // level, 2. "aabb" keeps fewer than 3 characters, so it becomes Koch 1, and level 4 fits
    // inside that order.
    for (const auto& c : cases) {
        KochState state{c.order, c.level, false};
        switchKochMode(state, true);
        EXPECT_TRUE(state.on);
        EXPECT_EQ(state.order, c.order2) << c.order;
        EXPECT_EQ(state.level, c.level2) << c.order;
    }
    // Switching off leaves order and level as they are.
    KochState state{"aab", 9, true};
    // The state holds an order that would not survive normalising and a level beyond its length,
    // so any change made on switching off would show here.
    switchKochMode(state, false);
    EXPECT_EQ(state.order, "aab");
    EXPECT_EQ(state.level, 9);
}

TEST(KochMode, TheLevelButtonsStopAtTheEnds) {
    // With four characters the level can range from 2 to 4, so two raises reach the top and a
    // third is refused.
    KochState state{"fjsl", 2, true};
    EXPECT_FALSE(lowerKochLevel(state)) << "level 2 is the lowest";
    EXPECT_EQ(state.level, 2);
    EXPECT_TRUE(kochButtons(state).raise);
    EXPECT_FALSE(kochButtons(state).lower);
    EXPECT_TRUE(raiseKochLevel(state));
    EXPECT_TRUE(raiseKochLevel(state));
    EXPECT_EQ(state.level, 4);
    EXPECT_FALSE(raiseKochLevel(state)) << "the order's end";
    EXPECT_EQ(state.level, 4);
    EXPECT_FALSE(kochButtons(state).raise);
    EXPECT_TRUE(kochButtons(state).lower);
    EXPECT_TRUE(kochButtons(state).mix);

    // Clearing on disables all three buttons, even though the level could still be lowered.
    state.on = false;
    const KochButtons off = kochButtons(state);
    EXPECT_FALSE(off.raise || off.lower || off.mix) << "all disabled outside Koch mode";
}

TEST(KochMode, RestoringSetsTheBuiltInOrderAtLevelTwo) {
    KochState state{"abcdef", 5, true};
    restoreKochOrder(state, kKoch1);
    EXPECT_EQ(state.order, kKoch1);
    EXPECT_EQ(state.level, 2);
    // At level 2 the status text lists both "f" and "j", because the first two characters are
    // introduced together; it also shows the level over the order's length, 41.
    EXPECT_EQ(kochStatusField(state), "Koch 2/41  fj");
    state.on = false;
    // Outside Koch mode the status field is empty, while the order field still shows the whole
    // order.
    EXPECT_EQ(kochStatusField(state), "");
    EXPECT_EQ(kochOrderFieldText(state), kKoch1);
}

TEST(KochMode, MixKeepsEveryDistinctCharacterOnceAndTheLevel) {
    // The fixed seed makes the shuffle repeatable; the test checks only which characters remain,
    // not their order.
    seedRandom(3);
    // The backslashes and the second "f" do not survive the mix, so the sorted result holds each
    // of the six letters once.
    KochState state{"fj\\slf\\dk", 4, true};
    mixKochOrder(state);
    EXPECT_EQ(state.level, 4);
    std::string sorted = state.order;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, "dfjkls");
}

TEST(KochOrderField, TheCaretStaysOnItsCharacterWhenTheSplitGoes) {
    // Level 3: "fjs  ldk"; positions 3 and 4 lie between the two blanks.
    const struct {
        int caret, expected;
    } cases[] = {{0, 0}, {2, 2}, {3, 3}, {4, 3}, {5, 3}, {6, 4}, {8, 6}};
    // Carets 3, 4 and 5 lie in or just after the two blanks and all map to 3, the position of "l".
    // Carets past the gap move back by two, so 6 becomes 4 and 8 becomes 6.
    for (const auto& c : cases) {
        EXPECT_EQ(caretInWholeOrder(c.caret, 3), c.expected) << c.caret;
    }
}

TEST(KochOrderField, LeavingItKeepsOnlyTheCharactersAnOrderMayHold) {
    // Blanks, "_" and "*" are removed; the capital, the high byte and ":" stay.
    EXPECT_EQ(cleanedKochOrder("fj  s_l*D\xE4:"), "fjslD\xE4:");
    EXPECT_TRUE(isKochOrderCharacter('\xC0'));
    EXPECT_FALSE(isKochOrderCharacter('_'));
    EXPECT_FALSE(isKochOrderCharacter(' '));
}

TEST(KochDisplay, TheOrderFieldSplitsAtTheLevel) {
    const struct {
        const char* order;
        int level;
        const char* split;
        const char* status;
    } cases[] = {
        {"fjsldkah", 2, "fj  sldkah", "Koch 2/8  fj"},
        {"fjsldkah", 5, "fjsld  kah", "Koch 5/8  d"},
        {"fjsldkah", 8, "fjsldkah  ", "Koch 8/8  h"},
        {"fjsldkahgrueiwoqptzvncmxby6758493021/,=.?", 2,
         "fj  sldkahgrueiwoqptzvncmxby6758493021/,=.?", "Koch 2/41  fj"},
    };
    // At the order's last level the two blanks fall at the end. The status shows only the newest
    // character, except at level 2, where both first characters are new.
    for (const auto& c : cases) {
        EXPECT_EQ(splitKochOrder(c.order, c.level), c.split);
        EXPECT_EQ(kochStatusText(c.order, c.level), c.status);
    }
}

} // namespace
} // namespace dittaro
