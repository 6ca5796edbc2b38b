// SPDX-License-Identifier: GPL-3.0-or-later
#include "keying/tone_detector.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace dittaro {

ToneDetector::ToneDetector(int sampleRate)
    : samplesPerTick_(std::max(1, static_cast<int>(std::lround(sampleRate / 1000.0)))),
      tickRate_(static_cast<double>(sampleRate) / samplesPerTick_) {}

void ToneDetector::setPitch(double hz) {
    pitch_ = hz;
    const double angle = -2 * std::numbers::pi * hz / (tickRate_ * samplesPerTick_);
    step_ = {std::cos(angle), std::sin(angle)};
}

void ToneDetector::clear() {
    sum_ = {};
    inTick_ = 0;
    tickMean_ = {};
}

void ToneDetector::completeTick() {
    tickMean_ = sum_ / static_cast<double>(samplesPerTick_);
    sum_ = {};
    inTick_ = 0;
    // The oscillator's magnitude drifts by rounding; once per tick keeps it at one.
    oscillator_ /= std::abs(oscillator_);
}

} // namespace dittaro
