// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the drills play: call signs from the shipped "Rufzeichen" random texts, with plausible
// generated ones where the table runs out; abbreviations and words of random-text tables;
// groups of the Koch characters in training. Text is Windows-1252, in lower case.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace dittaro {

// The shipped random-text tables the drills draw from.
inline constexpr std::string_view kCallSignTable = "Rufzeichen";
inline constexpr std::string_view kAbbreviationTable = "Q_Gruppen_und_Abkuerzungen";

struct DrillWords {
    enum class Problem {
        None,
        Missing, // no such table (deleted, or the database cannot be read)
        Empty,   // the table holds no word a drill can play
    };
    std::vector<std::string> words;
    Problem problem = Problem::None;
};

// The words of a random-text table (each line's words; a drill plays one at a time), in lower
// case, without those holding a character that has no Morse code; each word once. Never
// changes the database (the table's used flags belong to "Zufallstexte Start").
DrillWords readDrillWords(const std::filesystem::path& randomTextDatabase, std::string_view table);

// Whether every character of the word has a Morse code.
bool playableWord(std::string_view word);

// A call sign as a station might have it: a prefix of a real country, a digit and one to three
// letters ("dl1abc", "hb9xyz", "k1ab").
std::string generatedCallSign();

// `count` different call signs in random order: from the table's words while they last
// (words that are no call sign are left out), then generated ones.
std::vector<std::string> callSignsForRun(const std::vector<std::string>& tableWords, int count);

// Whether a word looks like a call sign: letters, digits and "/", with a digit and a letter.
bool looksLikeCallSign(std::string_view word);

// A group of `length` characters drawn from the first `level` characters of the Koch order.
std::string kochGroup(std::string_view order, int level, int length);

} // namespace dittaro
