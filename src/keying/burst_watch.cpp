// SPDX-License-Identifier: GPL-3.0-or-later
#include "keying/burst_watch.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace dittaro {
namespace {

// The tone's own keying reaches beside it with at most this share of its power (its level
// squared), which is not counted as a burst.
constexpr double kToneShare = 0.01;
// Power this many times the usual one on both sides is a burst; the usual power follows
// what comes at this pace (as a logarithm, per tick, towards its middle).
constexpr double kTolerance = 3;
constexpr double kUsualPace = 0.01;

} // namespace

BurstWatch::BurstWatch() {
    for (std::size_t k = 0; k < kWindow; ++k) {
        turn_[k] = std::polar(1.0, -2 * std::numbers::pi * static_cast<double>(k) /
                                       static_cast<double>(kWindow));
    }
}

void BurstWatch::clear() {
    ticks_.fill({});
    for (auto& side : sums_) {
        side.fill({});
    }
    next_ = 0;
    count_ = 0;
}

// A running sum gathers rounding errors; summing afresh now and then clears them.
void BurstWatch::resum() {
    for (std::size_t b = 0; b < kBins.size(); ++b) {
        std::array<std::complex<double>, 2> sums{};
        for (std::size_t i = 0; i < kWindow; ++i) {
            const std::size_t at = (next_ + i) % kWindow;
            const auto bin = static_cast<std::size_t>(kBins[b]);
            sums[0] += ticks_[at] * turn_[(at * bin) % kWindow];
            sums[1] += ticks_[at] * std::conj(turn_[(at * bin) % kWindow]);
        }
        sums_[0][b] = sums[0];
        sums_[1][b] = sums[1];
    }
    sinceResum_ = 0;
}

BurstWatch::Watched BurstWatch::push(std::complex<double> mean, double toneLevel,
                                     double tickNoise) {
    // The sums over the window at each frequency move by the tick coming in and the one
    // leaving; both stand at the same place of the window's period.
    const std::complex<double> change = mean - ticks_[next_];
    for (std::size_t b = 0; b < kBins.size(); ++b) {
        const std::complex<double> turn =
            turn_[(next_ * static_cast<std::size_t>(kBins[b])) % kWindow];
        sums_[0][b] += change * turn;
        sums_[1][b] += change * std::conj(turn);
    }
    ticks_[next_] = mean;
    next_ = (next_ + 1) % kWindow;
    if (++sinceResum_ >= 4096) {
        resum();
    }
    ++count_;
    Watched watched;
    watched.ready = count_ > kDelay;
    watched.mean = ticks_[(next_ + kWindow - 1 - kDelay) % kWindow];
    if (count_ < kWindow) {
        return watched;
    }
    const double scale = 1.0 / (static_cast<double>(kWindow) * static_cast<double>(kWindow));
    const double own = kToneShare * toneLevel * toneLevel;
    // Never less than the noise measured at the pitch would give.
    const double floor = std::max(tickNoise / static_cast<double>(kWindow), 1e-300);
    double excess = 1e300;
    for (std::size_t side = 0; side < 2; ++side) {
        double power = 0;
        for (const std::complex<double>& sum : sums_[side]) {
            power += std::norm(sum) * scale;
        }
        power = std::max(power / static_cast<double>(kBins.size()), floor);
        if (!learnt_) {
            usual_[side] = std::log(power);
        }
        usual_[side] += std::log(power) > usual_[side] ? kUsualPace : -kUsualPace;
        excess = std::min(excess, (power - own) / std::max(std::exp(usual_[side]), floor));
    }
    learnt_ = true;
    // A burst's ticks hold as good as nothing of the tone.
    const double share = excess > kTolerance ? kTolerance / excess : 1.0;
    watched.weight = share * share;
    return watched;
}

} // namespace dittaro
