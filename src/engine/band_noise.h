// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Receiver noise: white noise seen through the receiver's passband. It is synthesised once
// per practice in the frequency domain, so the passband's edges are exact and nothing lies
// beyond them, and then played from that table at the cost of one read per sample.

#include "engine/band_random.h"

#include <cstddef>
#include <vector>

namespace dittaro {

// Half-power edges in Hz.
struct Passband {
    double low = 0;
    double high = 0;
    double width() const { return high - low; }
};

// `bandwidthHz` centred on the pitch, moved up where it would reach below 200 Hz (as a
// receiver's SSB filter starts above the hum).
Passband receiverPassband(int pitchHz, int bandwidthHz);

// The edge width: the response falls from full to nothing over a tenth of the bandwidth,
// centred on each half-power edge.
double passbandEdgeHz(const Passband& passband);

struct NoiseTable {
    std::vector<float> samples; // one period; it repeats without a seam
    float peak = 0;             // the largest magnitude
};

// Noise of mean power 1, flat inside the passband with raised-cosine edges and silent
// beyond them. `length` is a power of two.
NoiseTable passbandNoise(const Passband& passband, int sampleRate, std::size_t length,
                         BandRandom& random);

// The table length for a sample rate: a power of two of at least two seconds.
std::size_t noiseTableLength(int sampleRate);

// Endless noise from a table: played in segments of random length from random places, each
// cross-faded into the next at constant power, so that no stretch comes back at a fixed
// period. The table must outlive the source.
class NoiseSource {
public:
    NoiseSource(const NoiseTable& table, int sampleRate, BandRandom random);

    // Adds gain x noise to `out`.
    void add(float* out, std::size_t count, float gain);
    // Moves on as add() would, without the samples.
    void skip(std::size_t count);

private:
    std::size_t randomPlace();
    std::size_t segmentLength();
    void advanceSegment();

    const std::vector<float>& table_;
    std::size_t mask_;
    BandRandom random_;
    std::vector<float> fadeIn_; // a quarter sine, one entry more than the cross-fade's samples
    std::size_t current_ = 0;
    std::size_t incoming_ = 0;
    std::size_t fadePosition_ = 0; // inside a cross-fade while below its length
    std::size_t segmentLeft_ = 0;
};

} // namespace dittaro
