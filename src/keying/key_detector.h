// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Key down and key up from a tone mixed down to zero. Every stretch of ticks that might be
// a tone is weighed as a whole: the ticks summed in phase, the sum compared with what a
// tone of the tracked level and what the tracked noise would give. The most likely
// sequence of tones and pauses is then chosen with the lengths Morse gives them (one or
// three dots, gaps of one, three or seven dots), so that a crackle of noise in a pause or
// a dip in a tone is outweighed by what a whole element looks like. The choice becomes
// final a dot and a half after the event, in time for the character's end.

#include <array>
#include <complex>
#include <cstdint>
#include <span>
#include <vector>

namespace dittaro {

struct KeyEdge {
    bool down = false;
    std::int64_t tick = 0;
};

class KeyDetector {
public:
    KeyDetector();

    // The detector's averaging window, over which its envelope rises and falls.
    void setFilterTicks(int ticks);
    // The length of a dot.
    void setDotTicks(double ticks);
    // The noise's power in one tick's sum, measured elsewhere; until it is given, the
    // first ticks' mean stands for it.
    void setTickNoisePower(double power);

    // Key up; the signal level is learnt anew, the noise floor is kept.
    void restart();
    // Key up and the clock back to 0; the levels learnt are kept.
    void rewind();

    // One tick: its mixed-down mean and the averaged envelope, ticks counting up from 0
    // after a rewind. `open`: a tone is present at all; without it the signal level fades.
    // Returns the key changes decided with this tick, oldest first.
    std::span<const KeyEdge> update(std::int64_t tick, std::complex<double> mean, double envelope,
                                    bool open);

    // The key as decided: up to the end of the last character.
    bool down() const { return down_; }
    // The key as it seems now, before the decision.
    bool soundingNow() const { return soundingNow_; }
    // Nothing since the last decided change looks like a tone: the pause since then still
    // goes on as far as can be told.
    bool quiet() const { return quiet_; }
    // The root-mean-square amplitude of the noise and the tone's amplitude in the envelope.
    double noiseAmplitude() const;
    double signalAmplitude() const { return signal_; }

private:
    static constexpr std::size_t kRing = 8192; // ticks of history: the longest character and more
    static constexpr std::size_t kGrid = 48;   // lengths tried per segment kind
    // Segments between two decisions: far more than any character has.
    static constexpr std::size_t kMostSegments = 256;

    struct Tick {
        std::complex<double> mean;       // of this tick
        std::complex<double> sum;        // of the ticks' means up to here, loud ones limited
        std::int64_t closed = 0;         // ticks without a tone present up to here
        double toneEnds = 0;             // best score of a tone ending here
        double pauseEnds = 0;            // best score of a pause ending here (either kind)
        double longPause = 0;            // best score of a long pause lasting to here
        double longTone = 0;             // best score of a long tone lasting to here
        std::int32_t toneLength = 0;     // length of the best tone ending here; 0: a long one
        std::int32_t pauseLength = 0;    // length of the best short pause ending here; 0: long
        std::int64_t longPauseStart = 0; // where the best long pause to here began
        std::int64_t longToneStart = 0;
    };

    struct Segment {
        bool tone;
        std::int64_t start; // the last tick of the segment before
        std::int64_t end;   // its own last tick
    };

    Tick& at(std::int64_t tick) { return ticks_[static_cast<std::size_t>(tick) % kRing]; }
    const Tick& at(std::int64_t tick) const {
        return ticks_[static_cast<std::size_t>(tick) % kRing];
    }
    double signalLevel() const;
    double toneScore(std::int64_t start, std::int64_t end) const;
    void buildLengths();
    void step(std::int64_t tick);
    void anchor(std::int64_t tick, bool toneEnded);
    void anchorInPause(std::int64_t tick, std::int64_t start);
    void traceBack(std::int64_t tick);
    void decide(std::int64_t tick);
    void placeEdges(std::size_t last);
    void commit(bool tone, std::int64_t change);
    void learnSignal(std::int64_t from, std::int64_t to);

    std::array<Tick, kRing> ticks_{};
    int filterTicks_ = 8;
    double dotTicks_ = 60;
    double nextDotTicks_ = 60;
    // The levels every path is weighed with, from the last decision on.
    double searchSignal_ = 0;
    double searchNoise_ = 1;
    double loudest_ = 1e30; // a tick's mean is limited to this

    // Lengths tried and their log-probabilities.
    std::array<std::int32_t, kGrid> lengths_{};
    std::array<double, kGrid> toneCosts_{};
    std::array<double, kGrid> pauseCosts_{};
    std::int32_t longest_ = 0;
    // The log-probability that a tone or pause lasts at least so many ticks.
    std::array<double, kRing> toneLasts_{};
    std::array<double, kRing> pauseLasts_{};
    double longToneCost_ = 0;
    double longPauseCost_ = 0;

    // What is decided: the key's state since the last edge.
    bool down_ = false;
    bool quiet_ = true;
    bool soundingNow_ = false;
    std::int64_t origin_ = -1; // the last decision: every path passes through it
    std::int64_t lastEdge_ = 0;
    std::int64_t toneGoingOnStart_ = -1; // the best start of a tone going on, last tick
    std::int64_t pauseGoingOnStart_ = -1;
    std::vector<Segment> path_; // scratch for the traceback
    std::array<KeyEdge, kMostSegments> edges_{};
    std::size_t edgeCount_ = 0;

    double tickNoise_ = 0; // noise power of one tick's mean
    int noiseTicks_ = 0;   // ticks the noise floor was learnt from, up to the warm-up
    bool noiseGiven_ = false;
    double signal_ = 0;
    double peak_ = 0; // the highest envelope lately, for the first tone
};

} // namespace dittaro
