// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/band_fading.h"

#include <cmath>
#include <numbers>

namespace dittaro {

Fading::Fading(double depth, double periodS, double updatesPerSecond, BandRandom random)
    : depth_(depth) {
    const double doppler = 1 / periodS;
    for (int k = 0; k < kPaths; ++k) {
        // Arrival angles spread round the circle, each shifted at random (Jakes' model).
        const double arrival = 2 * std::numbers::pi * (k + random.uniform()) / kPaths;
        const double rate = doppler * std::cos(arrival);
        path_[k] = std::polar(1 / std::sqrt(double{kPaths}), random.angle());
        turn_[k] = std::polar(1.0, 2 * std::numbers::pi * rate / updatesPerSecond);
    }
}

float Fading::next() {
    if (depth_ <= 0) {
        return 1;
    }
    std::complex<double> sum = 0;
    for (int k = 0; k < kPaths; ++k) {
        path_[k] *= turn_[k];
        sum += path_[k];
    }
    // The received power is exponentially distributed with mean 1; this maps it onto the
    // gain so that a weak sum is a fade of the full depth and a strong one full strength.
    const double power = std::norm(sum);
    return static_cast<float>(1 - depth_ * std::exp(-2 * power));
}

} // namespace dittaro
