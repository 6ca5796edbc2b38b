// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The period asked of the sound server while the operator keys. It starts at the smallest; a
// machine that cannot keep up with it (the device keeps going on without our samples, and
// every such miss cuts into a tone) gets twice the period, until the misses stop or the cap
// is reached. A sidetone a few milliseconds later beats one that stutters. A busy spell ends:
// after a quiet stretch without a miss the period halves again, down to the smallest.

#include <array>

namespace dittaro::audio {

class PeriodLadder {
public:
    // About one miss a second makes the period grow; a rare one does not.
    static constexpr int kMissesToGrow = 5;
    static constexpr int kSeconds = 5;
    // This many seconds in a row without a miss, and the period comes down one step.
    static constexpr int kQuietSecondsToShrink = 30;

    enum class Step { Same, Grew, Shrank };

    PeriodLadder(int smallest, int largest)
        : smallest_(smallest), period_(smallest), largest_(largest) {}

    int period() const { return period_; }

    // Once a second while the small period is in use: the misses that cut into a tone,
    // counted so far.
    Step observe(int missesSoFar);
    // Once a second while the small period is not in use: nothing then is held against it,
    // and the second counts as quiet.
    Step pause(int missesSoFar);

private:
    Step quietSecond();

    int smallest_;
    int period_;
    int largest_;
    int lastMisses_ = -1;
    std::array<int, kSeconds> perSecond_{};
    int second_ = 0;
    int quietSeconds_ = 0;
};

} // namespace dittaro::audio
