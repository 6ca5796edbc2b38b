// SPDX-License-Identifier: GPL-3.0-or-later
#include "keying/morse_code_tree.h"

#include "keying/character_pair_counts.h"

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
// The character before tells as much as the texts say, a pair seen rarely telling little (its
// count is weighed against this many characters as they come anywhere). It raises a
// character's log-probability at most this much and lowers it at most that much: call signs
// and groups follow no language, and a pair the texts lack can still be sent.
constexpr double kPairPrior = 60;
constexpr double kMostPairBonus = 3;
constexpr double kMostPairPenalty = 1;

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
    countPairs();
}

void MorseCodeTree::countPairs() {
    // Each character's share of all the characters counted, and where it is in the tree.
    constexpr std::size_t kCharacters = kPairAlphabet.size();
    std::array<double, kCharacters> share{};
    double total = 0;
    for (const auto& row : kPairCounts) {
        for (std::size_t c = 0; c < kCharacters; ++c) {
            share[c] += row[c] + 1;
            total += row[c] + 1;
        }
    }
    std::array<int, kCharacters> nodes{};
    rows_.fill(-1);
    for (int node = 2; node < kNodes; ++node) {
        const std::string& text = texts_[static_cast<std::size_t>(node)];
        if (text.size() == 1) {
            if (const auto c = kPairAlphabet.find(text[0]); c != std::string_view::npos) {
                nodes[c] = node;
                rows_[static_cast<std::size_t>(node)] = static_cast<int>(c) + 1;
            }
        }
    }
    rows_[kWordStart] = 0;
    pairs_.assign(kPairCounts.size(), {});
    for (std::size_t r = 0; r < kPairCounts.size(); ++r) {
        double seen = 0;
        for (const int count : kPairCounts[r]) {
            seen += count;
        }
        for (std::size_t c = 0; c < kCharacters; ++c) {
            const double p = share[c] / total;
            const double after = (kPairCounts[r][c] + kPairPrior * p) / (seen + kPairPrior);
            pairs_[r][static_cast<std::size_t>(nodes[c])] = static_cast<float>(
                std::clamp(std::log(after / p), -kMostPairPenalty, kMostPairBonus));
        }
    }
}

} // namespace dittaro
