// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A Koch trainer session as the history keeps it: gathered answer by answer while the trainer
// window is open (the trainer reports every counted answer), finished when it closes.

#include "progress/history_entry.h"

#include <optional>
#include <string>

namespace dittaro {

struct KochSessionStart {
    TimePoint openedAt;
    int level = 0; // as the trainer opened, raised to 3
    int lowestSpeed = 0;
    int highestSpeed = 0;
    double ratio = 3.0;
    // The band conditions the trainer may play under, as the history keeps them; none when off.
    std::optional<std::string> band;
};

class KochSessionLog {
public:
    explicit KochSessionLog(const KochSessionStart& start) : start_(start) {}

    // One counted answer: the character presented, the key typed, the trainer's verdict, and
    // whether it was heard on the band.
    void answered(char expected, char typed, bool correct, bool onBand = false);

    // The session's entry; nothing when no answer was counted.
    std::optional<HistoryEntry> finish(TimePoint closedAt, int level) const;

private:
    KochSessionStart start_;
    CharacterTally tally_;
    int attempts_ = 0;
    int errors_ = 0;
    bool heardOnBand_ = false;
};

} // namespace dittaro
