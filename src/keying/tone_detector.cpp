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
    const double tickRateSamples = tickRate_ * samplesPerTick_;
    const double angle = -2 * std::numbers::pi * hz / tickRateSamples;
    step_ = {std::cos(angle), std::sin(angle)};
}

void ToneDetector::setAverageTicks(int ticks) {
    ticks = std::clamp(ticks, 1, kLongestAverage);
    if (ticks != length_) {
        length_ = ticks;
        resum();
    }
}

void ToneDetector::clear() {
    sum_ = {};
    inTick_ = 0;
    ticks_.fill({});
    windowSum_ = {};
    output_ = {};
    tickMean_ = {};
}

void ToneDetector::completeTick() {
    const std::complex<double> tick = sum_ / static_cast<double>(samplesPerTick_);
    tickMean_ = tick;
    sum_ = {};
    inTick_ = 0;
    // The oscillator's magnitude drifts by rounding; once per tick keeps it at one.
    oscillator_ /= std::abs(oscillator_);

    const std::size_t leaving =
        (head_ + kLongestAverage - static_cast<std::size_t>(length_)) % kLongestAverage;
    windowSum_ += tick - ticks_[leaving];
    ticks_[head_] = tick;
    head_ = (head_ + 1) % kLongestAverage;
    // A running sum gathers rounding errors; summing afresh now and then clears them.
    if (++sinceResum_ >= 4096) {
        resum();
    }
    output_ = windowSum_ / static_cast<double>(length_);
}

void ToneDetector::resum() {
    windowSum_ = {};
    for (int i = 1; i <= length_; ++i) {
        windowSum_ +=
            ticks_[(head_ + kLongestAverage - static_cast<std::size_t>(i)) % kLongestAverage];
    }
    sinceResum_ = 0;
}

} // namespace dittaro
