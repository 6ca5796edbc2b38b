// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The period asked of the sound server while the operator keys. It starts at the smallest; a
// machine that cannot keep up with it (the device keeps going on without our samples, and
// every such gap cuts into a tone) gets twice the period, until the gaps stop or the cap is
// reached. A sidetone a few milliseconds later beats one that stutters.

#include <array>

namespace dittaro::audio {

class PeriodLadder {
public:
    // About one gap a second makes the period grow; a rare one does not.
    static constexpr int kGapsToGrow = 5;
    static constexpr int kSeconds = 5;

    PeriodLadder(int smallest, int largest) : period_(smallest), largest_(largest) {}

    int period() const { return period_; }

    // Once a second while the small period is in use: the device's gaps counted so far. True
    // when the period has just grown.
    bool observe(int gapsSoFar);
    // The small period is not in use for a while: what happened before says nothing of the
    // seconds after it.
    void pause(int gapsSoFar);

private:
    int period_;
    int largest_;
    int lastGaps_ = -1;
    std::array<int, kSeconds> perSecond_{};
    int second_ = 0;
};

} // namespace dittaro::audio
