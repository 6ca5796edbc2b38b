// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The timing graph of "grafische Analyse": up to 1000 slots, one per keyed element and one
// per pause, each a height in percent of the graph (marks positive, pauses negative), a
// colour group that alternates from character to character, and a mark on the pauses that
// end a character. The straight-key sampler fills it under the keying lock; the window
// paints the 32 slots it shows.

#include <array>
#include <string>
#include <vector>

namespace dittaro {

struct GraphSlot {
    int value = 0; // percent of the height; 0 is an empty slot
    int colour = 0;
    bool boundary = false;
};

class TimingGraph {
public:
    static constexpr int kSlots = 1000;
    static constexpr int kShown = 32;

    // Every slot empty, the length back to 1.
    void clearAll();
    // "Clear": slots 1 to 32 empty, the length back to 1.
    void clearShown();

    // A pause of `ms` has ended (the key went down), at decoder speed `bpm`.
    void pauseEnded(int ms, int bpm);
    // A mark of `ms` has ended (the key went up). True when the graph grew past what is
    // shown, so the scroll bar follows its length.
    bool markEnded(int ms, int bpm);

    int length() const { return length_; }
    // Slot 1 .. 999; anything else is an empty slot.
    GraphSlot slot(int number) const;
    // The 32 slots that end at `last`, the first of them at index 0.
    std::array<GraphSlot, kShown> shown(int last) const;

private:
    std::array<GraphSlot, kSlots> slots_{};
    int length_ = 1;
    int colour_ = 0;
};

// Painting, in whole pixels of a graph of `width` x `height`.
struct GraphRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

struct Rgb {
    int r = 0;
    int g = 0;
    int b = 0;
    bool operator==(const Rgb&) const = default;
};

struct GraphBar {
    GraphRect rect;
    Rgb pen;
    Rgb brush;
};

// The bar of the j-th shown slot (1 .. 32); nothing for an empty slot.
std::vector<GraphBar> graphBars(const std::array<GraphSlot, TimingGraph::kShown>& shown, int width,
                                int height);

struct GraphLine {
    int y = 0;
    int left = 0;
    int right = 0;
};

// The dot level, the base line, the dash level, the two-unit threshold and the top line.
std::array<GraphLine, 5> graphLines(int width, int height);

// The dot and dash lines' indexes in graphLines(), whose labels are written just below them.
constexpr int kDotLine = 0;
constexpr int kDashLine = 2;

// "Punkt 100 ms" and "Strich 300 ms" at 60 BpM, or "Dot …" and "Dash …" when the interface
// language is not German.
std::string dotLabel(int bpm, bool german);
std::string dashLabel(int bpm, bool german);

} // namespace dittaro
