#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Counts, in the shipped random texts and exam texts, how often each character, and a word's
# end, follows the two characters before it (or a word's start), and which words of letters
# they write; writes src/keying/character_triple_counts.h and src/keying/shipped_words.h,
# which the decoder weighs characters and words with. Run from the project root after
# changing those texts.

import glob

ALPHABET = "abcdefghijklmnopqrstuvwxyz0123456789"
SOURCES = sorted(glob.glob("data/exam/*.txt") + glob.glob("data/randomtexts/*.txt"))
TARGET = "src/keying/character_triple_counts.h"
WORD_TARGET = "src/keying/shipped_words.h"
# Call signs are not words: any letters may follow a prefix.
CALL_SIGNS = ("Rufzeichen",)


def count_triples():
    triples = {}
    for source in SOURCES:
        with open(source, encoding="utf-8") as text:
            for line in text:
                for word in line.lower().split():
                    # Words with signs or umlauts are left out: signs stand where a writer's
                    # habit puts them, and the decoder weighs neither.
                    if any(c not in ALPHABET for c in word):
                        continue
                    padded = "  " + word + " "
                    for i in range(2, len(padded)):
                        triple = padded[i - 2 : i + 1]
                        triples[triple] = triples.get(triple, 0) + 1
    return triples


def count_words():
    words = set()
    for source in SOURCES:
        if any(name in source for name in CALL_SIGNS):
            continue
        with open(source, encoding="utf-8") as text:
            for line in text:
                for word in line.lower().split():
                    word = word.strip(".,;:!?=/()\"'")
                    if word and all("a" <= c <= "z" for c in word):
                        words.add(word)
    return words


def wrapped(entries):
    """The entries of an array, as many to a line of 100 characters as fit."""
    lines = []
    line = "   "
    for entry in entries:
        if len(line) + len(entry) > 100:
            lines.append(line)
            line = "   "
        line += entry
    lines.append(line)
    return lines


def write_words():
    lines = wrapped(f' "{word}",' for word in sorted(count_words()))
    with open(WORD_TARGET, "w", encoding="ascii") as header:
        header.write(f"""// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The words of letters only that the shipped random texts and exam texts write
// (data/randomtexts, data/exam; not the call signs), lower case, signs around them taken off.
// Listed by scripts/count-shipped-texts.py.

#include <string_view>

namespace dittaro {{

// clang-format off
inline constexpr std::string_view kShippedWords[] = {{
{chr(10).join(lines)}
}};
// clang-format on

}} // namespace dittaro
""")


def main():
    write_words()
    triples = count_triples()
    lines = wrapped(f' {{"{triple}", {triples[triple]}}},' for triple in sorted(triples))
    with open(TARGET, "w", encoding="ascii") as header:
        header.write(f"""// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How often each character follows the two before it in the shipped random texts and exam
// texts (data/randomtexts, data/exam), lower case, within words of letters and digits only;
// a blank stands for the start of a word, or after the two, for its end. Counted by
// scripts/count-shipped-texts.py.

#include <string_view>

namespace dittaro {{

inline constexpr std::string_view kTripleAlphabet = "{ALPHABET}";

struct TripleCount {{
    std::string_view characters; // the two before and the one after (a blank: the end)
    int count;
}};

// clang-format off
inline constexpr TripleCount kTripleCounts[] = {{
{chr(10).join(lines)}
}};
// clang-format on

}} // namespace dittaro
""")


if __name__ == "__main__":
    main()
