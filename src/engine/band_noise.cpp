// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/band_noise.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <complex>
#include <numbers>

namespace dittaro {
namespace {

using Complex = std::complex<double>;

// The passband's low edge is never put below this.
constexpr double kLowestEdgeHz = 200;
// At 8000 Hz a cross-fade lasts 400 samples.
constexpr double kCrossFadeSeconds = 0.05;

// Iterative radix-2 transform, in place; the size is a power of two. The inverse is not
// scaled.
void transform(std::vector<Complex>& data, bool inverse) {
    const std::size_t n = data.size();
    // Puts the data into bit-reversed index order: j tracks the reverse of i by a reversed
    // increment, and each pair is swapped once, when i < j.
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) {
            j ^= bit;
        }
        j ^= bit;
        if (i < j) {
            std::swap(data[i], data[j]);
        }
    }
    // Butterflies on blocks doubling from 2 to n; the inverse turns the twiddles the other way.
    for (std::size_t length = 2; length <= n; length <<= 1) {
        const double angle = (inverse ? 2 : -2) * std::numbers::pi / static_cast<double>(length);
        const std::size_t half = length / 2;
        std::vector<Complex> twiddles(half);
        for (std::size_t k = 0; k < half; ++k) {
            twiddles[k] = std::polar(1.0, angle * static_cast<double>(k));
        }
        for (std::size_t start = 0; start < n; start += length) {
            for (std::size_t k = 0; k < half; ++k) {
                const Complex a = data[start + k];
                const Complex b = data[start + k + half] * twiddles[k];
                data[start + k] = a + b;
                data[start + k + half] = a - b;
            }
        }
    }
}

// The power response: 1 inside, 0 beyond the edges, a raised cosine across each edge.
double powerResponse(const Passband& passband, double edge, double frequency) {
    auto rising = [edge](double distance) { // distance above the half-power point
        if (distance <= -edge / 2) {
            return 0.0;
        }
        if (distance >= edge / 2) {
            return 1.0;
        }
        // Half power at the edge itself: with a passband from 550 to 1050 Hz and an edge of 50,
        // the response is 0 below 525, 0.5 at 550 and 1 above 575.
        return 0.5 + 0.5 * std::sin(std::numbers::pi * distance / edge);
    };
    // Each edge is a rising ramp measured inward from it; their product shapes the whole response.
    return rising(frequency - passband.low) * rising(passband.high - frequency);
}

} // namespace

Passband receiverPassband(int pitchHz, int bandwidthHz) {
    // Pitch 800 and 500 Hz give 550 to 1050; pitch 300 gives 200 to 700, the width kept.
    const double low = std::max(kLowestEdgeHz, pitchHz - bandwidthHz / 2.0);
    return {low, low + bandwidthHz};
}

double passbandEdgeHz(const Passband& passband) {
    return passband.width() / 10;
}

std::size_t noiseTableLength(int sampleRate) {
    // 8000 Hz gives 16000, rounded up to 16384; a rate of 0 or less is taken as 1, giving 2.
    return std::bit_ceil(static_cast<std::size_t>(2 * std::max(sampleRate, 1)));
}

NoiseTable passbandNoise(const Passband& passband, int sampleRate, std::size_t length,
                         BandRandom& random) {
    std::vector<Complex> spectrum(length);
    const double edge = passbandEdgeHz(passband);
    const double binHz = static_cast<double>(sampleRate) / static_cast<double>(length);
    // DC and the middle bin stay zero and every other bin gets its conjugate mirror, so the
    // inverse is real; at 8000 Hz and 16384 bins, each bin is about 0.49 Hz.
    for (std::size_t k = 1; k < length / 2; ++k) {
        const double power = powerResponse(passband, edge, static_cast<double>(k) * binHz);
        // Drawn for every bin, so the phases do not depend on where the band lies.
        const double phase = random.angle();
        if (power > 0) {
            spectrum[k] = std::polar(std::sqrt(power), phase);
            spectrum[length - k] = std::conj(spectrum[k]);
        }
    }
    // The inverse is left unscaled; the normalisation below sets the power anyway.
    transform(spectrum, true);

    double sumOfSquares = 0;
    for (const Complex& value : spectrum) {
        sumOfSquares += value.real() * value.real();
    }
    NoiseTable table;
    table.samples.resize(length);
    // Scales to a mean square of 1; an empty passband leaves a silent table of peak 0.
    const double scale =
        sumOfSquares > 0 ? std::sqrt(static_cast<double>(length) / sumOfSquares) : 0.0;
    for (std::size_t i = 0; i < length; ++i) {
        table.samples[i] = static_cast<float>(spectrum[i].real() * scale);
        table.peak = std::max(table.peak, std::abs(table.samples[i]));
    }
    return table;
}

NoiseSource::NoiseSource(const NoiseTable& table, int sampleRate, BandRandom random)
    : table_(table.samples), mask_(table.samples.size() - 1), random_(random) {
    const auto fade = static_cast<std::size_t>(std::max(1.0, sampleRate * kCrossFadeSeconds));
    fadeIn_.resize(fade + 1);
    for (std::size_t j = 0; j <= fade; ++j) {
        fadeIn_[j] = static_cast<float>(
            std::sin(std::numbers::pi / 2 * static_cast<double>(j) / static_cast<double>(fade)));
    }
    current_ = randomPlace();
    segmentLeft_ = segmentLength();
    // Starting with the fade complete plays from current_ without a cross-fade.
    fadePosition_ = fade;
}

std::size_t NoiseSource::randomPlace() {
    // Masking keeps the place inside the table.
    return static_cast<std::size_t>(random_.uniform() * static_cast<double>(table_.size())) & mask_;
}

// Between a third and two thirds of the table.
std::size_t NoiseSource::segmentLength() {
    // At 16384 samples a segment lasts from 5462 to 10923 samples; the added 1 keeps it from being
    // 0.
    return static_cast<std::size_t>(static_cast<double>(table_.size()) *
                                    random_.uniform(1.0 / 3, 2.0 / 3)) +
           1;
}

void NoiseSource::advanceSegment() {
    incoming_ = randomPlace();
    fadePosition_ = 0;
    // The segment's length counts only the samples after the cross-fade.
    segmentLeft_ = segmentLength();
}

void NoiseSource::add(float* out, std::size_t count, float gain) {
    const float* table = table_.data();
    const std::size_t fade = fadeIn_.size() - 1;
    std::size_t i = 0;
    while (i < count) {
        if (fadePosition_ < fade) {
            // Sines of a quarter turn: in and out add up to constant power.
            for (; i < count && fadePosition_ < fade; ++i, ++fadePosition_) {
                const float in = fadeIn_[fadePosition_];
                // The outgoing weight is the fade-in read backwards, a cosine against the incoming
                // sine, so their squares sum to 1.
                const float outgoing = fadeIn_[fade - fadePosition_];
                out[i] += gain * (table[current_] * outgoing + table[incoming_] * in);
                current_ = (current_ + 1) & mask_;
                incoming_ = (incoming_ + 1) & mask_;
            }
            if (fadePosition_ == fade) {
                // Once faded, the incoming stream becomes the current one.
                current_ = incoming_;
            }
            continue;
        }
        // A plain run stops at the segment's end and at the table's end, so it reads contiguous
        // memory without masking.
        const std::size_t run = std::min({count - i, segmentLeft_, table_.size() - current_});
        const float* from = table + current_;
        for (std::size_t k = 0; k < run; ++k) {
            out[i + k] += gain * from[k];
        }
        i += run;
        segmentLeft_ -= run;
        current_ = (current_ + run) & mask_;
        if (segmentLeft_ == 0) {
            advanceSegment();
        }
    }
}

// Keeps the same state and makes the same random draws as add() would for these samples, so the
// source plays on as if they had been added.
void NoiseSource::skip(std::size_t count) {
    const std::size_t fade = fadeIn_.size() - 1;
    while (count > 0) {
        if (fadePosition_ < fade) {
            const std::size_t run = std::min(count, fade - fadePosition_);
            current_ = (current_ + run) & mask_;
            incoming_ = (incoming_ + run) & mask_;
            fadePosition_ += run;
            count -= run;
            if (fadePosition_ == fade) {
                current_ = incoming_;
            }
            continue;
        }
        // No bound at the table's end here, since nothing is read.
        const std::size_t run = std::min(count, segmentLeft_);
        current_ = (current_ + run) & mask_;
        segmentLeft_ -= run;
        count -= run;
        if (segmentLeft_ == 0) {
            advanceSegment();
        }
    }
}

} // namespace dittaro
