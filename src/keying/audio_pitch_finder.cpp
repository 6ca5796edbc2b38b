// SPDX-License-Identifier: GPL-3.0-or-later
#include "keying/audio_pitch_finder.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace dittaro {
namespace {

// Bins of 6 to 12 Hz: fine enough to place a narrow detector, coarse enough to follow a
// signal that starts within a few tenths of a second.
std::size_t frameSize(double sampleRate) {
    std::size_t size = 256;
    while (sampleRate / static_cast<double>(size) > 12) {
        size *= 2;
    }
    return size;
}

// The smoothing of the spectrum, in seconds.
constexpr double kSmoothing = 1.0;
// A line this many times above the band's median is a tone.
constexpr double kToneProminence = 5;
// A new line must be this much stronger than the held one, for this long, to take over.
constexpr double kTakeOverRatio = 2;
constexpr double kTakeOverSeconds = 0.8;
// The noise near a pitch is measured this far from it.
constexpr double kNoiseNearestHz = 40;
constexpr double kNoiseFarthestHz = 150;
// The first pitch is taken from an average over this long at least, once its line has
// stood out for this long.
constexpr double kFirstAverageSeconds = 0.2;
constexpr double kFirstToneSeconds = 0.5;
// A line that stands out this clearly has stood long enough after this long.
constexpr double kClearProminence = 50;
constexpr double kClearToneSeconds = 0.2;
// The power of one sample's rounding to 16 bits.
constexpr double kQuietestSamplePower = 1.0 / (32768.0 * 32768.0);
// Bins analysed beyond either end of the search band.
constexpr double kMarginBins = 3;

} // namespace

AudioPitchFinder::AudioPitchFinder(int sampleRate, double lowHz, double highHz)
    : sampleRate_(static_cast<double>(sampleRate) / std::max(1, sampleRate / 8000)),
      decimation_(std::max(1, sampleRate / 8000)), fft_(frameSize(sampleRate_)),
      window_(fft_.size()), frame_(fft_.size()), hop_(fft_.size() / 2), real_(fft_.size()),
      imaginary_(fft_.size()) {
    const std::size_t n = fft_.size();
    for (std::size_t i = 0; i < n; ++i) {
        window_[i] =
            static_cast<float>(0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(i) /
                                                    static_cast<double>(n)));
        windowPower_ += static_cast<double>(window_[i]) * window_[i];
    }
    const double binHz = sampleRate_ / static_cast<double>(n);
    // A few bins beyond either end, so that a line right at an end has neighbours on both
    // sides to show it as a line.
    firstBin_ = static_cast<std::size_t>(std::max(1.0, std::floor(lowHz / binHz) - kMarginBins));
    const auto lastBin = std::max(
        firstBin_ + 8,
        std::min(static_cast<std::size_t>(std::ceil(highHz / binHz) + kMarginBins), n / 2 - 1));
    spectrum_.assign(lastBin - firstBin_ + 1, 0.0);
    setPeakRange(lowHz, highHz);
    scratch_.resize(spectrum_.size());
}

void AudioPitchFinder::searchNear(double hz, double range) {
    setPeakRange(hz - range, hz + range);
}

void AudioPitchFinder::setPeakRange(double lowHz, double highHz) {
    const double binHz = sampleRate_ / static_cast<double>(frame_.size());
    lowestPeak_ = static_cast<std::size_t>(
        std::clamp(std::round(lowHz / binHz) - static_cast<double>(firstBin_), 1.0,
                   static_cast<double>(spectrum_.size() - 2)));
    highestPeak_ = static_cast<std::size_t>(
        std::clamp(std::round(highHz / binHz) - static_cast<double>(firstBin_),
                   static_cast<double>(lowestPeak_), static_cast<double>(spectrum_.size() - 2)));
}

bool AudioPitchFinder::push(std::span<const float> samples) {
    moved_ = false;
    const std::size_t n = frame_.size();
    for (const float sample : samples) {
        // A sum of neighbours keeps the band and leaves white noise as dense as it was.
        sum_ += sample;
        if (++summed_ < decimation_) {
            continue;
        }
        frame_[filled_++] = sum_;
        sum_ = 0;
        summed_ = 0;
        if (filled_ == n) {
            analyse();
            // Half a frame moves on: the next frame overlaps this one by half.
            std::copy(frame_.begin() + static_cast<std::ptrdiff_t>(hop_), frame_.end(),
                      frame_.begin());
            filled_ = n - hop_;
        }
    }
    return moved_;
}

void AudioPitchFinder::analyse() {
    const std::size_t n = frame_.size();
    for (std::size_t i = 0; i < n; ++i) {
        real_[i] = frame_[i] * window_[i];
        imaginary_[i] = 0;
    }
    fft_.transform(real_, imaginary_);
    ++frames_;
    const double framesPerSecond = sampleRate_ / static_cast<double>(hop_);
    // An average of all frames so far at first, so that a tone shows within a few frames.
    const double weight = std::max(1.0 / frames_, 1.0 / (kSmoothing * framesPerSecond));
    for (std::size_t k = 0; k < spectrum_.size(); ++k) {
        const double re = real_[firstBin_ + k];
        const double im = imaginary_[firstBin_ + k];
        const double power = re * re + im * im;
        spectrum_[k] += weight * (power - spectrum_[k]);
    }
    // A line within the band, not a slope into it from a strong sound outside.
    std::size_t peak = lowestPeak_;
    for (std::size_t k = lowestPeak_; k <= highestPeak_; ++k) {
        if (spectrum_[k] > spectrum_[peak]) {
            peak = k;
        }
    }
    // Never weaker than the rounding of 16-bit sound: a line in digital silence is no tone.
    noise_ = std::max(bandNoise(peak), kQuietestSamplePower * windowPower_ * decimation_);
    if (spectrum_[peak] < spectrum_[peak - 1] || spectrum_[peak] < spectrum_[peak + 1] ||
        !(spectrum_[peak] > kToneProminence * noise_)) {
        // Nothing stands out now: what stood out before is no candidate any more.
        candidate_.reset();
        challengerFrames_ = 0;
        return;
    }
    if (!pitch_) {
        // A single frame's noise has lines as high as a tone: only an average tells. And
        // the line must have stood for a while, so that the sound kept meanwhile holds
        // enough of the tone to place it exactly.
        if (challengerFrames_ == 0 || peak + 1 < challenger_ || peak > challenger_ + 1) {
            challenger_ = peak;
            challengerFrames_ = 0;
        }
        ++challengerFrames_;
        candidate_ = refine(peak);
        const double seconds =
            spectrum_[peak] > kClearProminence * noise_ ? kClearToneSeconds : kFirstToneSeconds;
        if (frames_ < kFirstAverageSeconds * framesPerSecond ||
            challengerFrames_ < seconds * framesPerSecond) {
            return;
        }
        challengerFrames_ = 0;
        pitch_ = refine(peak);
        moved_ = true;
        return;
    }
    const double binHz = sampleRate_ / static_cast<double>(n);
    const double heldBin = *pitch_ / binHz - static_cast<double>(firstBin_);
    if (std::abs(static_cast<double>(peak) - heldBin) <= 2.5) {
        challengerFrames_ = 0;
        return;
    }
    const auto held = static_cast<std::size_t>(
        std::clamp(std::lround(heldBin), 0L, static_cast<long>(spectrum_.size()) - 1));
    double heldPower = spectrum_[held];
    if (held > 0) {
        heldPower = std::max(heldPower, spectrum_[held - 1]);
    }
    if (held + 1 < spectrum_.size()) {
        heldPower = std::max(heldPower, spectrum_[held + 1]);
    }
    if (spectrum_[peak] < kTakeOverRatio * heldPower) {
        challengerFrames_ = 0;
        return;
    }
    if (challengerFrames_ == 0 || peak + 1 < challenger_ || peak > challenger_ + 1) {
        challenger_ = peak;
        challengerFrames_ = 0;
    }
    if (++challengerFrames_ >= kTakeOverSeconds * framesPerSecond) {
        pitch_ = refine(peak);
        challengerFrames_ = 0;
        moved_ = true;
    }
}

double AudioPitchFinder::prominence(double hz) const {
    if (!(noise_ > 0)) {
        return 0;
    }
    const double binHz = sampleRate_ / static_cast<double>(frame_.size());
    const long bin = std::lround(hz / binHz) - static_cast<long>(firstBin_);
    double power = 0;
    for (long k = bin - 1; k <= bin + 1; ++k) {
        if (k >= 0 && k < static_cast<long>(spectrum_.size())) {
            power = std::max(power, spectrum_[static_cast<std::size_t>(k)]);
        }
    }
    return power / noise_;
}

double AudioPitchFinder::noiseNear(double hz) {
    if (frames_ == 0) {
        return 0;
    }
    // The bins a little way off the pitch on either side: clear of the tone and its keying,
    // near enough to share the noise of a receiver's passband.
    const double binHz = sampleRate_ / static_cast<double>(frame_.size());
    const double centre = hz / binHz - static_cast<double>(firstBin_);
    std::size_t count = 0;
    for (std::size_t k = 0; k < spectrum_.size(); ++k) {
        const double offHz = std::abs(static_cast<double>(k) - centre) * binHz;
        if (offHz >= kNoiseNearestHz && offHz <= kNoiseFarthestHz) {
            scratch_[count++] = spectrum_[k];
        }
    }
    if (count == 0) {
        return 0;
    }
    const auto middle = scratch_.begin() + static_cast<std::ptrdiff_t>(count / 2);
    std::nth_element(scratch_.begin(), middle,
                     scratch_.begin() + static_cast<std::ptrdiff_t>(count));
    // A bin of white noise of variance v in the samples holds v times the window's power,
    // and each analysed sample is a sum of `decimation_` samples.
    return *middle / (windowPower_ * decimation_);
}

// The median of the band's bins away from the peak.
double AudioPitchFinder::bandNoise(std::size_t peak) {
    std::size_t count = 0;
    for (std::size_t k = 0; k < spectrum_.size(); ++k) {
        if (k + 3 < peak || k > peak + 3) {
            scratch_[count++] = spectrum_[k];
        }
    }
    const auto middle = scratch_.begin() + static_cast<std::ptrdiff_t>(count / 2);
    std::nth_element(scratch_.begin(), middle,
                     scratch_.begin() + static_cast<std::ptrdiff_t>(count));
    return *middle;
}

// Between bins: the vertex of a parabola through the peak and its neighbours, on a
// logarithmic scale, where a windowed line is close to a parabola.
double AudioPitchFinder::refine(std::size_t bin) const {
    const double left = std::log(spectrum_[bin - 1] + 1e-30);
    const double centre = std::log(spectrum_[bin] + 1e-30);
    const double right = std::log(spectrum_[bin + 1] + 1e-30);
    const double curvature = left - 2 * centre + right;
    double offset = curvature < 0 ? 0.5 * (left - right) / curvature : 0.0;
    offset = std::clamp(offset, -0.5, 0.5);
    const double binHz = sampleRate_ / static_cast<double>(frame_.size());
    return (static_cast<double>(firstBin_ + bin) + offset) * binHz;
}

} // namespace dittaro
