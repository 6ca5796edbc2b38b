// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Measuring rendered audio as a receiver's user would with a spectrum analyser: the power
// density at a frequency over chosen stretches, the wanted tone's power during key-down, and
// where the keyed elements lie. Shared by the tests and the benchmarks.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace dittaro::testing {

using Stretch = std::pair<std::size_t, std::size_t>; // [first, last)

// Where the keyed elements are fully open (tones) and fully closed (silences), for counts
// played with a ramp of `ramp` samples that opens over a tone's first samples and closes over
// the silence after it.
struct KeyedStretches {
    std::vector<Stretch> down;
    std::vector<Stretch> up;
};

template <typename Count>
KeyedStretches keyedStretches(const std::vector<Count>& counts, std::size_t ramp) {
    KeyedStretches result;
    std::size_t at = 0;
    for (Count count : counts) {
        const auto length = static_cast<std::size_t>(count < 0 ? -count : count);
        if (length > ramp) {
            (count > 0 ? result.down : result.up).emplace_back(at + ramp, at + length);
        }
        at += length;
    }
    return result;
}

// One-sided power density (per Hz) at `frequency`, from Hann-windowed segments of `segment`
// samples lying wholly inside the stretches.
inline double densityAt(const std::vector<std::int16_t>& samples, int rate, double frequency,
                        const std::vector<Stretch>& stretches, std::size_t segment) {
    std::vector<double> window(segment);
    double windowPower = 0;
    for (std::size_t n = 0; n < segment; ++n) {
        window[n] = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(n) /
                                         static_cast<double>(segment));
        windowPower += window[n] * window[n];
    }
    const double w = 2 * std::numbers::pi * frequency / rate;
    const double coefficient = 2 * std::cos(w);
    double sum = 0;
    int segments = 0;
    for (const Stretch& stretch : stretches) {
        for (std::size_t start = stretch.first; start + segment <= stretch.second;
             start += segment) {
            // Goertzel's recursion over the windowed segment.
            double s1 = 0;
            double s2 = 0;
            for (std::size_t n = 0; n < segment; ++n) {
                const double s0 = window[n] * samples[start + n] + coefficient * s1 - s2;
                s2 = s1;
                s1 = s0;
            }
            sum += s1 * s1 + s2 * s2 - coefficient * s1 * s2;
            ++segments;
        }
    }
    return segments == 0 ? 0.0 : 2 * sum / segments / (rate * windowPower);
}

// Mean power of the samples inside the stretches.
inline double meanPower(const std::vector<std::int16_t>& samples,
                        const std::vector<Stretch>& stretches) {
    double sum = 0;
    std::size_t count = 0;
    for (const Stretch& stretch : stretches) {
        for (std::size_t i = stretch.first; i < std::min(stretch.second, samples.size()); ++i) {
            sum += static_cast<double>(samples[i]) * samples[i];
            ++count;
        }
    }
    return count == 0 ? 0.0 : sum / static_cast<double>(count);
}

// The wanted tone's power in `mixed` during key-down. `bandAlone` is the same render with every
// tone keyed up: the same band, sample for sample, so the difference is the wanted signal as
// the render carries it.
inline double wantedPower(const std::vector<std::int16_t>& mixed,
                          const std::vector<std::int16_t>& bandAlone,
                          const std::vector<Stretch>& keyDown) {
    double sum = 0;
    std::size_t count = 0;
    for (const Stretch& stretch : keyDown) {
        for (std::size_t i = stretch.first; i < stretch.second; ++i) {
            const double wanted = static_cast<double>(mixed[i]) - bandAlone[i];
            sum += wanted * wanted;
            ++count;
        }
    }
    return count == 0 ? 0.0 : sum / static_cast<double>(count);
}

// The timing text with every tone keyed up: the same length in silence.
inline std::string keyedUp(std::string timing) {
    std::replace(timing.begin(), timing.end(), '+', '-');
    return timing;
}

// SNR in dB with the noise taken in 2500 Hz: the wanted power during key-down against the
// noise density measured in the passband.
inline double measuredSnrDb(double wanted, double noiseDensity) {
    return 10 * std::log10(wanted / (noiseDensity * 2500));
}

inline int peakOf(const std::vector<std::int16_t>& samples) {
    int peak = 0;
    for (std::int16_t s : samples) {
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    }
    return peak;
}

} // namespace dittaro::testing
