// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/band_static.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace dittaro {
namespace {

// The countdown used when the rate is zero; it lies far beyond any run, so no event ever comes.
constexpr long long kNever = std::numeric_limits<long long>::max() / 2;
// A crash has died away at a thousandth of its peak (-60 dB).
constexpr double kSilent = 1e-3;
// Samples per stretch while crashes sound; the envelope and noise buffers in add are this long.
constexpr long long kChunk = 64;

// Up to half the ceiling the envelope passes as it is; above, it bends softly towards the
// ceiling (smooth in value and slope, so the crash keeps its shape).
double held(double envelope, double ceiling) {
    // With ceiling 1 the knee is 0.5, an envelope of 1 gives 0.5 + 0.5 tanh(1), about 0.88, and
    // however high the envelope, the result stays below 1.
    const double knee = ceiling / 2;
    return envelope <= knee ? envelope : knee + knee * std::tanh((envelope - knee) / knee);
}

} // namespace

// Events per sample: 6 per minute at 8000 per second give 1.25e-5, a mean wait of 80000 samples.
// The attack lasts 1.5 divided by the passband width, but at least 1 ms and one sample; a 500 Hz
// passband gives 3 ms, which is 24 samples.
StaticCrashes::StaticCrashes(double perMinute, double level, const Passband& passband,
                             int sampleRate, NoiseSource noise, BandRandom random)
    : perSample_(perMinute / 60 / sampleRate), level_(level), sampleRate_(sampleRate),
      // The receiver's filter lets a crash rise no faster than its width allows.
      attackLength_(std::max(
          1, static_cast<int>(std::lround(std::max(0.001, 1.5 / passband.width()) * sampleRate)))),
      noise_(std::move(noise)), random_(random),
      untilEvent_(perSample_ > 0 ? std::max(1LL, std::llround(random_.exponential(perSample_)))
                                 : kNever) {}

// A slot counts while its crash waits to start (startsIn above 0) or sounds (startsIn 0).
bool StaticCrashes::busy() const {
    return std::any_of(crashes_.begin(), crashes_.end(),
                       [](const Crash& crash) { return crash.startsIn >= 0; });
}

// Takes the first free slot; with all eight in use the crash is dropped. The peak lies between 6
// dB below and 2 dB above level_, and the decay is the per-sample factor of a time constant of 20
// to 150 ms.
void StaticCrashes::startCrash(double delaySeconds) {
    for (Crash& crash : crashes_) {
        if (crash.startsIn < 0) {
            crash.startsIn = std::llround(delaySeconds * sampleRate_);
            crash.attackLeft = attackLength_;
            crash.envelope = 0;
            crash.peak = level_ * std::pow(10.0, random_.uniform(-6, 2) / 20);
            crash.decay = std::exp(-1 / (random_.uniform(0.02, 0.15) * sampleRate_));
            return;
        }
    }
}

// One crash now; with chance 0.35 a second one 15 to 80 ms later, and then with chance 0.4 a third
// one 60 to 200 ms after this event. The wait until the next event is drawn here and is at least
// one sample.
void StaticCrashes::event() {
    startCrash(0);
    if (random_.uniform() < 0.35) {
        startCrash(random_.uniform(0.015, 0.08));
        if (random_.uniform() < 0.4) {
            startCrash(random_.uniform(0.06, 0.2));
        }
    }
    untilEvent_ = std::max(1LL, std::llround(random_.exponential(perSample_)));
}

void StaticCrashes::addEnvelope(Crash& crash, double* envelope, std::size_t count) {
    std::size_t k = 0;
    // A pending crash only counts down, and if its start lies beyond this stretch, nothing is
    // added.
    if (crash.startsIn > 0) {
        const auto wait = std::min(static_cast<std::size_t>(crash.startsIn), count);
        k = wait;
        crash.startsIn -= static_cast<long long>(wait);
        if (crash.startsIn > 0) {
            return;
        }
    }
    for (; k < count && crash.attackLeft > 0; ++k) {
        // A raised cosine over the attack: rise runs from 1/attackLength_ up to 1, so the last
        // attack sample reaches the peak exactly.
        const double rise =
            static_cast<double>(attackLength_ - crash.attackLeft + 1) / attackLength_;
        --crash.attackLeft;
        crash.envelope = crash.peak * 0.5 * (1 - std::cos(std::numbers::pi * rise));
        envelope[k] += crash.envelope;
    }
    // The decay goes on from wherever the attack or the last stretch left the level. At a 50 ms
    // time constant and 8000 per second it falls below peak/1000 after about 2760 samples, and
    // then the slot is freed.
    double level = crash.envelope;
    const double decay = crash.decay;
    const double silent = crash.peak * kSilent;
    for (; k < count; ++k) {
        level *= decay;
        if (level < silent) {
            crash.startsIn = -1;
            break;
        }
        envelope[k] += level;
    }
    crash.envelope = level;
}

void StaticCrashes::add(float* out, std::size_t count, double ceiling) {
    std::size_t i = 0;
    while (i < count) {
        if (!busy()) {
            // With no crash pending or sounding, jumps in one step to the next event or to the end
            // of the buffer.
            const long long quiet = std::min(untilEvent_, static_cast<long long>(count - i));
            // The noise runs on, so each crash's noise depends on where it falls alone.
            noise_.skip(static_cast<std::size_t>(quiet));
            i += static_cast<std::size_t>(quiet);
            untilEvent_ -= quiet;
            if (untilEvent_ == 0) {
                event();
            }
            continue;
        }
        // A stretch up to the next event, crash by crash.
        const auto n = static_cast<std::size_t>(
            std::min({static_cast<long long>(count - i), untilEvent_, kChunk}));
        std::array<double, kChunk> envelope{};
        for (Crash& crash : crashes_) {
            if (crash.startsIn >= 0) {
                addEnvelope(crash, envelope.data(), n);
            }
        }
        std::array<float, kChunk> noise{};
        // The noise is added at gain 1 into a zeroed buffer and then scaled per sample by the bent
        // envelope.
        noise_.add(noise.data(), n, 1.0f);
        for (std::size_t k = 0; k < n; ++k) {
            out[i + k] += static_cast<float>(held(envelope[k], ceiling)) * noise[k];
        }
        i += n;
        untilEvent_ -= static_cast<long long>(n);
        if (untilEvent_ == 0) {
            event();
        }
    }
}

} // namespace dittaro
