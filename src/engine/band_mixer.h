// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Puts the wanted signal on the band: fades it, adds the receiver noise, the other stations
// and the static, and scales the sum so that it stays below full scale. Everything is built
// at construction; mixing allocates nothing and may run in an audio callback. The same
// conditions, seed and setup give the same samples however the blocks are cut.

#include "engine/band_conditions.h"
#include "engine/band_fading.h"
#include "engine/band_noise.h"
#include "engine/band_static.h"
#include "engine/band_stations.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace dittaro {

struct BandSetup {
    int sampleRate = 8000;
    int pitchHz = 800;           // the passband's centre; the other stations lie around it
    int rampMs = 5;              // the other stations key with the practice's hardness
    bool overtones = false;      // the wanted tone's shape, which sets its power
    long long dotSamples = 0;    // the wanted signal's dot (0: that of 60 BpM)
    long long lengthSamples = 0; // the practice's length, which the stations' traffic covers
};

class BandMixer {
public:
    BandMixer(const BandConditions& conditions, std::uint64_t seed, const BandSetup& setup);
    // The sources point into the mixer's own tables.
    BandMixer(const BandMixer&) = delete;
    BandMixer& operator=(const BandMixer&) = delete;

    // Mixes the band into `count` samples of the clean signal. `wanted` holds the clean signal
    // with its full key-down at `wantedPeak`; `out` receives the band with the wanted signal's
    // full key-down at headroom(outputPeak) x outputPeak. Both may be the same buffer.
    void mix(const std::int16_t* wanted, double wantedPeak, std::int16_t* out, std::size_t count,
             double outputPeak);

    // The band's own sound (not the wanted signal) moves to this level, 0 or 1, over a few
    // tens of milliseconds. It starts at 0 and rises at the first samples.
    void fadeBandTo(float level);
    // The number of samples the band takes to fade.
    std::size_t fadeSamples() const { return fadeSamples_; }
    // For a practice of known length: the band fades out over its last samples.
    void fadeOutAtEnd(long long totalSamples);
    bool bandSilent() const;

    // The factor on the wanted signal that leaves room for the band below full scale at this
    // output peak: 1 where the band fits, less where the wanted signal must give way.
    double headroom(double outputPeak) const;
    const Passband& passband() const { return passband_; }
    // The other stations' pitches, in order.
    std::vector<int> stationPitches() const;

private:
    void nextControlPoint();
    // Where the band's level heads at the next control point.
    float bandEnd(float from, int samples) const;
    void mixRun(const std::int16_t* wanted, double wantedPeak, std::int16_t* out, std::size_t count,
                double outputPeak);

    int controlInterval_;
    std::size_t fadeSamples_;
    long long position_ = 0;
    long long fadeOutAt_ = -1;
    Passband passband_;
    double wantedPower_;
    double noiseLevel_ = 0;
    double peakSum_ = 1; // the largest sum of the wanted signal, stations and noise

    NoiseTable noiseTable_;
    std::optional<NoiseSource> noise_;
    std::optional<Fading> fading_;
    StationTables stationTables_;
    std::vector<Station> stations_;
    std::optional<StaticCrashes> static_;

    // The place since the last control point; the gains run in lines between them.
    int place_ = 0;
    GainRamp wantedGain_;
    std::vector<GainRamp> stationGain_;
    GainRamp bandLevel_{0, 0, 0};
    float bandTarget_ = 1;

    std::vector<float> sum_;
};

// The band's mixer for these conditions, or nothing when they leave the sound as it is.
std::unique_ptr<BandMixer> bandMixerFor(const BandConditions& conditions, std::uint64_t seed,
                                        const BandSetup& setup);

// The shortest tone of a list of counts, the dot the band's stations measure their speed by;
// 0 when there is none.
long long shortestTone(const std::vector<int>& counts);
long long shortestTone(const std::vector<long long>& counts);

} // namespace dittaro
