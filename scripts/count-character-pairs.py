#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Counts how often each character follows another in the shipped random texts and exam
# texts and writes src/keying/character_pair_counts.h, which the decoder weighs characters
# with. Run from the project root after changing those texts.

import glob

ALPHABET = "abcdefghijklmnopqrstuvwxyz0123456789"
SOURCES = sorted(glob.glob("data/exam/*.txt") + glob.glob("data/randomtexts/*.txt"))
TARGET = "src/keying/character_pair_counts.h"


def count_pairs():
    pairs = {}
    for source in SOURCES:
        with open(source, encoding="utf-8") as text:
            for line in text:
                for word in line.lower().split():
                    before = " "
                    for c in word:
                        if c not in ALPHABET:
                            # What follows a character not counted is not counted either.
                            before = None
                            continue
                        if before is not None:
                            pairs[(before, c)] = pairs.get((before, c), 0) + 1
                        before = c
    return pairs


def main():
    pairs = count_pairs()
    rows = []
    for before in " " + ALPHABET:
        counts = ", ".join(str(pairs.get((before, c), 0)) for c in ALPHABET)
        rows.append("    {" + counts + "},")
    with open(TARGET, "w", encoding="ascii") as header:
        header.write(f"""// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How often each character follows another in the shipped random texts and exam texts
// (data/randomtexts, data/exam), lower case, within a word: a row for the start of a word,
// then one for each character of kPairAlphabet, a column for each character of it.
// Counted by scripts/count-character-pairs.py.

#include <array>
#include <string_view>

namespace dittaro {{

inline constexpr std::string_view kPairAlphabet = "{ALPHABET}";

// clang-format off
inline constexpr std::array<std::array<int, {len(ALPHABET)}>, {len(ALPHABET) + 1}> kPairCounts = {{{{
{chr(10).join(rows)}
}}}};
// clang-format on

}} // namespace dittaro
""")


if __name__ == "__main__":
    main()
