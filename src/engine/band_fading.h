// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Fading (QSB) as on a skywave path: the signal arrives by several paths whose phases drift
// apart at random rates up to one turn per period, and their sum swells and sinks with the
// Rayleigh statistics of a real path: mostly near full strength, now and then a deep, brief
// fade. The gain changes smoothly; it never steps.

#include "engine/band_random.h"

#include <array>
#include <complex>

namespace dittaro {

// A gain moving in straight lines between control points, `interval` samples apart. Its value
// depends only on the sample's place since the last control point, never on how the blocks
// are cut, so the same practice gives the same samples in any callback.
struct GainRamp {
    float start = 1;
    float step = 0;
    int base = 0;

    float at(int place) const { return start + step * static_cast<float>(place - base); }
    // At a control point: from where the last line ended towards `end`.
    void next(float end, int interval) {
        start = at(interval);
        base = 0;
        step = (end - start) / static_cast<float>(interval);
    }
    // From `place` on, towards `end` at the next control point.
    void turn(int place, float end, int interval) {
        start = at(place);
        base = place;
        step = (end - start) / static_cast<float>(interval - place);
    }
};

class Fading {
public:
    // updatesPerSecond: how often next() is asked. Depth 0 keeps the gain at 1.
    Fading(double depth, double periodS, double updatesPerSecond, BandRandom random);

    // The gain, between 1 - depth and 1, at the next update.
    float next();

private:
    static constexpr int kPaths = 8;
    double depth_;
    std::array<std::complex<double>, kPaths> path_{};
    std::array<std::complex<double>, kPaths> turn_{};
};

} // namespace dittaro
