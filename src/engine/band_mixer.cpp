// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/band_mixer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

namespace dittaro {
namespace {

// Gains move at 250 control points a second, linearly in between.
constexpr int kControlPointsPerSecond = 250;
// The band's level swings from 0 to 1 or back over this time: at 8000 Hz that is 240 samples,
// about seven and a half control intervals of 32.
constexpr double kBandFadeSeconds = 0.03;
// Noise measured in 2500 Hz, as the signal-to-noise ratio is given.
constexpr double kReferenceBandwidthHz = 2500;
// Up to here the sum passes unchanged: the wanted signal, the stations and the noise are
// scaled to stay below it; only rare noise peaks and the static reach above, where a soft
// limiter bends them below full scale.
constexpr float kFullScale = 32766;
// About 29490; the limiter bends only what lies above this into the roughly 3276 left below
// kFullScale.
constexpr float kLinearLimit = 0.9f * 32767;
// Two cross-faded stretches of the noise table rarely peak above the table's own peak.
constexpr double kNoisePeakAllowance = 1.25;
// Noise peaks rarely reach beyond 3.5 times its RMS: the static's envelope is held below the
// headroom divided by this, as a receiver's AGC holds back a loud crash.
constexpr double kStaticCrest = 3.5;
// Each other station keys at its own speed, between 0.7 and 1.3 times the wanted signal's: a dot
// of 800 samples at 1.3 becomes a unit of 615.
constexpr double kSlowestStation = 0.7;
constexpr double kFastestStation = 1.3;

// The linear range passes unchanged, and the excess goes through tanh, which never reaches 1, so
// the result stays below kFullScale: an input of 32766 comes out near 31985.
float softLimit(float y) {
    const float magnitude = std::abs(y);
    if (magnitude <= kLinearLimit) {
        return y;
    }
    const float room = kFullScale - kLinearLimit;
    return std::copysign(kLinearLimit + room * std::tanh((magnitude - kLinearLimit) / room), y);
}

// Halves to the even neighbour, as the processor rounds: adding 1.5 x 2^23 leaves the
// rounded integer in the low bits of the float (exact for the magnitudes below 2^22 that
// the limiter leaves).
std::int16_t roundedSample(float value) {
    const float shifted = value + 12582912.0f;
    // Subtracting the bit pattern of 1.5 x 2^23 itself leaves the rounded integer, negative values
    // included.
    return static_cast<std::int16_t>(std::bit_cast<std::int32_t>(shifted) - 0x4B400000);
}

// Mean power of the wanted tone at full key-down with a peak of 1: with overtones its crests
// are clipped flat, which adds power.
double tonePower(bool overtones) {
    // A pure sine of peak 1 has mean power one half.
    if (!overtones) {
        return 0.5;
    }
    // Squares a sine raised by a tenth and clipped at plus and minus 1 over 8000 steps of one
    // period, a numeric mean of the clipped tone's power.
    constexpr int steps = 8000;
    double sum = 0;
    for (int i = 0; i < steps; ++i) {
        const double value =
            std::clamp(1.1 * std::sin(i * 2 * std::numbers::pi / steps), -1.0, 1.0);
        sum += value * value;
    }
    return sum / steps;
}

// Decibels of amplitude: 0 dB gives 1, -6 dB about 0.5.
double amplitudeOfDb(double db) {
    return std::pow(10.0, db / 20);
}

// The smallest positive count, silences being negative: {-5, 3, 9, -3} gives 3; with no tone the
// result stays 0.
template <typename Count> long long shortest(const std::vector<Count>& counts) {
    long long result = 0;
    for (Count count : counts) {
        if (count > 0 && (result == 0 || count < result)) {
            result = count;
        }
    }
    return result;
}

} // namespace

// At 8000 Hz a control interval is 32 samples; below 250 Hz it is 1.
BandMixer::BandMixer(const BandConditions& conditions, std::uint64_t seed, const BandSetup& setup)
    : controlInterval_(std::max(1, setup.sampleRate / kControlPointsPerSecond)),
      fadeSamples_(static_cast<std::size_t>(std::max(1.0, setup.sampleRate * kBandFadeSeconds))),
      wantedPower_(tonePower(setup.overtones)) {
    // The conditions are clamped into the band's limits before anything is derived from them.
    const BandConditions c = withinBandLimits(conditions);
    const int rate = setup.sampleRate;
    passband_ = receiverPassband(setup.pitchHz, c.bandwidthHz);
    const double updatesPerSecond = static_cast<double>(rate) / controlInterval_;

    // The table is built when either the receiver noise or the static needs it, since the static's
    // own source also plays from it.
    if (c.noise || c.qrnPerMinute > 0) {
        BandRandom random(seed, BandStream::NoiseTable);
        noiseTable_ = passbandNoise(passband_, rate, noiseTableLength(rate), random);
    }
    if (c.noise) {
        // The table has mean power 1, so this sets the wanted power over the noise in 2500 Hz to
        // the ratio: tone power 0.5, 10 dB and a 500 Hz passband give sqrt(0.5 x 0.1 x 0.2) = 0.1.
        noiseLevel_ = std::sqrt(wantedPower_ * std::pow(10.0, -c.snrDb / 10) * passband_.width() /
                                kReferenceBandwidthHz);
        noise_.emplace(noiseTable_, rate, BandRandom(seed, BandStream::NoiseSegments));
        // The noise's likely peak joins peakSum_, which headroom() divides the linear limit by.
        peakSum_ += kNoisePeakAllowance * noiseTable_.peak * noiseLevel_;
    }
    if (c.qsbDepth > 0) {
        fading_.emplace(c.qsbDepth, c.qsbPeriodS, updatesPerSecond,
                        BandRandom(seed, BandStream::Fading));
        // The wanted ramp starts at the first fade value, so the first interval runs from it to
        // the second.
        wantedGain_.start = fading_->next();
    }
    if (c.qrmStations > 0) {
        stationTables_ = buildStationTables(rate, setup.rampMs);
        // Without a known dot, the stations measure their speed by rate / 10 samples.
        const double dot =
            setup.dotSamples > 0 ? static_cast<double>(setup.dotSamples) : rate / 10.0;
        std::vector<int> taken;
        for (int k = 0; k < c.qrmStations; ++k) {
            BandRandom random(seed, BandStream::Station, static_cast<std::uint64_t>(k));
            // The first station stands at the given level; each other one lies at random between
            // the lowest allowed level and it.
            const double db =
                k == 0 ? c.qrmLevelDb : random.uniform(band_limits::kQrmMinDb, c.qrmLevelDb);
            const double speed = random.uniform(kSlowestStation, kFastestStation);
            // Each pitch is chosen knowing the pitches already taken.
            const int pitch = stationPitch(passband_, setup.pitchHz, taken, random);
            taken.push_back(pitch);
            const int unit = static_cast<int>(std::max(1L, std::lround(dot / speed)));
            std::vector<int> traffic = stationTraffic(k, unit, setup.lengthSamples, rate, random);
            Fading fading(
                c.qsbDepth, c.qsbPeriodS, updatesPerSecond,
                BandRandom(seed, BandStream::StationFading, static_cast<std::uint64_t>(k)));
            const auto amplitude = static_cast<float>(amplitudeOfDb(db));
            stations_.emplace_back(std::move(traffic), pitch, amplitude, fading, stationTables_,
                                   rate);
            // Like the wanted ramp, each station's gain starts at its own first fade value.
            stationGain_.push_back({stations_.back().nextFade(), 0, 0});
            peakSum_ += amplitude;
        }
    }
    // The static's level is relative to the wanted tone's RMS, the square root of its power.
    if (c.qrnPerMinute > 0) {
        static_.emplace(c.qrnPerMinute, amplitudeOfDb(c.qrnLevelDb) * std::sqrt(wantedPower_),
                        passband_, rate,
                        NoiseSource(noiseTable_, rate, BandRandom(seed, BandStream::Static, 1)),
                        BandRandom(seed, BandStream::Static));
    }
    // A run never exceeds one control interval, so this buffer holds any run mixRun() gets, and
    // mixing needs no allocation.
    sum_.resize(static_cast<std::size_t>(controlInterval_));
    // Starting at the interval's end makes the first mix() call compute the first control point.
    place_ = controlInterval_; // the first samples begin at a control point
}

double BandMixer::headroom(double outputPeak) const {
    // An output peak of 20000 and a peak sum of 1.5 give 29490 / 30000, about 0.983; an output
    // peak of 0 or less leaves the wanted signal at 1.
    return outputPeak > 0 ? std::min(1.0, kLinearLimit / (outputPeak * peakSum_)) : 1.0;
}

std::vector<int> BandMixer::stationPitches() const {
    std::vector<int> pitches;
    for (const Station& station : stations_) {
        pitches.push_back(station.pitch());
    }
    return pitches;
}

bool BandMixer::bandSilent() const {
    // Silent only once the target is 0 and the ramp has reached it at the current place.
    return bandTarget_ == 0 && bandLevel_.at(place_) <= 0;
}

void BandMixer::nextControlPoint() {
    const int n = controlInterval_;
    if (fading_) {
        // Each ramp carries on from where its last line ended towards the new fade value.
        wantedGain_.next(fading_->next(), n);
    }
    for (std::size_t k = 0; k < stations_.size(); ++k) {
        stationGain_[k].next(stations_[k].nextFade(), n);
    }
    // The band's ramp restarts from its clamped level, so a line that overshot 0 or 1 does not
    // carry the overshoot on.
    const float level = std::clamp(bandLevel_.at(n), 0.0f, 1.0f);
    bandLevel_ = {level, 0, 0};
    bandLevel_.next(bandEnd(level, n), n);
    place_ = 0;
}

float BandMixer::bandEnd(float from, int samples) const {
    // The part of a full swing allowed in `samples`: 32 of 240 at 8000 Hz is about 0.133 per
    // interval, never past the target.
    const float move = static_cast<float>(samples) / static_cast<float>(fadeSamples_);
    return bandTarget_ > from ? std::min(bandTarget_, from + move)
                              : std::max(bandTarget_, from - move);
}

void BandMixer::fadeBandTo(float level) {
    if (level == bandTarget_) {
        return;
    }
    bandTarget_ = level;
    // Mid-interval the ramp turns at once from its present place; at the interval's end the next
    // control point picks up the new target.
    if (place_ < controlInterval_) {
        const float from = std::clamp(bandLevel_.at(place_), 0.0f, 1.0f);
        bandLevel_.turn(place_, bandEnd(from, controlInterval_ - place_), controlInterval_);
    }
}

void BandMixer::fadeOutAtEnd(long long totalSamples) {
    // When the practice is shorter than the fade, the fade starts at the current position.
    fadeOutAt_ = std::max(position_, totalSamples - static_cast<long long>(fadeSamples_));
}

void BandMixer::mix(const std::int16_t* wanted, double wantedPeak, std::int16_t* out,
                    std::size_t count, double outputPeak) {
    while (count > 0) {
        if (place_ == controlInterval_) {
            nextControlPoint();
        }
        if (position_ == fadeOutAt_) {
            fadeBandTo(0);
        }
        // Runs end at the next control point and at the fade-out's start, so every gain depends
        // only on the sample's place and the fade-out begins exactly on its sample, however the
        // blocks are cut.
        std::size_t run = std::min(count, static_cast<std::size_t>(controlInterval_ - place_));
        if (fadeOutAt_ > position_) {
            run = std::min(run, static_cast<std::size_t>(fadeOutAt_ - position_));
        }
        mixRun(wanted, wantedPeak, out, run, outputPeak);
        wanted += run;
        out += run;
        count -= run;
        place_ += static_cast<int>(run);
        position_ += static_cast<long long>(run);
    }
}

void BandMixer::mixRun(const std::int16_t* wanted, double wantedPeak, std::int16_t* out,
                       std::size_t count, double outputPeak) {
    float* sum = sum_.data();
    // The band is summed first and the band level scales it alone, before the wanted signal joins.
    std::fill(sum, sum + count, 0.0f);
    if (noise_) {
        noise_->add(sum, count, static_cast<float>(noiseLevel_));
    }
    for (std::size_t k = 0; k < stations_.size(); ++k) {
        stations_[k].add(sum, count, stationGain_[k], place_);
    }
    const double scale = outputPeak * headroom(outputPeak);
    if (static_) {
        // The static's envelope is given before scaling: once multiplied by scale it stays at or
        // below kLinearLimit / 3.5.
        static_->add(sum, count, scale > 0 ? kLinearLimit / scale / kStaticCrest : 1.0);
    }
    // Skipped while the band level holds at a constant 1.
    if (bandLevel_.start != 1 || bandLevel_.step != 0) {
        for (std::size_t j = 0; j < count; ++j) {
            sum[j] *= std::clamp(bandLevel_.at(place_ + static_cast<int>(j)), 0.0f, 1.0f);
        }
    }

    // Brings the wanted signal to a key-down peak of 1; a peak of 0 or less mutes it.
    const float toUnit = wantedPeak > 0 ? static_cast<float>(1 / wantedPeak) : 0.0f;
    for (std::size_t j = 0; j < count; ++j) {
        // Every wanted sample of the run is read here, before any output is written, so `out` may
        // be the same buffer.
        sum[j] +=
            static_cast<float>(wanted[j]) * toUnit * wantedGain_.at(place_ + static_cast<int>(j));
    }

    const auto toOutput = static_cast<float>(scale);
    // An integer flag, not a running maximum, so the loop runs in vector registers.
    int beyond = 0;
    for (std::size_t j = 0; j < count; ++j) {
        sum[j] *= toOutput;
        beyond |=
            static_cast<int>(sum[j] > kLinearLimit) | static_cast<int>(sum[j] < -kLinearLimit);
    }
    // The tanh runs only for runs where some sample passed the linear limit.
    if (beyond == 0) {
        for (std::size_t j = 0; j < count; ++j) {
            out[j] = roundedSample(sum[j]);
        }
    } else {
        for (std::size_t j = 0; j < count; ++j) {
            out[j] = roundedSample(softLimit(sum[j]));
        }
    }
}

std::unique_ptr<BandMixer> bandMixerFor(const BandConditions& conditions, std::uint64_t seed,
                                        const BandSetup& setup) {
    // Gives nullptr when the conditions leave the sound unchanged.
    if (!conditions.affectsSound()) {
        return nullptr;
    }
    return std::make_unique<BandMixer>(conditions, seed, setup);
}

long long shortestTone(const std::vector<int>& counts) {
    return shortest(counts);
}

long long shortestTone(const std::vector<long long>& counts) {
    return shortest(counts);
}

} // namespace dittaro
