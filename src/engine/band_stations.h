// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Interference (QRM): other stations inside the passband, each at its own pitch, speed and
// level, calling CQ or working each other with call signs and phrases of the shipped random
// texts, their signals fading like the wanted one.

#include "engine/band_fading.h"
#include "engine/band_noise.h"
#include "engine/band_random.h"

#include <cstddef>
#include <string>
#include <vector>

namespace dittaro {

// A call sign of the shipped random texts.
std::string stationCall(BandRandom& random);

// One transmission of the station with this call: the first station (index 0) mostly calls
// CQ, the others work each other. Lower case, blanks between words.
std::string stationTransmission(int index, const std::string& call, BandRandom& random);

// A station's traffic as element counts: a pause, then transmissions with pauses between
// them until `lengthSamples` are covered.
std::vector<int> stationTraffic(int index, int unitSamples, long long lengthSamples, int sampleRate,
                                BandRandom& random);

// Element counts of a text at a unit of `unitSamples` (dot and gaps one unit, dash three,
// character gap three, word gap seven); bytes without a code are skipped.
std::vector<int> stationElements(const std::string& text, int unitSamples);

// A pitch inside the passband, clear of the wanted pitch and of the pitches already taken.
int stationPitch(const Passband& passband, int wantedPitchHz, const std::vector<int>& taken,
                 BandRandom& random);

// The tables a station keys: one period of a sine of peak 1 over `sampleRate` entries (so
// the phase step is the pitch in Hz), and the keying ramp.
struct StationTables {
    std::vector<float> tone;
    std::vector<float> ramp;
    int rampLength = 1;
};
StationTables buildStationTables(int sampleRate, int rampMs);

// One station, keyed like the live generators: the ramp opens over a tone's first samples
// and closes over the silence after it. Its traffic repeats once played through.
class Station {
public:
    Station(std::vector<int> counts, int pitchHz, float amplitude, Fading fading,
            const StationTables& tables, int sampleRate);

    // The fading gain at the next update.
    float nextFade() { return fading_.next(); }
    // Adds the station to `out`, its fading gain following `gain` from `place` on.
    void add(float* out, std::size_t count, const GainRamp& gain, int place);

    int pitch() const { return pitch_; }
    float amplitude() const { return amplitude_; }

private:
    float toneSample(float level);

    std::vector<int> counts_;
    int pitch_;
    float amplitude_;
    Fading fading_;
    const float* tone_;
    const float* ramp_;
    int rampLength_;
    int period_;
    std::size_t position_ = 0;
    int remaining_ = 0;
    int envelope_ = 0;
    int phase_ = 0;
};

} // namespace dittaro
