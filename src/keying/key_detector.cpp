// SPDX-License-Identifier: GPL-3.0-or-later
#include "keying/key_detector.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace dittaro {
namespace {

constexpr double kImpossible = -1e300;

// The weakest tone taken for a signal, in noise amplitudes of the envelope.
constexpr double kWeakestSignal = 2.5;
// The first ticks only measure the noise floor.
constexpr int kWarmUpTicks = 100;
// Until the first tone's level is known, a tone is taken to be near the highest envelope
// of the last seconds.
constexpr double kPeakShare = 0.8;
constexpr double kPeakFade = 0.9995;
// How fast the signal level follows, per tone; tones shorter than this many dots are not
// trusted for it (noise makes short ones).
constexpr double kSignalFollow = 0.3;
constexpr double kShortestLevelDots = 0.6;
// Without a tone the signal level fades to nothing within a second or so; in the pauses
// of a signal it ebbs slowly, so that a signal grown weaker is still heard.
constexpr double kSignalFade = 0.998;
constexpr double kSignalEbb = 0.9998;
// A clean tone is weighed as if a little noise were there (a tick's signal-to-noise power
// ratio of at most this much), so that the lengths Morse gives still count; and a tick is
// limited to a few times the tone, so that a click cannot outweigh whole elements.
constexpr double kCleanestTick = 2;
constexpr double kLoudestTick = 3;
// Decisions wait for the end of the character, that is a pause of this many dots; when
// that does not come for this many dots, what lies a few dots back is decided.
constexpr double kCharacterGapDots = 2.5;
constexpr double kLongestUndecidedDots = 28;
constexpr double kDecisionDelayDots = 4;
// In a pause the search starts afresh every so many dots.
constexpr double kRefreshDots = 4;
// A tone going on may have begun this many ticks either side of where it seemed to begin a
// tick before.
constexpr int kStartSearch = 2;
// A decided change is placed exactly within this share of the longer segment beside it:
// about the spacing of the lengths the search tries.
constexpr double kEdgeReach = 0.05;

// The lengths of tones and pauses, in dots: a mixture of the Morse lengths, each spread
// (as a logarithm) for an uneven fist and for noise on the edges, a share for anything
// up to five dots, and what is longer than that.
struct Component {
    double dots;
    double spread;
    double share;
};
constexpr Component kToneKinds[] = {{1, 0.18, 0.5}, {3, 0.14, 0.44}};
constexpr Component kPauseKinds[] = {{1, 0.18, 0.52}, {3, 0.14, 0.3}};
constexpr double kAnyLengthShare = 0.02;
constexpr double kLongToneShare = 0.01;
constexpr double kLongPauseShare = 0.15;
constexpr double kLongestDots = 5;
constexpr double kShortestDots = 0.2;

// log I0(x), the modified Bessel function of order 0: a table up to 64, the asymptotic
// series beyond.
double logBesselI0(double x) {
    constexpr int kSteps = 32;
    constexpr double kLimit = 64;
    static const std::array<double, static_cast<std::size_t>(kLimit * kSteps) + 2> table = [] {
        std::array<double, static_cast<std::size_t>(kLimit * kSteps) + 2> values{};
        for (std::size_t i = 0; i < values.size(); ++i) {
            values[i] = std::log(std::cyl_bessel_i(0.0, static_cast<double>(i) / kSteps));
        }
        return values;
    }();
    if (x < kLimit) {
        const double position = x * kSteps;
        const auto i = static_cast<std::size_t>(position);
        const double share = position - static_cast<double>(i);
        return table[i] + share * (table[i + 1] - table[i]);
    }
    // The logarithm changes slowly out here: its mantissa from a short series is plenty.
    int exponent = 0;
    const double mantissa = std::frexp(2 * std::numbers::pi * x, &exponent);
    const double m = 2 * mantissa - 1; // 0 .. 1, log(1 + m) wanted
    const double logMantissa =
        m *
        (0.99949556 + m * (-0.49190896 + m * (0.28947478 + m * (-0.13606275 + m * 0.03215845))));
    const double log = (exponent - 1) * std::numbers::ln2 + logMantissa;
    return x - 0.5 * log + 1 / (8 * x);
}

// The log-probability that a tone or pause lasts at least `length` ticks.
double survival(std::span<const Component> kinds, double longShare, double length, double dotTicks,
                double longest) {
    double p = longShare + kAnyLengthShare * std::max(0.0, 1 - length / longest);
    for (const Component& kind : kinds) {
        const double z = std::log(length / (kind.dots * dotTicks)) / kind.spread;
        p += kind.share * 0.5 * std::erfc(z / std::sqrt(2.0));
    }
    return std::log(p);
}

} // namespace

KeyDetector::KeyDetector() {
    path_.reserve(kMostSegments);
    buildLengths();
    rewind();
}

void KeyDetector::setFilterTicks(int ticks) {
    filterTicks_ = std::max(1, ticks);
}

void KeyDetector::setDotTicks(double ticks) {
    nextDotTicks_ = std::clamp(ticks, 2.0, (kRing - kMostSegments) / kLongestUndecidedDots);
}

void KeyDetector::setTickNoisePower(double power) {
    if (power > 0) {
        tickNoise_ = power;
        noiseGiven_ = true;
    }
}

void KeyDetector::restart() {
    rewind();
    signal_ = 0;
}

void KeyDetector::rewind() {
    down_ = false;
    quiet_ = true;
    soundingNow_ = false;
    lastEdge_ = 0;
    // Before the first tick the key has long been up.
    anchorInPause(-1, -1);
}

// From here on every path passes through this tick, where a tone (or a pause) ended as
// decided.
void KeyDetector::anchor(std::int64_t tick, bool toneEnded) {
    // The search weighs every path with the same levels and lengths; they change only
    // here, where the paths start afresh.
    if (std::abs(nextDotTicks_ - dotTicks_) > 0.01 * dotTicks_) {
        dotTicks_ = nextDotTicks_;
        buildLengths();
    }
    searchSignal_ = signalLevel();
    searchNoise_ = std::max({tickNoise_, searchSignal_ * searchSignal_ / kCleanestTick, 1e-30});
    loudest_ = kLoudestTick * searchSignal_ + 4 * std::sqrt(tickNoise_);
    origin_ = tick;
    toneGoingOnStart_ = -1;
    Tick& at0 = at(tick);
    at0.toneEnds = toneEnded ? 0 : kImpossible;
    at0.pauseEnds = toneEnded ? kImpossible : 0;
    at0.longTone = kImpossible;
    at0.longPause = kImpossible;
    at0.toneLength = 0;
    at0.pauseLength = 0;
    pauseGoingOnStart_ = -1;
}

// From here on every path passes through this tick in a pause that began at `start` and
// may go on as long as it likes.
void KeyDetector::anchorInPause(std::int64_t tick, std::int64_t start) {
    anchor(tick, false);
    Tick& at0 = at(tick);
    at0.longPause = 0;
    at0.longPauseStart = start;
}

double KeyDetector::noiseAmplitude() const {
    return std::sqrt(tickNoise_ / filterTicks_);
}

void KeyDetector::buildLengths() {
    const double shortest = std::max(1.0, kShortestDots * dotTicks_);
    const double longest = kLongestDots * dotTicks_;
    const double logStep = std::log(longest / shortest) / (kGrid - 1);
    // The probability of a length's share of the grid, from densities over the logarithm.
    const auto cost = [this, logStep](std::span<const Component> kinds, double length) {
        double p = kAnyLengthShare / kGrid;
        for (const Component& kind : kinds) {
            const double z = std::log(length / (kind.dots * dotTicks_)) / kind.spread;
            p += kind.share * std::exp(-0.5 * z * z) /
                 (kind.spread * std::sqrt(2 * std::numbers::pi)) * logStep;
        }
        return std::log(p);
    };
    std::int32_t previous = 0;
    for (std::size_t k = 0; k < kGrid; ++k) {
        // Lengths a tick apart at least: the grid is finer than ticks only at the short end.
        auto length = static_cast<std::int32_t>(
            std::lround(shortest * std::exp(logStep * static_cast<double>(k))));
        length = std::max(length, previous + 1);
        previous = length;
        lengths_[k] = length;
        toneCosts_[k] = cost(kToneKinds, length);
        pauseCosts_[k] = cost(kPauseKinds, length);
    }
    longest_ = lengths_[kGrid - 1];
    for (std::int32_t length = 1; length <= longest_; ++length) {
        toneLasts_[static_cast<std::size_t>(length)] =
            survival(kToneKinds, kLongToneShare, length, dotTicks_, longest_);
        pauseLasts_[static_cast<std::size_t>(length)] =
            survival(kPauseKinds, kLongPauseShare, length, dotTicks_, longest_);
    }
    longToneCost_ = std::log(kLongToneShare);
    longPauseCost_ = std::log(kLongPauseShare);
}

double KeyDetector::signalLevel() const {
    return std::max(signal_ > 0 ? signal_ : kPeakShare * peak_, kWeakestSignal * noiseAmplitude());
}

// The same for a whole stretch: its ticks summed in phase, so that the tone adds up and
// the noise only partly.
double KeyDetector::toneScore(std::int64_t start, std::int64_t end) const {
    const Tick& before = at(start);
    const Tick& last = at(end);
    if (last.closed != before.closed) {
        return kImpossible;
    }
    const auto ticks = static_cast<double>(end - start);
    return logBesselI0(2 * searchSignal_ * std::sqrt(std::norm(last.sum - before.sum)) /
                       searchNoise_) -
           ticks * searchSignal_ * searchSignal_ / searchNoise_;
}

std::span<const KeyEdge> KeyDetector::update(std::int64_t tick, std::complex<double> mean,
                                             double envelope, bool open) {
    edgeCount_ = 0;
    Tick& now = at(tick);
    const Tick& before = at(tick - 1);
    peak_ = std::max(envelope, peak_ * kPeakFade);
    bool usable = true;
    if (noiseTicks_ < kWarmUpTicks) {
        ++noiseTicks_;
        if (!noiseGiven_) {
            tickNoise_ += (std::norm(mean) - tickNoise_) / noiseTicks_;
        }
        usable = false;
        if (noiseTicks_ == kWarmUpTicks) {
            anchorInPause(tick - 1, origin_);
        }
    }
    now.mean = mean;
    now.closed = before.closed + (usable ? 0 : 1);
    step(tick);
    decide(tick);
    if (quiet_) {
        signal_ *= open ? kSignalEbb : kSignalFade;
    }
    return {edges_.data(), edgeCount_};
}

// The best scores of a tone and of a pause ending at this tick.
void KeyDetector::step(std::int64_t tick) {
    Tick& now = at(tick);
    const Tick& before = at(tick - 1);
    std::complex<double> mean = now.mean;
    if (const double magnitude = std::abs(mean); magnitude > loudest_) {
        mean *= loudest_ / magnitude;
    }
    now.sum = before.sum + mean;
    const auto valid = [this, tick](std::int64_t t) {
        return t >= origin_ && t > tick - static_cast<std::int64_t>(kRing);
    };

    double bestTone = kImpossible;
    std::int32_t toneLength = 0;
    for (std::size_t k = 0; k < kGrid; ++k) {
        const std::int64_t start = tick - lengths_[k];
        if (!valid(start)) {
            break;
        }
        const double score = at(start).pauseEnds + toneCosts_[k] + toneScore(start, tick);
        if (score > bestTone) {
            bestTone = score;
            toneLength = lengths_[k];
        }
    }
    // A tone longer than the longest of the grid: it goes on from where it began, or it
    // began just so long ago; weighed whole, from its start.
    now.longTone = kImpossible;
    const auto longFrom = [&](std::int64_t start) {
        if (valid(start) && start < tick - longest_) {
            const double score = at(start).pauseEnds + longToneCost_ + toneScore(start, tick);
            if (score > now.longTone) {
                now.longTone = score;
                now.longToneStart = start;
            }
        }
    };
    if (valid(tick - 1) && at(tick - 1).longTone > kImpossible) {
        longFrom(at(tick - 1).longToneStart);
    }
    longFrom(tick - longest_ - 1);
    if (now.longTone > bestTone) {
        bestTone = now.longTone;
        toneLength = 0;
    }
    now.toneEnds = bestTone;
    now.toneLength = toneLength;

    double bestPause = kImpossible;
    std::int32_t pauseLength = 0;
    for (std::size_t k = 0; k < kGrid; ++k) {
        const std::int64_t start = tick - lengths_[k];
        if (!valid(start)) {
            break;
        }
        const double score = at(start).toneEnds + pauseCosts_[k];
        if (score > bestPause) {
            bestPause = score;
            pauseLength = lengths_[k];
        }
    }
    now.longPause = kImpossible;
    if (valid(tick - 1)) {
        now.longPause = at(tick - 1).longPause;
        now.longPauseStart = at(tick - 1).longPauseStart;
    }
    if (const std::int64_t start = tick - longest_ - 1; valid(start)) {
        const double score = at(start).toneEnds + longPauseCost_;
        if (score > now.longPause) {
            now.longPause = score;
            now.longPauseStart = start;
        }
    }
    if (now.longPause > bestPause) {
        bestPause = now.longPause;
        pauseLength = 0;
    }
    now.pauseEnds = bestPause;
    now.pauseLength = pauseLength;
}

// The best path back from this tick to the last decision.
void KeyDetector::traceBack(std::int64_t tick) {
    const Tick& now = at(tick);
    // The last segment goes on: it may have any length so far.
    double best = kImpossible;
    bool tone = false;
    std::int64_t start = tick;
    const auto consider = [&](bool isTone, double score, std::int64_t from) {
        if (score > best) {
            best = score;
            tone = isTone;
            start = from;
        }
    };
    consider(false, now.longPause, now.longPauseStart);
    consider(true, now.longTone, now.longToneStart);
    // A tone or a pause going on, which has lasted at least so long: the grid's lengths,
    // the last decision, and near where the best began a tick before.
    const auto from = [&](std::int64_t start) {
        if (start >= tick - longest_ && start < tick && start >= origin_) {
            const auto length = static_cast<std::size_t>(tick - start);
            consider(true, at(start).pauseEnds + toneScore(start, tick) + toneLasts_[length],
                     start);
            consider(false, at(start).toneEnds + pauseLasts_[length], start);
        }
    };
    for (std::size_t k = 0; k < kGrid; ++k) {
        from(tick - lengths_[k]);
    }
    from(origin_);
    for (const std::int64_t near : {toneGoingOnStart_, pauseGoingOnStart_}) {
        if (near >= 0) {
            for (int d = -kStartSearch; d <= kStartSearch; ++d) {
                from(near + d);
            }
        }
    }
    toneGoingOnStart_ = tone ? start : -1;
    pauseGoingOnStart_ = tone ? -1 : start;
    soundingNow_ = tone;

    path_.clear();
    path_.push_back({tone, start, tick});
    std::int64_t end = start;
    tone = !tone;
    while (end > origin_ && path_.size() < path_.capacity()) {
        const Tick& last = at(end);
        if (tone) {
            start = last.toneLength > 0 ? end - last.toneLength : last.longToneStart;
        } else {
            start = last.pauseLength > 0 ? end - last.pauseLength : last.longPauseStart;
        }
        path_.push_back({tone, start, end});
        end = start;
        tone = !tone;
    }
}

// Makes the path final up to where a pause has ended a character (or, failing that, some
// dots back), and starts the search afresh from there.
void KeyDetector::decide(std::int64_t tick) {
    traceBack(tick);
    const Segment& last = path_.front();
    quiet_ = !last.tone && last.start <= origin_;
    if (quiet_ && static_cast<double>(tick - origin_) > kRefreshDots * dotTicks_) {
        // A long pause is decided up to a little way back, so that the next character is
        // searched from near its start, with the levels learnt meanwhile.
        const std::int64_t from = tick - static_cast<std::int64_t>(kCharacterGapDots * dotTicks_);
        anchorInPause(from, last.start);
        for (std::int64_t t = from + 1; t <= tick; ++t) {
            step(t);
        }
        traceBack(tick);
        quiet_ = !path_.front().tone && path_.front().start <= origin_;
        return;
    }
    std::int64_t boundary = -1;
    // The search weighs with the dot of the last decision; when a character has ended is
    // told by the dot known now, so that a faster sender's characters are not held back.
    if (!last.tone && last.start > origin_ &&
        static_cast<double>(tick - last.start) > kCharacterGapDots * nextDotTicks_) {
        boundary = last.start;
    } else if (static_cast<double>(tick - origin_) > kLongestUndecidedDots * dotTicks_) {
        const auto back = static_cast<std::int64_t>(kDecisionDelayDots * dotTicks_);
        for (const Segment& segment : path_) {
            if (segment.end <= tick - back && segment.end > origin_) {
                boundary = segment.end;
                break;
            }
        }
    }
    if (boundary < 0) {
        return;
    }
    // Oldest first: the segments up to the boundary and the one after it.
    std::reverse(path_.begin(), path_.end());
    std::size_t after = 0;
    while (after + 1 < path_.size() && path_[after].start < boundary) {
        ++after;
    }
    placeEdges(after);
    bool endedTone = down_;
    for (std::size_t i = 0; i <= after; ++i) {
        if (path_[i].tone != down_) {
            commit(path_[i].tone, path_[i].start + 1);
        }
        if (i < after) {
            endedTone = path_[i].tone;
        }
    }
    boundary = path_[after].start;
    anchor(boundary, endedTone);
    for (std::int64_t t = boundary + 1; t <= tick; ++t) {
        step(t);
    }
    traceBack(tick);
    quiet_ = !path_.front().tone && path_.front().start <= origin_;
}

// The search tries lengths some per cent apart; each change between the segments to be
// decided is moved to the tick nearby where the two segments on either side weigh most.
void KeyDetector::placeEdges(std::size_t last) {
    const auto weight = [this](const Segment& segment, std::int64_t start, std::int64_t end) {
        return segment.tone ? toneScore(start, end) : 0.0;
    };
    for (std::size_t i = 1; i <= last; ++i) {
        Segment& before = path_[i - 1];
        Segment& after = path_[i];
        const auto reach = static_cast<std::int64_t>(std::ceil(
            kEdgeReach *
            static_cast<double>(std::max(before.end - before.start, after.end - after.start))));
        const std::int64_t from = std::max(before.start + 1, after.start - reach);
        const std::int64_t to = std::min(after.end - 1, after.start + reach);
        std::int64_t best = after.start;
        double bestWeight = weight(before, before.start, best) + weight(after, best, after.end);
        for (std::int64_t edge = from; edge <= to; ++edge) {
            const double w = weight(before, before.start, edge) + weight(after, edge, after.end);
            if (w > bestWeight) {
                bestWeight = w;
                best = edge;
            }
        }
        before.end = best;
        after.start = best;
    }
}

void KeyDetector::commit(bool tone, std::int64_t change) {
    if (!tone) {
        learnSignal(lastEdge_, change - 1);
    }
    down_ = tone;
    lastEdge_ = change;
    if (edgeCount_ < edges_.size()) {
        edges_[edgeCount_++] = {tone, change};
    }
}

// The level of a tone: the mean of its ticks summed in phase.
void KeyDetector::learnSignal(std::int64_t from, std::int64_t to) {
    const std::int64_t ticks = to - from + 1;
    if (static_cast<double>(ticks) < kShortestLevelDots * dotTicks_ ||
        ticks >= static_cast<std::int64_t>(kRing) / 2) {
        return;
    }
    const double level = std::abs(at(to).sum - at(from - 1).sum) / static_cast<double>(ticks);
    signal_ = signal_ == 0 ? level : signal_ + kSignalFollow * (level - signal_);
}

} // namespace dittaro
