// SPDX-License-Identifier: GPL-3.0-or-later
#include "keying/morse_code_tree.h"

#include "keying/character_triple_counts.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

namespace dittaro {
namespace {

// How often each character occurs in the shipped random texts and exam texts
// (data/randomtexts, data/exam), lower case; the other characters of the table occur
// rarely or not at all there.
struct Count {
    std::string_view text;
    double count;
};
constexpr Count kCounts[] = {
    {"e", 11435}, {"n", 6751}, {"t", 6133}, {"a", 5647}, {"r", 5368}, {"s", 5155}, {"i", 4795},
    {"o", 4006},  {"h", 3832}, {"d", 3516}, {"l", 3175}, {"u", 2431}, {"m", 2317}, {"g", 2019},
    {"c", 1924},  {"w", 1904}, {"f", 1603}, {"b", 1405}, {"k", 1258}, {"p", 1152}, {"y", 816},
    {"v", 790},   {",", 776},  {".", 674},  {"z", 548},  {"q", 518},  {"x", 347},  {"5", 331},
    {"9", 280},   {"j", 213},  {"7", 185},  {"0", 176},  {"1", 169},  {"3", 153},  {"2", 152},
    {"4", 122},   {"8", 106},  {"6", 102},  {"?", 74},   {"=", 40},   {":", 28},   {"/", 23},
};
// Every character of the table counts at least this much, and the counts are flattened by
// this power: the texts a learner copies hold call signs, numbers and signs more often than
// prose does.
constexpr double kLeastCount = 40;
constexpr double kFlattening = 0.5;
// A pattern that no character has is possible (a hand slips), all of them together this
// share of a common character's weight.
constexpr double kUnlistedShare = 0.002;
// Every character a reading holds costs this much beyond its probability, so that the noise
// in a gap between words is not read as a character of its own.
constexpr double kCharacterCost = 0.5;
// The characters before tell as much as the texts say, a pair or triple seen rarely telling
// little (its count is weighed against this many characters as they come after one
// character before, or anywhere). They raise a character's log-probability at most this much
// and lower it at most that much: call signs and groups follow no language, and what the
// texts lack can still be sent.
constexpr double kPairPrior = 60;
constexpr double kTriplePrior = 20;
constexpr double kMostContextBonus = 3;
constexpr double kMostContextPenalty = 1;

double logRatio(double part, double whole) {
    return part > 0 && whole > 0 ? std::log(part / whole)
                                 : -std::numeric_limits<double>::infinity();
}

} // namespace

int MorseCodeTree::elements(int node) {
    int count = 0;
    while (node > 1) {
        node >>= 1;
        ++count;
    }
    return count;
}

MorseCodeTree::MorseCodeTree() {
    std::array<double, kNodes> weight{};
    std::array<bool, kNodes> unlisted{};
    double sum = 0;
    int unlistedCount = 0;
    for (int node = 2; node < kNodes; ++node) {
        ElementCode code;
        for (int i = elements(node) - 1; i >= 0; --i) {
            code.add(((node >> i) & 1) != 0);
        }
        const auto at = static_cast<std::size_t>(node);
        texts_[at] = decodeCharacter(code, LetterCase::Lower);
        if (texts_[at].starts_with("[ ")) {
            unlisted[at] = true;
            ++unlistedCount;
            continue;
        }
        double count = kLeastCount;
        for (const Count& known : kCounts) {
            if (known.text == texts_[at]) {
                count += known.count;
            }
        }
        weight[at] = std::pow(count, kFlattening);
        sum += weight[at];
    }
    const double unlistedWeight = kUnlistedShare * sum / std::max(1, unlistedCount);
    for (std::size_t at = 2; at < weight.size(); ++at) {
        if (unlisted[at]) {
            weight[at] = unlistedWeight;
        }
    }
    // Each node's weight with everything below it.
    std::array<double, kNodes> below = weight;
    for (int node = kNodes / 2 - 1; node >= 1; --node) {
        const auto at = static_cast<std::size_t>(node);
        below[at] += below[2 * at] + below[2 * at + 1];
    }
    for (int node = 1; node < kNodes; ++node) {
        const auto at = static_cast<std::size_t>(node);
        const double after = below[at] - weight[at];
        end_[at] = logRatio(weight[at], below[at]) - kCharacterCost;
        goOn_[at] = logRatio(after, below[at]);
        for (const bool dash : {false, true}) {
            const auto next = static_cast<std::size_t>(child(node, dash));
            next_[at][dash] = next < below.size() ? logRatio(below[next], after)
                                                  : -std::numeric_limits<double>::infinity();
        }
    }
    learnContexts();
}

void MorseCodeTree::learnContexts() {
    constexpr int kCounted = static_cast<int>(kTripleAlphabet.size());
    static_assert(kCounted + 2 == kSlots);
    const auto slotOf = [](char c) {
        return c == ' ' ? kWordStart : static_cast<int>(kTripleAlphabet.find(c)) + 1;
    };
    // The counts of each character alone, after one and after two; a word's end counts in the
    // slot of a word's start.
    std::vector<double> triples(kSlots * kSlots * kSlots);
    std::vector<double> pairs(kSlots * kSlots);
    std::vector<double> singles(kSlots, 1);
    for (const TripleCount& triple : kTripleCounts) {
        const int first = slotOf(triple.characters[0]);
        const int second = slotOf(triple.characters[1]);
        const int third = slotOf(triple.characters[2]);
        triples[static_cast<std::size_t>((first * kSlots + second) * kSlots + third)] +=
            triple.count;
        pairs[static_cast<std::size_t>(second * kSlots + third)] += triple.count;
        singles[static_cast<std::size_t>(third)] += triple.count;
    }
    const auto total = [](const std::vector<double>& counts, std::size_t from) {
        double sum = 0;
        for (int slot = 1; slot <= kCounted; ++slot) {
            sum += counts[from + static_cast<std::size_t>(slot)];
        }
        return sum;
    };
    const double all = total(singles, 0);
    const double ends = singles[kWordStart] - 1;
    const auto logOdds = [](double p) { return std::log(p / (1 - p)); };
    const double anyEnd = ends / (all + ends);
    bonus_.assign(static_cast<std::size_t>(kSlots * kSlots * kSlots), 0.0F);
    wordEnd_.assign(static_cast<std::size_t>(kSlots * kSlots), 0.0F);
    for (int first = 0; first < kSlots; ++first) {
        for (int second = 0; second < kSlots; ++second) {
            if (second == kUncounted) {
                continue; // nothing is known after a character not counted
            }
            const auto pairRow = static_cast<std::size_t>(second * kSlots);
            const auto tripleRow = static_cast<std::size_t>((first * kSlots + second) * kSlots);
            const double afterOne = total(pairs, pairRow);
            const double afterTwo = first == kUncounted ? 0.0 : total(triples, tripleRow);
            const double endAfterOne =
                (pairs[pairRow] + kPairPrior * anyEnd) / (afterOne + pairs[pairRow] + kPairPrior);
            const double endAfterTwo = first == kUncounted
                                           ? endAfterOne
                                           : (triples[tripleRow] + kTriplePrior * endAfterOne) /
                                                 (afterTwo + triples[tripleRow] + kTriplePrior);
            wordEnd_[static_cast<std::size_t>(first * kSlots + second)] =
                static_cast<float>(std::clamp(logOdds(endAfterTwo) - logOdds(anyEnd),
                                              -kMostContextBonus, kMostContextBonus));
            for (int slot = 1; slot <= kCounted; ++slot) {
                const auto at = static_cast<std::size_t>(slot);
                const double alone = singles[at] / all;
                const double pair =
                    (pairs[pairRow + at] + kPairPrior * alone) / (afterOne + kPairPrior);
                const double triple =
                    (triples[tripleRow + at] + kTriplePrior * pair) / (afterTwo + kTriplePrior);
                bonus_[tripleRow + at] = static_cast<float>(
                    std::clamp(std::log(triple / alone), -kMostContextPenalty, kMostContextBonus));
            }
        }
    }
    slots_.fill(kUncounted);
    for (int node = 2; node < kNodes; ++node) {
        const std::string& text = texts_[static_cast<std::size_t>(node)];
        if (text.size() == 1 && kTripleAlphabet.find(text[0]) != std::string_view::npos) {
            slots_[static_cast<std::size_t>(node)] = slotOf(text[0]);
            if (text[0] >= 'a' && text[0] <= 'z') {
                letters_[static_cast<std::size_t>(node)] = text[0];
            }
        }
    }
}

} // namespace dittaro
