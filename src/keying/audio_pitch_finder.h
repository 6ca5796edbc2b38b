// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Finds the pitch of a Morse tone in sound: a smoothed power spectrum, its strongest line
// in the search band, accepted when it stands well above the band's noise. Once a pitch is
// held, it moves only to a line that is clearly stronger for a while, so that of two
// signals the stronger is followed and noise never pulls the pitch away.

#include "keying/fft.h"

#include <optional>
#include <span>
#include <vector>

namespace dittaro {

class AudioPitchFinder {
public:
    static constexpr double kLowestHz = 300;
    static constexpr double kHighestHz = 1200;

    // Searches between lowHz and highHz.
    AudioPitchFinder(int sampleRate, double lowHz = kLowestHz, double highHz = kHighestHz);

    // Lines are taken only this near a pitch (within the band searched, which still tells
    // the noise): a pitch given by ear is found exactly, and a stronger signal elsewhere
    // never takes over.
    void searchNear(double hz, double range);

    // True when the held pitch appeared or moved with these samples.
    bool push(std::span<const float> samples);

    std::optional<double> pitch() const { return pitch_; }
    // Before a pitch is held: the line that stands out now, if any (for sound that ends
    // before the line has stood long enough).
    std::optional<double> candidate() const { return candidate_; }
    // How far the spectrum at this pitch stands above the band's noise (a power ratio);
    // 0 before the first analysis.
    double prominence(double hz) const;
    // The power of the noise near this pitch, as the variance of white noise in the
    // samples given; 0 before the first analysis. The tone itself does not count.
    double noiseNear(double hz);

private:
    void setPeakRange(double lowHz, double highHz);
    void analyse();
    double refine(std::size_t bin) const;
    double bandNoise(std::size_t peak);

    double sampleRate_; // of the sums below
    // The search band lies far below every rate: the spectrum is taken of sums of this
    // many samples, at a rate of 8000 to 16000 per second.
    int decimation_;
    float sum_ = 0;
    int summed_ = 0;
    Fft fft_;
    std::vector<float> window_;
    double windowPower_ = 0;   // the sum of the window's squares
    std::vector<float> frame_; // the last frame's samples, oldest first
    std::size_t filled_ = 0;
    std::size_t hop_;
    std::vector<float> real_;
    std::vector<float> imaginary_;
    std::vector<double> spectrum_; // smoothed power of the search band's bins
    std::vector<double> scratch_;
    std::size_t firstBin_;
    std::size_t lowestPeak_ = 1; // the search band's ends, as indices of spectrum_
    std::size_t highestPeak_ = 1;
    int frames_ = 0;
    double noise_ = 0;
    std::optional<double> pitch_;
    std::optional<double> candidate_;
    std::size_t challenger_ = 0;
    int challengerFrames_ = 0;
    bool moved_ = false;
};

} // namespace dittaro
