// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The narrow detector of a Morse tone: the sound is mixed down from the pitch to zero and
// summed into ticks of about a millisecond. A tick's mean keeps the tone's amplitude and
// phase; summed in phase over a whole element it leaves everything more than a few hertz
// away from the pitch (hum, a DC offset, other signals) behind.

#include <complex>

namespace dittaro {

class ToneDetector {
public:
    explicit ToneDetector(int sampleRate);

    double tickRate() const { return tickRate_; }
    int samplesPerTick() const { return samplesPerTick_; }

    void setPitch(double hz);
    double pitch() const { return pitch_; }

    // Forgets the tick begun; the pitch stays.
    void clear();

    // One sample; true when it completed a tick, whose mean is then `tickMean()`.
    bool push(float sample) {
        sum_ += std::complex<double>(sample * oscillator_.real(), sample * oscillator_.imag());
        oscillator_ = {oscillator_.real() * step_.real() - oscillator_.imag() * step_.imag(),
                       oscillator_.real() * step_.imag() + oscillator_.imag() * step_.real()};
        if (++inTick_ < samplesPerTick_) {
            return false;
        }
        completeTick();
        return true;
    }

    std::complex<double> tickMean() const { return tickMean_; }

private:
    void completeTick();

    int samplesPerTick_;
    double tickRate_;
    double pitch_ = 0;
    std::complex<double> oscillator_{1, 0};
    std::complex<double> step_{1, 0};
    std::complex<double> sum_{};
    int inTick_ = 0;
    std::complex<double> tickMean_{};
};

} // namespace dittaro
