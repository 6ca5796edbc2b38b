// SPDX-License-Identifier: GPL-3.0-or-later
#include "keying/word_list.h"

#include "keying/shipped_words.h"

#include <algorithm>
#include <iterator>

namespace dittaro {

WordList::WordList(const std::vector<std::string_view>& words) {
    // The root is node 0 and starts with no letter after it; it is never marked complete.
    Node root;
    root.next.fill(kNone);
    nodes_.push_back(root);
    for (const std::string_view word : words) {
        // Empty words and words with anything but 'a' to 'z' are skipped whole; for example, a
        // word with a capital letter adds nothing.
        if (word.empty() ||
            !std::all_of(word.begin(), word.end(), [](char c) { return c >= 'a' && c <= 'z'; })) {
            continue;
        }
        int node = kRoot;
        for (const char letter : word) {
            // Where the path already exists it is followed, so words with a common beginning share
            // its nodes.
            const int next = after(node, letter);
            if (next != kNone) {
                node = next;
                continue;
            }
            Node added;
            added.next.fill(kNone);
            added.parent = node;
            added.letter = letter;
            const auto index = static_cast<std::int32_t>(nodes_.size());
            // The new node's index is its future place in the vector; the parent's link is written
            // before `push_back`, which may move the nodes.
            nodes_[static_cast<std::size_t>(node)].next[static_cast<std::size_t>(letter - 'a')] =
                index;
            nodes_.push_back(added);
            node = index;
        }
        // A duplicate word only marks the same node again.
        nodes_[static_cast<std::size_t>(node)].complete = true;
    }
}

const WordList& WordList::shipped() {
    // The list is built once, on the first call, and shared afterwards.
    static const WordList list(
        std::vector<std::string_view>(std::begin(kShippedWords), std::end(kShippedWords)));
    return list;
}

bool WordList::contains(std::string_view word) const {
    int node = kRoot;
    // A letter off the tree gives kNone, and every letter after it keeps kNone, which `complete`
    // answers with false. An empty word ends at the root, which is never complete.
    for (const char letter : word) {
        node = after(node, letter);
    }
    return complete(node);
}

std::size_t WordList::spell(int node, std::span<char> letters) const {
    std::size_t length = 0;
    // The first pass counts the node's depth, which is the word's length.
    for (int at = node; at > kRoot; at = nodes_[static_cast<std::size_t>(at)].parent) {
        ++length;
    }
    // The second pass walks up and writes from the end backwards, dropping letters beyond the
    // span. For example, "think" into 3 chars: 'k' and 'n' fall outside (i = 4, 3), 'i', 'h' and
    // 't' fill 2, 1 and 0, giving "thi" and returning 3.
    for (std::size_t i = length; node > kRoot;
         node = nodes_[static_cast<std::size_t>(node)].parent) {
        if (--i < letters.size()) {
            letters[i] = nodes_[static_cast<std::size_t>(node)].letter;
        }
    }
    return std::min(length, letters.size());
}

} // namespace dittaro
