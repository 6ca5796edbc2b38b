// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The Koch order and level as the main window keeps them: normalising an order, the level's
// bounds, shuffling, and what the order field and status field 8 show. Plain functions on
// Windows-1252 text, so they are checked without a window and shared with dittaro-cli.

#include <string>
#include <string_view>

namespace dittaro {

inline constexpr const char* kKoch1 = "fjsldkahgrueiwoqptzvncmxby6758493021/,=.?";
inline constexpr const char* kKoch2 = "+kmuresnaptlwi.jz-foy,vg5/q92h38b?47c1d60x=:)'(";

inline constexpr int kLowestKochLevel = 2;

// Each character once, tested on its lower-case form (":" counting as "/"), kept as entered;
// an order of fewer than 2 characters, or one that keeps fewer than 3, becomes "Koch 1".
std::string normalisedKochOrder(std::string_view order);

// The level within 2 .. the order's length.
int clampedKochLevel(int level, std::string_view order);

// The distinct characters of the order (backslashes removed) in random order, drawn with
// the program-wide random(n).
std::string shuffledKochOrder(std::string_view order);

// The Koch order field in Koch mode: the characters in training, two blanks, the rest.
std::string splitKochOrder(std::string_view order, int level);

// Status field 8 in Koch mode: "Koch " level "/" order length, two blanks and the newest
// character(s) in training: the first two at level 2, else the one at position level.
std::string kochStatusText(std::string_view order, int level);

// A character the order field takes (Backspace aside); leaving the field keeps only these.
bool isKochOrderCharacter(char c);
std::string cleanedKochOrder(std::string_view text);

// The caret of the split field moved into the whole order, on the same character: back by
// the two blanks behind them, to the end of the characters in training between them.
int caretInWholeOrder(int caret, int level);

} // namespace dittaro
