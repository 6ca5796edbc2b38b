// SPDX-License-Identifier: GPL-3.0-or-later
#include "progress/history_entry.h"

namespace dittaro {
namespace {

// The cast through unsigned char turns bytes 0x80..0xFF into indices 128..255 instead of negative
// values, so every char maps to 0..255.
std::size_t indexOf(char c) {
    return static_cast<unsigned char>(c);
}

} // namespace

void CharacterTally::sent(char character, int times) {
    counts_[indexOf(character)].sent += times;
}

void CharacterTally::missed(char character) {
    ++counts_[indexOf(character)].missed;
}

void CharacterTally::confused(char sent, char copied) {
    ++confusions_[{static_cast<unsigned char>(sent), static_cast<unsigned char>(copied)}];
}

void CharacterTally::unsent(char character) {
    // Takes back one sent count without a check against zero. counts() leaves out any character
    // whose sent count is zero or below.
    --counts_[indexOf(character)].sent;
}

std::vector<CharacterCount> CharacterTally::counts() const {
    std::vector<CharacterCount> result;
    // The loop starts at 1, so the NUL character is never reported. Characters come out in byte
    // order, and only those with a positive sent count.
    for (std::size_t c = 1; c < 256; ++c) {
        if (counts_[c].sent > 0) {
            result.push_back({static_cast<char>(c), counts_[c].sent, counts_[c].missed});
        }
    }
    return result;
}

std::vector<Confusion> CharacterTally::confusions() const {
    std::vector<Confusion> result;
    // Gives one entry per pair of sent and copied character, with its count.
    for (const auto& [pair, count] : confusions_) {
        result.push_back({static_cast<char>(pair.first), static_cast<char>(pair.second), count});
    }
    return result;
}

} // namespace dittaro
