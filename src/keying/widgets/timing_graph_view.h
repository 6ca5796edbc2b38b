// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The painted timing graph of "grafische Analyse" (PaintBoxGraph): the 32 slots that end at
// the scroll position, with the reference lines and their labels. It reads the slots
// through `shownSlots` when it paints and holds nothing of the graph itself.

#include "keying/timing_graph.h"

#include <QFrame>
#include <array>
#include <functional>

class QAction;

namespace dittaro {

class TimingGraphView : public QFrame {
public:
    explicit TimingGraphView(QWidget* parent);

    using Shown = std::array<GraphSlot, TimingGraph::kShown>;
    std::function<Shown(int lastSlot)> shownSlots;
    // The labels are German, or English in every other language.
    std::function<bool()> german;

    // The last slot shown: the scroll bar's position.
    void setLastSlot(int lastSlot);
    void setDecoderSpeed(int bpm);
    // The straight key paints on the window colour, the paddle on the button face.
    void setStraightKey(bool straightKey);

    // The pop-up menu's item "Clear".
    QAction* clearItem() const { return clear_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QAction* clear_;
    int lastSlot_ = TimingGraph::kShown;
    int bpm_ = 60;
    bool straightKey_ = true;
};

} // namespace dittaro
