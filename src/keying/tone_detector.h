// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The narrow detector of a Morse tone: the sound is mixed down from the pitch to zero,
// summed into ticks of about a millisecond, and averaged over a window matched to the
// length of a dot. The result's magnitude is the tone's envelope; everything more than
// a few tens of hertz away from the pitch (hum, a DC offset, other signals) averages out.

#include <array>
#include <complex>
#include <cstdint>

namespace dittaro {

class ToneDetector {
public:
    // The longest averaging window in ticks: a dot at 5 words per minute with room.
    static constexpr int kLongestAverage = 512;

    explicit ToneDetector(int sampleRate);

    double tickRate() const { return tickRate_; }
    int samplesPerTick() const { return samplesPerTick_; }

    void setPitch(double hz);
    double pitch() const { return pitch_; }

    void setAverageTicks(int ticks);
    // Forgets the sound so far; pitch and window stay.
    void clear();
    int averageTicks() const { return length_; }

    // One sample; true when it completed a tick, whose average is then `output()`.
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

    std::complex<double> output() const { return output_; }
    // The last tick's own mean, before the averaging.
    std::complex<double> tickMean() const { return tickMean_; }

private:
    void completeTick();
    void resum();

    int samplesPerTick_;
    double tickRate_;
    double pitch_ = 0;
    std::complex<double> oscillator_{1, 0};
    std::complex<double> step_{1, 0};
    std::complex<double> sum_{};
    int inTick_ = 0;

    std::array<std::complex<double>, kLongestAverage> ticks_{};
    std::size_t head_ = 0; // where the next tick goes
    int length_ = 8;
    std::complex<double> windowSum_{};
    int sinceResum_ = 0;
    std::complex<double> output_{};
    std::complex<double> tickMean_{};
};

} // namespace dittaro
