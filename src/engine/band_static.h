// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Static (QRN): crashes from distant lightning, coming at random (a Poisson process of the
// chosen rate), each a burst of passband noise that rises within a few milliseconds and dies
// away over tens to hundreds, now and then followed by one or two more.

#include "engine/band_noise.h"
#include "engine/band_random.h"

#include <array>
#include <cstddef>

namespace dittaro {

class StaticCrashes {
public:
    // level: the noise amplitude (RMS) at a crash's peak; the crashes vary around it.
    StaticCrashes(double perMinute, double level, const Passband& passband, int sampleRate,
                  NoiseSource noise, BandRandom random);

    // Adds the crashes to `out`, their envelope bent softly below `ceiling`.
    void add(float* out, std::size_t count, double ceiling);

private:
    struct Crash {
        long long startsIn = -1; // samples until it starts; -1: the slot is free
        int attackLeft = 0;
        double envelope = 0;
        double peak = 0;
        double decay = 1; // per sample
    };

    bool busy() const;
    void event();
    void startCrash(double delaySeconds);
    // Adds the crash's envelope over the next samples; frees its slot once it has died away.
    void addEnvelope(Crash& crash, double* envelope, std::size_t count);

    double perSample_;
    double level_;
    int sampleRate_;
    int attackLength_;
    NoiseSource noise_;
    BandRandom random_;
    long long untilEvent_;
    std::array<Crash, 8> crashes_{};
};

} // namespace dittaro
