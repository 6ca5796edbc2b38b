// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The words of letters the shipped texts write, as a tree of their letters, so that the
// decoder can ask, letter by letter, whether a reading still spells the beginning of one.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace dittaro {

class WordList {
public:
    static constexpr int kRoot = 0;
    static constexpr int kNone = -1;

    explicit WordList(const std::vector<std::string_view>& words);
    // The words of the shipped texts.
    static const WordList& shipped();

    // The node after one more letter ('a' .. 'z'), or kNone where no word goes on so.
    int after(int node, char letter) const {
        if (node < 0 || letter < 'a' || letter > 'z') {
            return kNone;
        }
        return nodes_[static_cast<std::size_t>(node)].next[static_cast<std::size_t>(letter - 'a')];
    }
    // A word ends with the letters up to this node.
    bool complete(int node) const {
        return node >= 0 && nodes_[static_cast<std::size_t>(node)].complete;
    }
    bool contains(std::string_view word) const;
    // The letters up to a node, written into `letters` as far as it reaches: their number.
    std::size_t spell(int node, std::span<char> letters) const;

private:
    struct Node {
        std::array<std::int32_t, 26> next;
        std::int32_t parent = kNone;
        char letter = 0;
        bool complete = false;
    };
    std::vector<Node> nodes_;
};

} // namespace dittaro
