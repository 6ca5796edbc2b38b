// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/band_static.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace dittaro {
namespace {

constexpr long long kNever = std::numeric_limits<long long>::max() / 2;
// A crash has died away at a thousandth of its peak (-60 dB).
constexpr double kSilent = 1e-3;

} // namespace

StaticCrashes::StaticCrashes(double perMinute, double level, const Passband& passband,
                             int sampleRate, NoiseSource noise, BandRandom random)
    : perSample_(perMinute / 60 / sampleRate), level_(level), sampleRate_(sampleRate),
      // The receiver's filter lets a crash rise no faster than its width allows.
      attackLength_(std::max(
          1, static_cast<int>(std::lround(std::max(0.001, 1.5 / passband.width()) * sampleRate)))),
      noise_(std::move(noise)), random_(random),
      untilEvent_(perSample_ > 0 ? std::max(1LL, std::llround(random_.exponential(perSample_)))
                                 : kNever) {}

bool StaticCrashes::busy() const {
    return std::any_of(crashes_.begin(), crashes_.end(),
                       [](const Crash& crash) { return crash.startsIn >= 0; });
}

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

double StaticCrashes::envelopeStep(Crash& crash) {
    if (crash.startsIn < 0) {
        return 0;
    }
    if (crash.startsIn > 0) {
        --crash.startsIn;
        return 0;
    }
    if (crash.attackLeft > 0) {
        const double rise =
            static_cast<double>(attackLength_ - crash.attackLeft + 1) / attackLength_;
        --crash.attackLeft;
        crash.envelope = crash.peak * 0.5 * (1 - std::cos(std::numbers::pi * rise));
        return crash.envelope;
    }
    crash.envelope *= crash.decay;
    if (crash.envelope < crash.peak * kSilent) {
        crash.startsIn = -1;
        return 0;
    }
    return crash.envelope;
}

void StaticCrashes::add(float* out, std::size_t count, double ceiling) {
    std::size_t i = 0;
    while (i < count) {
        if (!busy()) {
            const long long quiet = std::min(untilEvent_, static_cast<long long>(count - i));
            i += static_cast<std::size_t>(quiet);
            untilEvent_ -= quiet;
            if (untilEvent_ == 0) {
                event();
            }
            continue;
        }
        double envelope = 0;
        for (Crash& crash : crashes_) {
            envelope += envelopeStep(crash);
        }
        if (envelope > 0) {
            envelope = ceiling * std::tanh(envelope / ceiling);
            out[i] += static_cast<float>(envelope) * noise_.next();
        }
        ++i;
        if (--untilEvent_ == 0) {
            event();
        }
    }
}

} // namespace dittaro
