// SPDX-License-Identifier: GPL-3.0-or-later
#include "keying/timing_graph.h"

#include <algorithm>
#include <cstdlib>

namespace dittaro {
namespace {

// Percent of the height: a dot at the decoder speed is 24, a dash 72.
int percentOf(int ms, int bpm) {
    // At 60 bpm a dot lasts 100 ms: 100·60/250 = 24, and a 300 ms dash gives 72. The product is
    // formed in long long so that long pauses cannot overflow.
    return static_cast<int>(static_cast<long long>(ms) * bpm / 250);
}

// Marks are clamped to 2..98. Pauses below -48 (over two dots) mark a character boundary, and
// those below -98 are drawn as nothing.
constexpr int kLongestMark = 98;
constexpr int kShortest = 2;
constexpr int kCharacterGap = -48;
constexpr int kLongestPause = -98;

Rgb markColour(int group) {
    return group == 1 ? Rgb{51, 51, 255} : Rgb{255, 17, 17};
}

} // namespace

void TimingGraph::clearAll() {
    slots_.fill({});
    // Slot 0 stays unused; length 1 puts the first pause in slot 1 and the first mark in slot 2.
    length_ = 1;
}

void TimingGraph::clearShown() {
    // Only slots 1 through kShown are cleared; slots beyond keep their values.
    std::fill(slots_.begin() + 1, slots_.begin() + 1 + kShown, GraphSlot{});
    length_ = 1;
}

void TimingGraph::pauseEnded(int ms, int bpm) {
    // The pause fills the slot at length_ without advancing, the slot markEnded left free after
    // its mark.
    if (length_ >= kSlots) {
        return;
    }
    GraphSlot& slot = slots_[static_cast<std::size_t>(length_)];
    slot.colour = colour_;
    slot.boundary = false;
    // At 60 bpm, 400 ms gives -96: a boundary, so the colour flips. 500 ms gives -120, which
    // becomes 0 and is not drawn, though the boundary and flip still happen.
    int v = -percentOf(ms, bpm);
    // Even a zero-length pause gets height 2, so it stays distinct from an empty slot.
    v = std::min(v, -kShortest);
    if (v < kCharacterGap) {
        slot.boundary = true;
        colour_ = 1 - colour_;
        if (v < kLongestPause) {
            v = 0;
        }
    }
    slot.value = v;
}

bool TimingGraph::markEnded(int ms, int bpm) {
    // Two slots are needed, the mark's and the following pause's. At kSlots - 2 the mark still
    // fits, but the pause is then skipped.
    if (length_ >= kSlots - 1) {
        return false;
    }
    ++length_;
    GraphSlot& slot = slots_[static_cast<std::size_t>(length_)];
    slot.colour = colour_;
    slot.boundary = false;
    slot.value = std::clamp(percentOf(ms, bpm), kShortest, kLongestMark);
    ++length_;
    // True once there is more than one screen of slots, so the view can follow.
    return length_ > kShown;
}

GraphSlot TimingGraph::slot(int number) const {
    // Out-of-range numbers give value 0, drawn as nothing, so a view near the start is padded.
    if (number < 1 || number >= kSlots) {
        return {};
    }
    return slots_[static_cast<std::size_t>(number)];
}

std::array<GraphSlot, TimingGraph::kShown> TimingGraph::shown(int last) const {
    std::array<GraphSlot, kShown> result;
    for (int j = 0; j < kShown; ++j) {
        // last = kShown gives slots 1 through kShown.
        result[static_cast<std::size_t>(j)] = slot(last - (kShown - 1) + j);
    }
    return result;
}

std::vector<GraphBar> graphBars(const std::array<GraphSlot, TimingGraph::kShown>& shown, int width,
                                int height) {
    std::vector<GraphBar> bars;
    for (int j = 1; j <= TimingGraph::kShown; ++j) {
        const GraphSlot& slot = shown[static_cast<std::size_t>(j - 1)];
        if (slot.value == 0) {
            continue;
        }
        GraphBar bar;
        // Each column is 3% of the width after a 2% margin. Width 1000 gives bar 1 at 20..50.
        bar.rect.left = (2 * width + (j - 1) * 3 * width) / 100;
        bar.rect.right = (2 * width + j * 3 * width) / 100;
        bar.rect.bottom = 98 * height / 100 + 1;
        // Bars rise from the baseline at 98% by |value| percent; pauses are drawn upward too.
        bar.rect.top = (98 * height - std::abs(slot.value) * height) / 100;
        if (slot.value > 0) {
            bar.pen = bar.brush = markColour(slot.colour);
        } else if (slot.boundary) {
            bar.pen = {221, 221, 0};
            bar.brush = {255, 255, 187};
        } else if (slot.colour == 1) {
            bar.pen = {102, 102, 255};
            bar.brush = {221, 221, 255};
        } else {
            bar.pen = {255, 102, 102};
            bar.brush = {255, 221, 221};
        }
        bars.push_back(bar);
    }
    return bars;
}

std::array<GraphLine, 5> graphLines(int width, int height) {
    const int left = 2 * width / 100;
    const int right = 98 * width / 100;
    std::array<GraphLine, 5> lines;
    // Bar tops sit at 98 - value, so these lines show a dot (74), the baseline (98), a dash (26),
    // a character gap (50) and the longest bar (2).
    const int levels[] = {74, 98, 26, 50, 2};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        lines[i] = {levels[i] * height / 100, left, right};
    }
    return lines;
}

std::string dotLabel(int bpm, bool german) {
    const int s = std::max(bpm, 1);
    // A dot lasts 6000/bpm ms, e.g. 100 ms at 60 bpm. A speed below 1 counts as 1, so there is no
    // division by zero.
    return std::string(german ? "Punkt " : "Dot ") + std::to_string(6000 / s) + " ms";
}

std::string dashLabel(int bpm, bool german) {
    const int s = std::max(bpm, 1);
    // Three dots: 300 ms at 60 bpm.
    return std::string(german ? "Strich " : "Dash ") + std::to_string(18000 / s) + " ms";
}

} // namespace dittaro
