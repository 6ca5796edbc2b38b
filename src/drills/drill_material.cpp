// SPDX-License-Identifier: GPL-3.0-or-later
#include "drills/drill_material.h"

#include "common/cp1252.h"
#include "common/random.h"
#include "common/sqlite_database.h"
#include "engine/morse_code.h"
#include "material/random_text_library.h"

#include <algorithm>
#include <array>
#include <set>

namespace dittaro {
namespace {

// Prefixes of countries whose call signs learners meet on the air; those ending in a digit
// carry their own.
constexpr std::array<std::string_view, 44> kPrefixes = {
    "dl", "dk", "dj", "db", "df", "dg", "do", "oe", "hb9", "pa", "on", "f",  "g",  "m",  "ei",
    "sm", "la", "oh", "oz", "sp", "ok", "om", "ha", "yo",  "lz", "s5", "9a", "i",  "ea", "ct",
    "k",  "w",  "n",  "aa", "ve", "ja", "vk", "zl", "zs",  "lu", "py", "ua", "ur", "yu"};

char randomLetter() {
    return static_cast<char>('a' + random(26));
}

// Lowers byte by byte through Windows-1252, so letters beyond ASCII are lowered too, unlike in
// toUpperAscii.
std::string lowered(std::string_view text) {
    std::string result;
    for (char c : text) {
        result += static_cast<char>(lowerCp1252(static_cast<unsigned char>(c)));
    }
    return result;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

bool playableWord(std::string_view word) {
    // An empty word is refused, and so is a space, whatever plainCode gives for it, since each
    // entry must be one word.
    return !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
        return c != ' ' && plainCode(static_cast<unsigned char>(c)) != kNoCode;
    });
}

bool looksLikeCallSign(std::string_view word) {
    bool digit = false;
    bool letter = false;
    for (char c : word) {
        if (isDigit(c)) {
            digit = true;
        } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
            letter = true;
        } else if (c != '/') {
            return false;
        }
    }
    // For example, "dl1abc/p" passes, "q5" is too short, and "qrz?" fails on the "?". An empty
    // word has neither a digit nor a letter.
    return digit && letter && word.size() >= 3;
}

DrillWords readDrillWords(const std::filesystem::path& randomTextDatabase, std::string_view table) {
    DrillWords result;
    std::vector<std::string> lines;
    try {
        SqliteDatabase db(randomTextDatabase, SqliteDatabase::Mode::ReadOnly);
        lines = randomTextLines(db, table);
    } catch (const RandomTextError&) {
        result.problem = DrillWords::Problem::Missing;
        return result;
    } catch (const SqliteError&) {
        result.problem = DrillWords::Problem::Missing;
        return result;
    }
    std::set<std::string> seen;
    for (const std::string& line : lines) {
        std::size_t start = 0;
        // Using <= lets the last word run to the line's end. An empty line, a double space or a
        // trailing space yields an empty word, which playableWord refuses: "qrz  qsl" gives "qrz",
        // "" and "qsl".
        while (start <= line.size()) {
            const std::size_t end = std::min(line.find(' ', start), line.size());
            const std::string word = lowered(std::string_view(line).substr(start, end - start));
            // Duplicates are judged after lowering, so "QRZ" and "qrz" give one word, kept where
            // it first appears.
            if (playableWord(word) && seen.insert(word).second) {
                result.words.push_back(word);
            }
            start = end + 1;
        }
    }
    if (result.words.empty()) {
        result.problem = DrillWords::Problem::Empty;
    }
    return result;
}

std::string generatedCallSign() {
    std::string call(kPrefixes[static_cast<std::size_t>(random(kPrefixes.size()))]);
    // A prefix that ends in a digit, such as "hb9" or "s5", gets no second digit.
    if (!isDigit(call.back())) {
        call += static_cast<char>('0' + random(10));
    }
    const int suffix = 1 + random(3);
    for (int i = 0; i < suffix; ++i) {
        call += randomLetter();
    }
    return call;
}

std::vector<std::string> callSignsForRun(const std::vector<std::string>& tableWords, int count) {
    std::vector<std::string> pool;
    for (const std::string& word : tableWords) {
        if (looksLikeCallSign(word)) {
            pool.push_back(word);
        }
    }
    std::vector<std::string> calls;
    std::set<std::string> taken;
    while (static_cast<int>(calls.size()) < count && !pool.empty()) {
        // The drawn word is replaced by the last one and the last is dropped, so each pool entry
        // is drawn once. taken still skips a word the table holds twice.
        const std::size_t at = static_cast<std::size_t>(random(static_cast<int>(pool.size())));
        if (taken.insert(pool[at]).second) {
            calls.push_back(pool[at]);
        }
        pool[at] = pool.back();
        pool.pop_back();
    }
    // Generated call signs fill the rest, and a repeat is simply drawn again; for a count of zero
    // or less, nothing is returned.
    while (static_cast<int>(calls.size()) < count) {
        std::string call = generatedCallSign();
        if (taken.insert(call).second) {
            calls.push_back(std::move(call));
        }
    }
    return calls;
}

std::string kochGroup(std::string_view order, int level, int length) {
    // With level 3 and length 5, each of the five characters is drawn from the first three of
    // order.
    const int characters = std::clamp(level, 1, static_cast<int>(order.size()));
    std::string group;
    for (int i = 0; i < length && !order.empty(); ++i) {
        group += order[static_cast<std::size_t>(random(characters))];
    }
    // Lowered at the end, so an order in capitals still gives the lower case the drills play.
    return lowered(group);
}

} // namespace dittaro
