// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Static crashes and other bursts of noise: a tone is narrow, a crash covers the passband.
// Beside the pitch, on either side, the detector's ticks are summed in phase over a short
// window at a few frequencies where the tone itself sums to nothing, and their power is
// compared with what it is as a rule there; where both sides swell at once, the noise in the
// tone's own ticks swells as much. Such ticks weigh less in the search, so that a crash can
// neither make nor break a tone. Another station beside the pitch swells one side only.
//
// The window looks as far ahead as back: the weight of a tick is known a few ticks later.

#include <array>
#include <complex>
#include <cstddef>

namespace dittaro {

class BurstWatch {
public:
    // The ticks a weight comes after its tick.
    static constexpr std::size_t kDelay = 8;

    struct Watched {
        bool ready = false; // kDelay ticks have come
        std::complex<double> mean;
        double weight = 1; // 1 in steady noise, less in a burst
    };

    BurstWatch();

    // Forgets the ticks so far; what is usual beside the pitch stays.
    void clear();
    // One tick's mean at the pitch, the tone's level as tracked and the noise's power in a
    // tick as measured; the tick kDelay ticks back, watched.
    Watched push(std::complex<double> mean, double toneLevel, double tickNoise);

private:
    static constexpr std::size_t kWindow = 2 * kDelay;
    // Frequencies beside the pitch, in steps of one over the window (where the tone sums to
    // nothing), on either side.
    static constexpr std::array<int, 4> kBins = {3, 4, 5, 6};

    void resum();

    std::array<std::complex<double>, kWindow> ticks_{};
    std::array<std::complex<double>, kWindow> turn_{}; // e^(-i 2 pi k / window)
    std::array<std::array<std::complex<double>, kBins.size()>, 2> sums_{};
    std::size_t next_ = 0;
    std::size_t count_ = 0;
    std::size_t sinceResum_ = 0;
    std::array<double, 2> usual_{}; // the usual power on either side, as logarithms
    bool learnt_ = false;
};

} // namespace dittaro
