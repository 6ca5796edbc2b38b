// SPDX-License-Identifier: GPL-3.0-or-later
#include "keying/morse_speed_tracker.h"

#include <algorithm>
#include <cmath>

namespace dittaro {
namespace {

// A length farther than this from every class (as a logarithm, about a factor of 1.7)
// costs no more: it is a broken element, not evidence of another speed.
constexpr double kWorstMiss = 0.28;
// Each older length weighs this much less than the one after it.
constexpr double kAgeing = 0.9;
// Pauses say less than marks: a word gap has no fixed length.
constexpr double kPauseWeight = 0.6;
// How strongly the estimate holds on to the last speed where the lengths leave a choice
// (all dots or all dashes).
constexpr double kSteadiness = 0.03;
constexpr int kSettledMarks = 6;
constexpr int kSettledPauses = 4;
// Gaps between words are rarer than gaps between characters: a gap that fits both is taken
// for the latter. The unit of the gaps lies between one and this many dots.
constexpr double kWordGapBias = 0.01;
constexpr double kLongestGapUnitDots = 10;
constexpr double kGapSteadiness = 0.05;
// Gaps between characters are fewer than elements: older ones fade faster.
constexpr double kGapAgeing = 0.7;
// Gaps stretched beyond the dot (Farnsworth spacing) need evidence: a stretch beyond this
// costs this much, and each doubling of the unit a little more. Once stretched, a run of
// equal gaps within a long word reads as gaps between characters, not as gaps between words
// of a smaller unit.
const double kLeastStretch = std::log(1.25);
constexpr double kStretchStep = 0.2;
constexpr double kStretchCost = 0.01;

const double kLogOne = 0.0;
const double kLogTwo = std::log(2.0);
const double kLogThree = std::log(3.0);
const double kLogSeven = std::log(7.0);

double miss(double difference) {
    return std::min(kWorstMiss, difference * difference);
}

} // namespace

MorseSpeedTracker::MorseSpeedTracker() {
    const double low = std::log(kFastestDotMs * 0.9);
    const double high = std::log(kSlowestDotMs * 1.1);
    for (std::size_t i = 0; i < kCandidates; ++i) {
        candidates_[i] = low + (high - low) * static_cast<double>(i) / (kCandidates - 1);
    }
}

void MorseSpeedTracker::clear() {
    count_ = 0;
    next_ = 0;
    marks_ = 0;
    pauses_ = 0;
    gapCount_ = 0;
    nextGap_ = 0;
    characterGaps_ = 0;
    stretch_ = 1;
    shortAndLong_ = false;
    fitMiss_ = 0;
}

void MorseSpeedTracker::addCharacterGap(double ms) {
    if (!(ms > 0)) {
        return;
    }
    // In dots of the time: a change of speed leaves the gaps heard before as they fit.
    gaps_[nextGap_] = std::log(ms / dotMs_);
    nextGap_ = (nextGap_ + 1) % kGaps;
    gapCount_ = std::min(gapCount_ + 1, kGaps);
    ++characterGaps_;
    fitGap();
}

// The stretch of the gaps' unit over the dot.
void MorseSpeedTracker::fitGap() {
    const double high = std::log(kLongestGapUnitDots);
    const double previous = std::log(stretch_);
    double best = 1e300;
    double bestStretch = 0;
    for (std::size_t i = 0; i < kGapCandidates; ++i) {
        const double stretch = high * static_cast<double>(i) / (kGapCandidates - 1);
        double total = 0;
        double weight = 1;
        for (std::size_t age = 0; age < gapCount_; ++age) {
            const double units = gaps_[(nextGap_ + kGaps - 1 - age) % kGaps] - stretch;
            total +=
                weight * std::min(miss(units - kLogThree), miss(units - kLogSeven) + kWordGapBias);
            weight *= kGapAgeing;
        }
        if (characterGaps_ > 1) {
            total += kGapSteadiness * (stretch - previous) * (stretch - previous);
        }
        total +=
            kStretchCost * stretch / std::log(2.0) + (stretch > kLeastStretch ? kStretchStep : 0);
        if (total < best) {
            best = total;
            bestStretch = stretch;
        }
    }
    stretch_ = std::exp(bestStretch);
}

bool MorseSpeedTracker::settled() const {
    return marks_ >= kSettledMarks && pauses_ >= kSettledPauses && shortAndLong_;
}

void MorseSpeedTracker::add(double ms, bool mark) {
    if (!(ms > 0)) {
        return;
    }
    lengths_[next_] = {std::log(ms), mark};
    next_ = (next_ + 1) % kLengths;
    count_ = std::min(count_ + 1, kLengths);
    (mark ? marks_ : pauses_) += 1;
    if (marks_ >= 1) {
        fit();
    }
}

double MorseSpeedTracker::cost(const Recent& recent, double logDot, double logPrevious) const {
    double total = 0;
    for (std::size_t age = 0; age < count_; ++age) {
        const Weighed& length = recent[age];
        const double units = length.logMs - logDot;
        if (length.mark) {
            total += length.weight * std::min(miss(units - kLogOne), miss(units - kLogThree));
        } else if (units < kLogSeven) {
            total += length.weight * std::min({miss(units - kLogOne), miss(units - kLogThree),
                                               miss(units - kLogSeven)});
        }
    }
    const double change = logDot - logPrevious;
    return total + kSteadiness * change * change;
}

void MorseSpeedTracker::fit() {
    Recent recent;
    double weight = 1;
    for (std::size_t age = 0; age < count_; ++age) {
        const Length& length = lengths_[(next_ + kLengths - 1 - age) % kLengths];
        recent[age] = {length.logMs, length.mark ? weight : weight * kPauseWeight, length.mark};
        weight *= kAgeing;
    }
    const double logPrevious = std::log(dotMs_);
    std::size_t best = 0;
    for (std::size_t i = 0; i < kCandidates; ++i) {
        costs_[i] = cost(recent, candidates_[i], logPrevious);
        if (costs_[i] < costs_[best]) {
            best = i;
        }
    }
    double logDot = candidates_[best];
    if (best > 0 && best + 1 < kCandidates) {
        const double curvature = costs_[best - 1] - 2 * costs_[best] + costs_[best + 1];
        if (curvature > 0) {
            const double offset = 0.5 * (costs_[best - 1] - costs_[best + 1]) / curvature;
            logDot += std::clamp(offset, -0.5, 0.5) * (candidates_[1] - candidates_[0]);
        }
    }
    dotMs_ = std::clamp(std::exp(logDot), kFastestDotMs, kSlowestDotMs);
    // How well the lengths fit the speed found, as a mean squared miss.
    double weights = 0;
    for (std::size_t age = 0; age < count_; ++age) {
        weights += recent[age].weight;
    }
    fitMiss_ = cost(recent, logDot, logDot) / weights;
    // Lengths all of one class tell no speed: five dots are also five dashes at three times
    // the speed, each after a gap between characters.
    bool shorter = false;
    bool longer = false;
    const double between = std::log(dotMs_) + kLogTwo;
    for (std::size_t age = 0; age < count_; ++age) {
        (recent[age].logMs < between ? shorter : longer) = true;
    }
    shortAndLong_ = shorter && longer;
}

} // namespace dittaro
