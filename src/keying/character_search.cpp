// SPDX-License-Identifier: GPL-3.0-or-later
#include "keying/character_search.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace dittaro {
namespace {

constexpr double kImpossible = -1e300;
constexpr std::int32_t kDecided = 0;
constexpr std::int64_t kLongAgo =
    -(std::int64_t{1} << 40); // a character already handed on; only a gap may follow

// A step is this share of a dot.
constexpr double kStepDots = 0.1;
// Every length of up to this many steps is tried; beyond, lengths this factor apart, up
// to the longest tone or gap within a character.
constexpr int kEveryStep = 48;
constexpr double kLengthFactor = 1.07;
constexpr double kLongestDots = 12;

// The lengths of tones and gaps: dots, dashes and gaps within a character one or three
// dots, gaps between characters three units of the gap (and any length beyond). They
// spread by this share of a dot (an uneven fist, noise on the edges) and this share of
// themselves; any length at all keeps a little probability.
constexpr double kSpreadDots = 0.12;
constexpr double kSpreadShare = 0.03;
// The spread is measured on the tones and gaps within characters as decided, recent ones
// weighing most, and kept within these bounds.
constexpr double kSpreadFollow = 0.03;
constexpr double kLeastSpread = 0.08;
constexpr double kMostSpread = 0.35;
// A dot at least this many times above the noise (in energy) is clear enough for that.
constexpr double kClearDot = 40;
constexpr double kAnyLength = 2e-5;
constexpr double kBrokenShare = 0.02;
constexpr double kBrokenSpread = 0.5;

// The weakest tone taken for a signal, in noise amplitudes of a tick averaged over half a
// dot; the first ticks only measure the noise floor.
constexpr double kWeakestSignal = 2.5;
constexpr int kWarmUpTicks = 100;
// How fast the signal level follows, per tone; tones shorter than this many dots are not
// trusted for it (noise makes short ones).
constexpr double kSignalFollow = 0.9;
constexpr double kFollowEnergy = 30;
constexpr double kShortestLevelDots = 0.6;
// A tone may be weaker or stronger than the tracked level (a fading signal): its own level
// is taken within these bounds, each step away from the tracked one costing this much.
constexpr double kWeakerLevel = 0.15;
constexpr double kLevelStiffness = 1.5;
// A clean tone is weighed as if a little noise were there (a tick's signal-to-noise power
// ratio of at most this much), so that the lengths Morse gives still count; and a tick is
// limited to a few times the tone, so that a click cannot outweigh whole elements.
constexpr double kCleanestTick = 2;
constexpr double kLoudestTick = 3;
// A character is decided this many dots into the gap after it; a stretch without a
// character's end for this many dots is decided up to a character's end this many dots
// back.
constexpr double kCharacterGapDots = 2.5;
constexpr double kNextToneDots = 0.6;
constexpr double kLongestUndecidedDots = 40;
constexpr double kDecisionDelayDots = 4;
// In a long gap the search starts afresh every so many dots.
constexpr double kRefreshDots = 4;
constexpr double kAlikeGapUnits = 3.5;
// A decided change is placed exactly within this share of the longer segment beside it
// (and at least a step).
constexpr double kEdgeReach = 0.05;
// A gap of at least this many units of the gap between characters starts a word.
constexpr double kWordGapUnits = 5;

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
    return x - 0.5 * std::log(static_cast<float>(2 * std::numbers::pi * x)) + 1 / (8 * x);
}

} // namespace

bool CharacterSearch::isTone(Kind kind) {
    return kind == Kind::Dot || kind == Kind::Dash;
}

void CharacterSearch::States::place(const State& state) {
    std::size_t at = count;
    for (std::size_t i = 0; i < count; ++i) {
        if (items[i].node == state.node && items[i].word == state.word) {
            if (items[i].score >= state.score) {
                return;
            }
            at = i;
            break;
        }
    }
    if (at == count) {
        if (count == kStates) {
            at = count - 1;
        } else {
            ++count;
        }
    }
    // Moves the better ones down and places the new one, keeping the order.
    while (at > 0 && items[at - 1].score < state.score) {
        items[at] = items[at - 1];
        --at;
    }
    items[at] = state;
}

CharacterSearch::CharacterSearch(const MorseCodeTree& tree)
    : tree_(tree), ticks_(kRing), frames_(kFrames), spread_(kSpreadDots),
      measuredSpread_(kSpreadDots) {
    path_.reserve(kFrames);
    buildLengths();
    rewind();
}

void CharacterSearch::setDotTicks(double ticks) {
    nextDot_ = std::clamp(ticks, 2.0, static_cast<double>(kRing) / (2 * kLongestUndecidedDots));
    nextGap_ = std::max(nextGap_, nextDot_);
}

void CharacterSearch::setGapTicks(double ticks) {
    nextGap_ = std::max(ticks, nextDot_);
}

void CharacterSearch::setTickNoisePower(double power) {
    if (power > 0) {
        tickNoise_ = power;
        noiseGiven_ = true;
    }
}

void CharacterSearch::guessSignalLevel(double level) {
    if (signal_ == 0 && level > 0) {
        signal_ = level;
    }
}

double CharacterSearch::noiseAmplitude() const {
    return std::sqrt(tickNoise_ / std::max(1.0, 0.5 * dot_));
}

void CharacterSearch::restart() {
    rewind();
    signal_ = 0;
    measuredSpread_ = kSpreadDots;
}

void CharacterSearch::rewind() {
    down_ = false;
    quiet_ = true;
    soundingNow_ = false;
    lastEdge_ = 0;
    lastTick_ = -1;
    gapStart_ = kLongAgo;
    decidedContext_ = MorseCodeTree::kWordStart;
    tickAt(-1) = Tick{};
    anchor(-1, MorseCodeTree::kRoot, true);
}

std::int64_t CharacterSearch::oldestKept() const {
    return std::max<std::int64_t>(0, lastTick_ - static_cast<std::int64_t>(kRing) + 2);
}

// The lengths of a kind of tone or gap whose mean is `mean` (in any unit, `dot` a dot in
// it): spread by the fist and the noise on the edges, now and then broken far off.
double CharacterSearch::lengthDensity(double length, double mean, double dot,
                                      bool flatAbove) const {
    const double narrow = std::hypot(spread_ * dot, kSpreadShare * mean);
    const double wide = kBrokenSpread * mean;
    double z = (length - mean) / narrow;
    double broken = (length - mean) / wide;
    if (flatAbove) {
        z = std::min(z, 0.0);
        broken = std::min(broken, 0.0);
    }
    const double root = std::sqrt(2 * std::numbers::pi);
    return (1 - kBrokenShare) * std::exp(-0.5 * z * z) / (narrow * root) +
           kBrokenShare * std::exp(-0.5 * broken * broken) / (wide * root);
}

// The probability that such a length is at least `length`.
double CharacterSearch::lengthSurvival(double length, double mean, double dot) const {
    const double narrow = std::hypot(spread_ * dot, kSpreadShare * mean);
    const double wide = kBrokenSpread * mean;
    const auto above = [](double z) { return 0.5 * std::erfc(z / std::sqrt(2.0)); };
    return (1 - kBrokenShare) * above((length - mean) / narrow) +
           kBrokenShare * above((length - mean) / wide);
}

void CharacterSearch::buildLengths() {
    frameTicks_ = std::max(1, static_cast<int>(std::lround(kStepDots * dot_)));
    const double dot = dot_ / frameTicks_; // in steps
    const double gap = gap_ / frameTicks_;
    lengthCount_ = 0;
    for (double length = 1; lengthCount_ < kGrid && length <= kLongestDots * dot;) {
        lengths_[lengthCount_++] = static_cast<std::int32_t>(std::lround(length));
        length = length < kEveryStep ? length + 1
                                     : std::max(std::round(length * kLengthFactor), length + 1);
    }
    longest_ = lengths_[lengthCount_ - 1];
    longGapFrom_ = std::clamp(static_cast<std::int32_t>(std::lround(3 * gap)), 2, kEveryStep);
    struct Shape {
        double mean;
        bool flatAbove; // any longer length is as likely as the mean
    };
    const std::array<Shape, 4> shapes = {
        {{dot, false}, {3 * dot, false}, {dot, false}, {3 * gap, true}}};
    for (std::size_t kind = 0; kind < shapes.size(); ++kind) {
        const Shape& shape = shapes[kind];
        for (std::size_t k = 0; k < lengthCount_; ++k) {
            const double length = lengths_[k];
            const double below = k > 0 ? lengths_[k - 1] : length - 1;
            const double above = k + 1 < lengthCount_ ? lengths_[k + 1] : length + 1;
            const double width = 0.5 * (above - below);
            costs_[kind][k] =
                shape.flatAbove && lengths_[k] >= longGapFrom_
                    ? kImpossible
                    : std::log(lengthDensity(length, shape.mean, dot, shape.flatAbove) * width +
                               kAnyLength);
        }
    }
    // The gaps between characters from three units on (or from the end of the steps tried
    // one by one) are all alike, and go on step by step from where they began.
    longGapCost_ = std::log(lengthDensity(longGapFrom_, 3 * gap, dot, true) + kAnyLength);
    lasts_.resize(static_cast<std::size_t>(longest_) + 2);
    for (std::size_t length = 0; length < lasts_.size(); ++length) {
        for (std::size_t kind = 0; kind < shapes.size(); ++kind) {
            const double p =
                shapes[kind].flatAbove
                    ? 1.0
                    : lengthSurvival(static_cast<double>(length), shapes[kind].mean, dot) +
                          kAnyLength * std::max(0.0, 1 - static_cast<double>(length) / longest_);
            lasts_[length][kind] = std::log(std::max(p, 1e-300));
        }
    }
}

// The level tones are weighed against: never below the weakest tone taken for a signal, so
// that before anything is heard (or long after) a tone of any strength stands out.
double CharacterSearch::signalLevel() const {
    return std::max(signal_, kWeakestSignal * noiseAmplitude());
}

CharacterSearch::Sums CharacterSearch::sums(std::int64_t start, std::int64_t end) const {
    return sums(tickAt(start).prefix, tickAt(end).prefix, end - start);
}

CharacterSearch::Sums CharacterSearch::sums(const Prefix& before, const Prefix& last,
                                            std::int64_t ticks) {
    Sums sums;
    sums.possible = last.closed == before.closed;
    sums.weight = last.weightSum - before.weightSum;
    // Not std::abs: its care against overflow costs much here, and no sum comes near it.
    sums.coherent = std::sqrt(std::norm(last.sum - before.sum));
    sums.ticks = static_cast<double>(ticks);
    return sums;
}

// A step's frame, afresh; its tick has been taken.
CharacterSearch::Frame& CharacterSearch::openFrame(std::int64_t frame, std::int64_t tick) {
    Frame& opened = frameAt(frame);
    opened = Frame{};
    opened.tick = tick;
    opened.prefix = tickAt(tick).prefix;
    return opened;
}

// The log-likelihood ratio of a tone against noise over a stretch of ticks: their weighted
// means summed in phase, so that the tone adds up and the noise only partly, with the
// tone's level taken near the level the reading has followed.
double CharacterSearch::toneScore(const Sums& sums, double level) const {
    if (!sums.possible) {
        return kImpossible;
    }
    if (!(sums.weight > 0)) {
        return 0;
    }
    const double weakest = kWeakestSignal * noiseAmplitude();
    double own = std::max(sums.coherent / sums.weight, weakest);
    double straying = 0;
    if (level > weakest) {
        // Near the level the reading has followed, a weaker one not too far below it (that
        // much is noise); a reading that has followed none takes each tone at its own.
        own = std::clamp(own, kWeakerLevel * level, 1e9 * level);
        // In single precision: a penalty needs no more, and this is the search's inmost loop.
        const double shift = std::log(static_cast<float>(own / level));
        straying = kLevelStiffness * shift * shift;
    }
    return logBesselI0(2 * own * sums.coherent) - sums.weight * own * own - straying;
}

// The level after a tone, followed the more the clearer the tone.
double CharacterSearch::followed(const Sums& sums, double level) const {
    if (!(sums.ticks > kShortestLevelDots * dot_) || !(sums.weight > 0)) {
        return level;
    }
    const double own = sums.coherent / sums.weight;
    const double energy = sums.weight * own * own;
    const double next = level + kSignalFollow * energy / (energy + kFollowEnergy) * (own - level);
    return std::max(next, kWeakestSignal * noiseAmplitude());
}

double CharacterSearch::endCost(std::int32_t node, std::int32_t context) const {
    return node == kDecided ? 0.0 : tree_.end(node) + tree_.contextBonus(context, node);
}

// The context of the next character, after a character (in its context) that ended a gap
// this long ago.
std::int16_t CharacterSearch::contextAfter(std::int32_t ended, std::int32_t context,
                                           std::int64_t gapTicks) const {
    if (static_cast<double>(gapTicks) >= kWordGapUnits * gap_) {
        return MorseCodeTree::kWordStart;
    }
    return static_cast<std::int16_t>(ended == kDecided ? decidedContext_
                                                       : tree_.after(context, ended));
}

// The word list's node after the character a tone state ends (kNone: out of the list);
// without a list, its root.
std::int32_t CharacterSearch::wordAfter(const State& tone) const {
    return words_ == nullptr ? WordList::kRoot : words_->after(tone.word, tree_.letter(tone.node));
}

CharacterSearch::LongGap& CharacterSearch::Frame::longGapOf(std::int32_t word) {
    return longGaps[word == WordList::kNone ? 1 : 0];
}

double CharacterSearch::goOnCost(std::int32_t node) const {
    return node == kDecided ? kImpossible : tree_.goOn(node);
}

// Every later step looks back at a step's tone states: what a gap after each starts from is
// worked out once, and the bounds let a step pass over those no gap length could bring among
// its best.
void CharacterSearch::startGaps(Frame& frame) const {
    for (std::size_t i = 0; i < frame.tones.count; ++i) {
        const State& tone = frame.tones.items[i];
        frame.goingOn[i] = tone.score + goOnCost(tone.node);
        frame.ending[i] = tone.score + endCost(tone.node, tone.context);
        frame.goOnBound = std::max(frame.goOnBound, frame.goingOn[i]);
        frame.endBound = std::max(frame.endBound, frame.ending[i]);
    }
}

// From here on every reading passes through this tick: after a character decided and
// handed on (its last tone ended here), or in a long gap.
void CharacterSearch::anchor(std::int64_t tick, std::int32_t node, bool inGap) {
    if (std::abs(nextDot_ - dot_) > 0.01 * dot_ || std::abs(nextGap_ - gap_) > 0.01 * gap_ ||
        std::abs(measuredSpread_ - spread_) > 0.1 * spread_) {
        dot_ = nextDot_;
        gap_ = nextGap_;
        spread_ = measuredSpread_;
        buildLengths();
    }
    searchSignal_ = signalLevel();
    originFrame_ = frame_ + 1;
    originTick_ = tick;
    if (!inGap) {
        gapStart_ = tick;
    }
    frame_ = originFrame_;
    Frame& origin = openFrame(frame_, tick);
    const auto level = static_cast<float>(searchSignal_);
    if (inGap) {
        origin.gaps.insert({0, node, -1, -1, Kind::CharacterGap,
                            contextAfter(kDecided, 0, tick - gapStart_), level, WordList::kRoot});
        origin.longGaps[0] = {0, -1, 0, level, WordList::kRoot};
    } else {
        origin.tones.insert(
            {0, kDecided, -1, -1, Kind::Dash, MorseCodeTree::kWordStart, level, WordList::kRoot});
        startGaps(origin);
    }
}

void CharacterSearch::take(std::int64_t tick) {
    Tick& now = tickAt(tick);
    const Tick& before = tickAt(tick - 1);
    // A tick is limited to a few times the tone, so that a click or a crash cannot outweigh
    // whole elements. A clean tone is weighed as if a little noise were there (a tick's
    // signal-to-noise power ratio of at most kCleanestTick, at the level the search weighs
    // with), so that the lengths Morse gives still count.
    const double limit = kLoudestTick * searchSignal_ + 4 * std::sqrt(now.noise);
    std::complex<double> mean = now.mean;
    if (const double magnitude = std::sqrt(std::norm(mean)); magnitude > limit) {
        mean *= limit / magnitude;
    }
    const double noise =
        std::max({now.noise, searchSignal_ * searchSignal_ / kCleanestTick, 1e-30});
    // Each tick counts by how little noise it holds, and by its weight.
    const double weight = now.weight / noise;
    now.prefix = {before.prefix.sum + weight * mean, before.prefix.weightSum + weight,
                  before.prefix.closed + (now.warmingUp ? 1 : 0)};
}

void CharacterSearch::update(std::int64_t tick, std::complex<double> mean, double weight, bool open,
                             CharacterSink& sink) {
    Tick& now = tickAt(tick);
    now.mean = mean;
    now.weight = std::clamp(weight, 0.0, 1.0);
    now.open = open;
    now.warmingUp = false;
    now.noise = tickNoise_;
    lastTick_ = tick;
    if (noiseTicks_ < kWarmUpTicks) {
        // The first ticks only measure the noise floor.
        ++noiseTicks_;
        if (!noiseGiven_) {
            tickNoise_ += (std::norm(mean) - tickNoise_) / noiseTicks_;
        }
        now.warmingUp = true;
        take(tick);
        if (noiseTicks_ == kWarmUpTicks) {
            anchor(tick, MorseCodeTree::kRoot, true);
        }
        return;
    }
    take(tick);
    stepTo(tick, sink);
}

void CharacterSearch::stepTo(std::int64_t tick, CharacterSink& sink) {
    while (frameAt(frame_).tick + frameTicks_ <= tick) {
        const std::int64_t next = frameAt(frame_).tick + frameTicks_;
        ++frame_;
        openFrame(frame_, next);
        step(frame_);
        judge(frame_, sink);
    }
}

// The best readings whose last tone, or last gap, ends at this step.
void CharacterSearch::step(std::int64_t frame) {
    Frame& now = frameAt(frame);
    for (std::size_t k = 0; k < lengthCount_; ++k) {
        const std::int64_t start = frame - lengths_[k];
        if (start < originFrame_) {
            break;
        }
        const Frame& from = frameAt(start);
        if (from.gaps.count == 0) {
            continue;
        }
        const Sums stretch = sums(from.prefix, now.prefix, now.tick - from.tick);
        if (!stretch.possible) {
            continue;
        }
        const double dotCost = costs_[0][k];
        const double dashCost = costs_[1][k];
        // No level weighs the stretch more than its own does.
        const double most =
            stretch.weight > 0 ? stretch.coherent * stretch.coherent / stretch.weight : 0.0;
        // Readings that followed the same level weigh this stretch alike: the gaps after one
        // tone, a dot's and a character's, carry its level on.
        float weighedAt = -1;
        double weight = 0;
        float level = 0;
        for (std::size_t i = 0; i < from.gaps.count; ++i) {
            const State& gap = from.gaps.items[i];
            if (gap.score + most + std::max(dotCost, dashCost) <= now.tones.worst()) {
                break;
            }
            if (gap.level != weighedAt) {
                weighedAt = gap.level;
                weight = toneScore(stretch, gap.level);
                level = static_cast<float>(followed(stretch, gap.level));
            }
            const double base = gap.score + weight;
            for (const bool dash : {false, true}) {
                const double next = tree_.next(gap.node, dash);
                if (next <= kImpossible) {
                    continue;
                }
                now.tones.insert({base + (dash ? dashCost : dotCost) + next,
                                  MorseCodeTree::child(gap.node, dash),
                                  static_cast<std::int32_t>(i), start,
                                  dash ? Kind::Dash : Kind::Dot, gap.context, level, gap.word});
            }
        }
    }
    startGaps(now);
    for (std::size_t k = 0; k < lengthCount_; ++k) {
        const std::int64_t start = frame - lengths_[k];
        if (start < originFrame_) {
            break;
        }
        const Frame& from = frameAt(start);
        if (from.goOnBound + costs_[2][k] <= now.gaps.worst() &&
            from.endBound + costs_[3][k] <= now.gaps.worst()) {
            continue;
        }
        for (std::size_t i = 0; i < from.tones.count; ++i) {
            const State& tone = from.tones.items[i];
            const double inner = from.goingOn[i] + costs_[2][k];
            if (inner > kImpossible && inner > now.gaps.worst()) {
                now.gaps.insert({inner, tone.node, static_cast<std::int32_t>(i), start,
                                 Kind::InnerGap, tone.context, tone.level, tone.word});
            }
            const double ended = from.ending[i] + costs_[3][k];
            if (ended > kImpossible && ended > now.gaps.worst()) {
                now.gaps.insert({ended, MorseCodeTree::kRoot, static_cast<std::int32_t>(i), start,
                                 Kind::CharacterGap,
                                 contextAfter(tone.node, tone.context, now.tick - from.tick),
                                 tone.level, wordAfter(tone)});
            }
        }
    }
    // A gap between characters longer than the grid: it goes on from where it began.
    if (frame - 1 >= originFrame_) {
        now.longGaps = frameAt(frame - 1).longGaps;
    }
    if (const std::int64_t start = frame - longGapFrom_; start >= originFrame_) {
        const Frame& from = frameAt(start);
        for (std::size_t i = 0; i < from.tones.count; ++i) {
            const State& tone = from.tones.items[i];
            const double score = from.ending[i] + longGapCost_;
            const std::int32_t word = wordAfter(tone);
            LongGap& gap = now.longGapOf(word);
            if (score > gap.score) {
                gap = {score, start, static_cast<std::int32_t>(i), tone.level, word};
            }
        }
    }
    for (const LongGap& gap : now.longGaps) {
        if (gap.score <= kImpossible) {
            continue;
        }
        // The character the long gap ends: the one handed on last, or the tone state's it follows.
        std::int16_t context = contextAfter(kDecided, 0, now.tick - gapStart_);
        if (gap.from >= 0) {
            const Frame& from = frameAt(gap.from);
            const State& ended = from.tones.items[static_cast<std::size_t>(gap.index)];
            context = contextAfter(ended.node, ended.context, now.tick - from.tick);
        }
        now.gaps.insert({gap.score, MorseCodeTree::kRoot, gap.index, gap.from, Kind::CharacterGap,
                         context, gap.level, gap.word});
    }
}

// The best reading of everything up to this step, with its last tone or gap going on:
// whether the key seems down, whether a character has ended, and the decisions that follow.
void CharacterSearch::judge(std::int64_t frame, CharacterSink& sink) {
    const Frame& now = frameAt(frame);
    // A gap going on is traced from the tone state before it (none: the anchor's long gap),
    // a tone going on from the gap state before it.
    struct Reading {
        double score = kImpossible;
        bool tone = false;
        std::int64_t frame = -1;
        std::int32_t index = -1;
    } best;
    const auto consider = [&best](double score, bool tone, std::int64_t from, std::int32_t index) {
        if (score > best.score) {
            best = {score, tone, from, index};
        }
    };
    if (const LongGap& gap = now.longGaps[0]; gap.score > kImpossible) {
        consider(gap.score, false, gap.from, gap.index);
    }
    constexpr std::size_t kJudged = 2;
    const std::int64_t oldest = std::max(originFrame_, frame - longest_);
    for (std::int64_t start = frame; start >= oldest; --start) {
        const Frame& from = frameAt(start);
        const auto length = static_cast<std::size_t>(frame - start);
        for (std::size_t i = 0; i < std::min(kJudged, from.tones.count); ++i) {
            consider(
                std::max(from.goingOn[i] + lasts_[length][2], from.ending[i] + lasts_[length][3]),
                false, start, static_cast<std::int32_t>(i));
        }
    }
    // Tones going on, after the gaps: weighing a stretch costs most, and a reading that
    // could not beat the best gap even at the stretch's best level is not weighed.
    for (std::int64_t start = frame - 1; start >= oldest; --start) {
        const Frame& from = frameAt(start);
        if (from.gaps.count == 0) {
            continue;
        }
        const Sums stretch = sums(from.prefix, now.prefix, now.tick - from.tick);
        if (!stretch.possible) {
            continue;
        }
        const double most =
            stretch.weight > 0 ? stretch.coherent * stretch.coherent / stretch.weight : 0.0;
        const auto length = static_cast<std::size_t>(frame - start);
        const double longest = std::max(lasts_[length][0], lasts_[length][1]);
        float weighedAt = -1;
        double weight = 0;
        for (std::size_t i = 0; i < std::min(kJudged, from.gaps.count); ++i) {
            const State& state = from.gaps.items[i];
            if (state.score + most + longest <= best.score) {
                break;
            }
            const double going = std::max(tree_.next(state.node, false) + lasts_[length][0],
                                          tree_.next(state.node, true) + lasts_[length][1]);
            if (state.level != weighedAt) {
                weighedAt = state.level;
                weight = toneScore(stretch, state.level);
            }
            consider(state.score + weight + going, true, start, static_cast<std::int32_t>(i));
        }
    }
    soundingNow_ = best.tone;
    quiet_ = false;
    if (best.score <= kImpossible) {
        return;
    }
    // The best reading, traced back, with the segment going on now as it stands.
    path_.clear();
    std::int64_t goingFrom = originTick_;
    Kind going = best.tone ? Kind::Dot : Kind::CharacterGap;
    if (best.frame >= 0) {
        traceBack(best.frame, best.index, !best.tone);
        goingFrom = frameAt(best.frame).tick;
        if (!best.tone) {
            const State& last =
                frameAt(best.frame).tones.items[static_cast<std::size_t>(best.index)];
            const auto length = static_cast<std::size_t>(frame - best.frame);
            if (length < lasts_.size() &&
                goOnCost(last.node) + lasts_[length][2] >
                    endCost(last.node, last.context) + lasts_[length][3]) {
                going = Kind::InnerGap;
            }
        }
    }
    path_.push_back(
        {going, goingFrom, now.tick, 0, MorseCodeTree::kWordStart, best.score, searchSignal_});
    bestScore_ = best.score;
    quiet_ = std::none_of(path_.begin(), path_.end(),
                          [](const Segment& segment) { return isTone(segment.kind); });
    // The first character of the reading that a long enough gap has ended is decided, even
    // where a tone seems to have begun after it; so is one whose gap was short (an uneven
    // fist) once the next character's first tone has lasted a while, or has ended: a clipped
    // dot lasts no longer.
    const double characterGap = kCharacterGapDots * nextDot_;
    const double nextTone = kNextToneDots * nextDot_;
    const auto length = [](const Segment& segment) {
        return static_cast<double>(segment.end - segment.start);
    };
    for (std::size_t i = 1; i < path_.size(); ++i) {
        if (path_[i].kind == Kind::CharacterGap && isTone(path_[i - 1].kind) &&
            path_[i - 1].node != kDecided &&
            (length(path_[i]) > characterGap ||
             (i + 1 < path_.size() && (length(path_[i + 1]) > nextTone || i + 2 < path_.size())))) {
            decideUpTo(i - 1, sink);
            return;
        }
    }
    if (quiet_ && static_cast<double>(now.tick - originTick_) > kRefreshDots * dot_) {
        // A long gap is decided up to a little way back, so that the next character is
        // searched from near its start, with the levels learnt meanwhile; not before the
        // gap is long enough for any length after it to be alike.
        const std::int64_t from =
            std::max(now.tick - static_cast<std::int64_t>(kCharacterGapDots * dot_),
                     gapStart_ + static_cast<std::int64_t>(kAlikeGapUnits * gap_));
        if (from > originTick_ && from < now.tick) {
            bestScore_ = 0;
            anchor(from, MorseCodeTree::kRoot, true);
            restep(lastTick_);
            quiet_ = true;
            return;
        }
    }
    if (static_cast<double>(now.tick - originTick_) > kLongestUndecidedDots * dot_) {
        // Decided up to the end of a character some dots back.
        const auto back = static_cast<std::int64_t>(kDecisionDelayDots * dot_);
        for (std::size_t i = path_.size(); i-- > 1;) {
            if (path_[i].kind == Kind::CharacterGap && isTone(path_[i - 1].kind) &&
                path_[i - 1].end <= now.tick - back && path_[i - 1].node != kDecided) {
                decideUpTo(i - 1, sink);
                return;
            }
        }
    }
}

// Hands on the reading in path_ up to a tone that ends a character, and starts the search
// afresh from there.
void CharacterSearch::decideUpTo(std::size_t last, CharacterSink& sink) {
    bestScore_ = 0;
    commit(last, sink);
    anchor(path_[last].end, kDecided, false);
    restep(lastTick_);
    quiet_ = true;
    soundingNow_ = false;
}

// The steps from the last one taken up to a tick, without decisions: the next one waits for
// the next tick.
void CharacterSearch::restep(std::int64_t upTo) {
    while (frameAt(frame_).tick + frameTicks_ <= upTo) {
        const std::int64_t next = frameAt(frame_).tick + frameTicks_;
        ++frame_;
        openFrame(frame_, next);
        step(frame_);
    }
}

// The reading that ends in this state (a tone state, or a gap state), oldest segment first,
// into path_.
void CharacterSearch::traceBack(std::int64_t frame, std::int32_t index, bool toneState) {
    path_.clear();
    std::int64_t at = frame;
    std::int32_t i = index;
    bool inTones = toneState;
    while (at > originFrame_ && i >= 0 && path_.size() < path_.capacity()) {
        const Frame& here = frameAt(at);
        const State& state = inTones ? here.tones.items[static_cast<std::size_t>(i)]
                                     : here.gaps.items[static_cast<std::size_t>(i)];
        const std::int64_t start = std::max(state.fromFrame, originFrame_);
        std::int32_t node = state.node;
        std::int32_t context = state.context;
        if (state.kind == Kind::CharacterGap && state.fromFrame >= originFrame_ &&
            state.fromIndex >= 0) {
            // The character this gap ends.
            const State& ended =
                frameAt(state.fromFrame).tones.items[static_cast<std::size_t>(state.fromIndex)];
            node = ended.node;
            context = ended.context;
        }
        double level = state.level;
        if (isTone(state.kind) && state.fromFrame >= originFrame_ && state.fromIndex >= 0) {
            // A tone was weighed against the level of the reading before it.
            level = frameAt(state.fromFrame)
                        .gaps.items[static_cast<std::size_t>(state.fromIndex)]
                        .level;
        } else if (isTone(state.kind)) {
            level = searchSignal_;
        }
        path_.push_back(
            {state.kind, frameAt(start).tick, here.tick, node, context, state.score, level});
        if (state.fromFrame < originFrame_ || state.fromIndex < 0) {
            break;
        }
        at = state.fromFrame;
        i = state.fromIndex;
        inTones = !inTones;
    }
    std::reverse(path_.begin(), path_.end());
}

// Hands on the segments up to `last` (a tone ending a character) and the characters they
// spell.
void CharacterSearch::commit(std::size_t last, CharacterSink& sink) {
    placeEdges(last);
    for (std::size_t i = 0; i <= last; ++i) {
        decidedScore_ += segmentScore(i);
    }
    if (!tickAt(lastTick_).open) {
        // Without a tone in the spectrum what seemed a tone was noise: nothing is passed on.
        return;
    }
    for (std::size_t i = 0; i <= last; ++i) {
        const Segment& segment = path_[i];
        measureSpread(segment);
        const bool tone = isTone(segment.kind);
        if (tone != down_) {
            if (!tone) {
                learnSignal(lastEdge_, segment.start);
            }
            down_ = tone;
            lastEdge_ = segment.start + 1;
            sink.keyChanged(tone, lastEdge_);
        }
        if (segment.kind == Kind::CharacterGap && segment.node != kDecided &&
            segment.node != MorseCodeTree::kRoot) {
            sink.character(segment.node);
            decidedContext_ = tree_.after(segment.context, segment.node);
        }
    }
    const Segment& end = path_[last];
    if (down_) {
        learnSignal(lastEdge_, end.end);
        down_ = false;
        lastEdge_ = end.end + 1;
        sink.keyChanged(false, lastEdge_);
    }
    if (end.node != kDecided && end.node != MorseCodeTree::kRoot) {
        sink.character(end.node);
        decidedContext_ = tree_.after(end.context, end.node);
    }
}

// The log-likelihood of a decided segment at the exact ticks of its edges: its tone against
// noise, its length (a density over ticks) and its step through the code tree. Readings at
// different speeds, searched in steps of different lengths, compare by it.
double CharacterSearch::segmentScore(std::size_t i) const {
    const Segment& segment = path_[i];
    const auto length = static_cast<double>(segment.end - segment.start);
    double mean = dot_;
    double tree = 0;
    switch (segment.kind) {
    case Kind::Dot:
    case Kind::Dash: {
        mean = segment.kind == Kind::Dash ? 3 * dot_ : dot_;
        const bool inner = i > 0 && path_[i - 1].kind == Kind::InnerGap;
        tree = tree_.next(inner ? path_[i - 1].node : MorseCodeTree::kRoot,
                          segment.kind == Kind::Dash);
        break;
    }
    case Kind::InnerGap:
        tree = goOnCost(segment.node);
        break;
    case Kind::CharacterGap:
        mean = 3 * gap_;
        tree = segment.node == MorseCodeTree::kRoot ? 0.0 : endCost(segment.node, segment.context);
        break;
    }
    const double density = lengthDensity(length, mean, dot_, segment.kind == Kind::CharacterGap) +
                           kAnyLength / frameTicks_;
    const double emission =
        isTone(segment.kind) ? toneScore(sums(segment.start, segment.end), segment.level) : 0.0;
    return std::max(tree, -1e6) + std::log(density) + std::max(emission, -1e6);
}

// The search tries lengths a step apart; each change between the segments to be decided
// is moved to the tick nearby where the segments on either side weigh most.
void CharacterSearch::placeEdges(std::size_t last) {
    const auto weight = [this](const Segment& segment, std::int64_t start, std::int64_t end) {
        return isTone(segment.kind) ? toneScore(sums(start, end), segment.level) : 0.0;
    };
    for (std::size_t i = 1; i <= last; ++i) {
        Segment& before = path_[i - 1];
        Segment& after = path_[i];
        const auto reach = std::max<std::int64_t>(
            frameTicks_, static_cast<std::int64_t>(std::ceil(
                             kEdgeReach * static_cast<double>(std::max(before.end - before.start,
                                                                       after.end - after.start)))));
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

// How far a tone or a gap within a character lies from its length in dots.
void CharacterSearch::measureSpread(const Segment& segment) {
    const double units = segment.kind == Kind::Dash ? 3 : 1;
    // Noise moves the edges of a weak tone: only a clear signal shows the fist's own spread.
    if (segment.kind == Kind::CharacterGap ||
        searchSignal_ * searchSignal_ * dot_ < kClearDot * tickNoise_) {
        return;
    }
    const double miss =
        std::clamp(static_cast<double>(segment.end - segment.start) / dot_ - units, -1.0, 1.0);
    const double variance = measuredSpread_ * measuredSpread_;
    measuredSpread_ = std::clamp(std::sqrt(variance + kSpreadFollow * (miss * miss - variance)),
                                 kLeastSpread, kMostSpread);
}

// The level of a tone: the mean of its ticks summed in phase.
void CharacterSearch::learnSignal(std::int64_t from, std::int64_t to) {
    if (to - from + 1 >= static_cast<std::int64_t>(kRing) / 2) {
        return;
    }
    const Sums tone = sums(from - 1, to);
    if (!(tone.ticks > kShortestLevelDots * dot_) || !(tone.weight > 0)) {
        return;
    }
    signal_ = signal_ == 0 ? tone.coherent / tone.weight : followed(tone, signal_);
}

// Each tone state of the last steps, with the score of its reading if its character ends
// there and the gap after it lasts to the last step.
template <typename Visit> void CharacterSearch::forEachEnding(Visit visit) const {
    for (std::int64_t start = frame_; start >= originFrame_ && start >= frame_ - longest_;
         --start) {
        const Frame& ending = frameAt(start);
        const auto length = static_cast<std::size_t>(frame_ - start);
        for (std::size_t i = 0; i < ending.tones.count; ++i) {
            const State& state = ending.tones.items[i];
            visit(start, i, state,
                  state.score + endCost(state.node, state.context) + lasts_[length][3]);
        }
    }
}

void CharacterSearch::finish(CharacterSink& sink) {
    const Frame& now = frameAt(frame_);
    // The best tone state whose character the sound's end leaves complete.
    double best = kImpossible;
    std::int64_t bestFrame = -1;
    std::int32_t bestIndex = -1;
    forEachEnding([&](std::int64_t frame, std::size_t index, const State&, double score) {
        if (score > best) {
            best = score;
            bestFrame = frame;
            bestIndex = static_cast<std::int32_t>(index);
        }
    });
    if (now.longGaps[0].score > best || bestIndex < 0) {
        return;
    }
    const State& state = frameAt(bestFrame).tones.items[static_cast<std::size_t>(bestIndex)];
    if (state.node == kDecided) {
        return;
    }
    traceBack(bestFrame, bestIndex, true);
    if (!path_.empty()) {
        bestScore_ = 0;
        commit(path_.size() - 1, sink);
        anchor(path_.back().end, kDecided, false);
    }
}

CharacterSearch::StretchReading CharacterSearch::readStretch(std::int64_t from, std::int64_t to,
                                                             const WordList& words) {
    StretchReading reading{kImpossible, kImpossible, WordList::kNone};
    const std::int64_t steps = (to - from) / frameTicks_ + 2;
    if (from < oldestKept() || to > lastTick_ || to <= from ||
        steps + (frame_ - originFrame_) >= static_cast<std::int64_t>(kFrames)) {
        return reading;
    }
    // The stretch is searched in the steps after the last one taken, which the search
    // overwrites anyway when it goes on; what it has not decided stays as it stands.
    const std::int64_t originFrame = originFrame_;
    const std::int64_t originTick = originTick_;
    const std::int64_t frame = frame_;
    const std::int64_t gapStart = gapStart_;
    words_ = &words;
    gapStart_ = kLongAgo;
    originFrame_ = frame_ + 1;
    originTick_ = from;
    frame_ = originFrame_;
    Frame& origin = openFrame(frame_, from);
    const auto level = static_cast<float>(searchSignal_);
    origin.gaps.insert({0, MorseCodeTree::kRoot, -1, -1, Kind::CharacterGap,
                        MorseCodeTree::kWordStart, level, WordList::kRoot});
    origin.longGaps[0] = {0, -1, 0, level, WordList::kRoot};
    restep(to);
    // The best readings whose last character has ended, the gap after it going on.
    const auto consider = [&reading, &words](double score, std::int32_t word) {
        reading.any = std::max(reading.any, score);
        if (words.complete(word) && score > reading.listed) {
            reading.listed = score;
            reading.word = word;
        }
    };
    for (const LongGap& gap : frameAt(frame_).longGaps) {
        if (gap.from >= 0) {
            consider(gap.score, gap.word);
        }
    }
    forEachEnding([&](std::int64_t, std::size_t, const State& state, double score) {
        consider(score, wordAfter(state));
    });
    words_ = nullptr;
    originFrame_ = originFrame;
    originTick_ = originTick;
    frame_ = frame;
    gapStart_ = gapStart;
    return reading;
}

void CharacterSearch::replay(std::int64_t from, CharacterSink& sink) {
    from = std::max(from, oldestKept());
    const std::int64_t last = lastTick_;
    down_ = false;
    quiet_ = true;
    soundingNow_ = false;
    lastEdge_ = from + 1;
    tickAt(from).prefix = {};
    lastTick_ = from;
    gapStart_ = kLongAgo;
    decidedContext_ = MorseCodeTree::kWordStart;
    decidedScore_ = 0;
    bestScore_ = 0;
    anchor(from, MorseCodeTree::kRoot, true);
    for (std::int64_t tick = from + 1; tick <= last; ++tick) {
        lastTick_ = tick;
        take(tick);
        stepTo(tick, sink);
    }
}

} // namespace dittaro
