// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Characters from a tone mixed down to zero, tones, gaps and characters decided together.
// Every way of cutting the ticks into tones and gaps is weighed as a whole: a tone by its
// ticks summed in phase, against what a tone near the tracked level and what the noise
// would give; each tone and gap by how likely its length is for a dot or a dash, a gap
// within a character or after it, at the tracked speed; and the character they spell by
// how often it is sent after the two before it, or at the start of a word (the code tree).
// The most likely reading is found by a Viterbi search over the nodes of the code tree, in
// steps of a tenth of a dot, keeping the best few readings that end at each step. No tone
// or gap is decided alone: a character is decided when the best reading has it ended, two
// and a half dots into the gap after it, and the search starts afresh from there.
//
// Ticks in a burst of noise (a static crash) weigh less, so that they can neither make nor
// break a tone. The ticks of the last seconds are kept, so that they can be read again
// once the speed is known better.

#include "keying/morse_code_tree.h"
#include "keying/word_list.h"

#include <array>
#include <complex>
#include <cstdint>
#include <vector>

namespace dittaro {

class CharacterSink {
public:
    virtual ~CharacterSink() = default;
    // The key went down or up at this tick, as decided.
    virtual void keyChanged(bool down, std::int64_t tick) = 0;
    // The tones since the last character spell this node of the code tree.
    virtual void character(int node) = 0;
};

class CharacterSearch {
public:
    // Ticks kept: the longest undecided stretch and the sound read again at the start.
    static constexpr std::size_t kRing = 16384;

    explicit CharacterSearch(const MorseCodeTree& tree);

    // The length of a dot and of the unit of the gaps between characters (longer than a dot
    // with Farnsworth spacing); both take effect where the search starts afresh.
    void setDotTicks(double ticks);
    void setGapTicks(double ticks);
    double dotTicks() const { return nextDot_; }
    // The noise's power in one tick's mean, measured elsewhere.
    void setTickNoisePower(double power);
    // The tone's level in a tick's mean, as guessed elsewhere, while none has been learnt.
    void guessSignalLevel(double level);

    // Key up and every level learnt anew but the noise.
    void restart();
    // Key up and the clock back to 0; the levels are kept.
    void rewind();

    // One tick, counting up from 0 after a rewind: its mixed-down mean, its weight (1 in
    // steady noise, less in a burst) and whether a tone is present at all (without one,
    // nothing here is a tone). Decisions go to the sink.
    void update(std::int64_t tick, std::complex<double> mean, double weight, bool open,
                CharacterSink& sink);
    // The sound has ended with the last tick: everything heard is decided.
    void finish(CharacterSink& sink);
    // The ticks after `from`, as far as they are kept, are read again with the present
    // speed and levels, as if the key had been up long at `from`.
    void replay(std::int64_t from, CharacterSink& sink);
    // The oldest tick still kept.
    std::int64_t oldestKept() const;
    // The log-likelihood of the best reading of the ticks since the last replay (or rewind):
    // readings at different speeds compare by it.
    double score() const { return decidedScore_ + bestScore_; }

    // The ticks from `from` to `to`, the key up at both, read again whole (not a character
    // at a time): the log-likelihood of the best reading, and of the best that spells one
    // word of the list, and the list's node that word ends at (WordList::kNone: none fits).
    // Nothing decided changes.
    struct StretchReading {
        double any;
        double listed;
        int word;
    };
    StretchReading readStretch(std::int64_t from, std::int64_t to, const WordList& words);

    // The key as it seems now, before the decision.
    bool soundingNow() const { return soundingNow_; }
    // Nothing since the last decision looks like a tone.
    bool quiet() const { return quiet_; }
    // Every tick up to this one is decided.
    std::int64_t decidedUntil() const { return originTick_; }
    // The tick after which the key is up, as decided; -1 while it is down.
    std::int64_t upSince() const { return down_ ? -1 : lastEdge_; }
    // The root-mean-square amplitude of the noise in a tick and the tone's amplitude.
    double noiseAmplitude() const;
    double signalAmplitude() const { return signal_; }
    double tickNoisePower() const { return tickNoise_; }

private:
    static constexpr std::size_t kFrames = 4096; // steps kept; far more than one decision spans
    static constexpr std::size_t kStates = 8;    // readings kept per step and kind
    static constexpr std::size_t kGrid = 64;     // lengths tried, in steps

    enum class Kind : std::uint8_t { Dot, Dash, InnerGap, CharacterGap };

    // What the ticks up to one have summed: a stretch's sums are the difference of two.
    struct Prefix {
        std::complex<double> sum; // the weighted means, loud ones limited
        double weightSum = 0;
        std::int64_t closed = 0; // ticks that cannot hold a tone
    };
    struct Tick {
        std::complex<double> mean; // of this tick, as it came
        double weight = 1;
        double noise = 1;       // the noise's power in a tick's mean, as measured here
        bool open = false;      // a tone in the spectrum
        bool warmingUp = false; // only the noise floor is measured
        Prefix prefix;
    };

    // A reading that ends a tone (or a gap) at a step: its score, the node of the code tree
    // it has reached, and the reading it continues.
    struct State {
        double score;
        std::int32_t node;
        std::int32_t fromIndex;
        std::int64_t fromFrame;
        Kind kind;
        std::int16_t context; // of the character these elements belong to
        float level;          // the signal level as this reading has followed it
        std::int32_t word;    // the word list's node the characters before reach, or kNone
    };
    struct States {
        std::array<State, kStates> items;
        std::size_t count = 0;
        // Most readings offered to a full step are worse than all it keeps, twins included.
        void insert(const State& state) {
            if (count < kStates || state.score > items[kStates - 1].score) {
                place(state);
            }
        }
        void place(const State& state);
        double worst() const { return count < kStates ? -1e300 : items[count - 1].score; }
    };
    // A reading in a gap between characters longer than the grid, lasting to a step: from a
    // tone state at `from`, or (from < 0) from the anchor.
    struct LongGap {
        double score = -1e300;
        std::int64_t from = -1;
        std::int32_t index = 0;
        float level = 0;
        std::int32_t word = WordList::kRoot;
    };
    struct Frame {
        std::int64_t tick = 0;
        Prefix prefix; // its tick's, here beside what every later step reads of it
        States tones;  // readings whose last tone ends here
        States gaps;   // readings whose last gap ends here
        // The best reading in a gap longer than the grid, lasting to here, within the word
        // list (or without one) and (while a stretch is read as a word) out of it.
        std::array<LongGap, 2> longGaps;
        // The score a gap after each tone state here starts from, before its length counts:
        // going on within the character, and ending it; and the best of each.
        std::array<double, kStates> goingOn;
        std::array<double, kStates> ending;
        double goOnBound = -1e300;
        double endBound = -1e300;
        LongGap& longGapOf(std::int32_t word);
    };
    // One segment of a reading, oldest first when traced back.
    struct Segment {
        Kind kind;
        std::int64_t start;   // the last tick before it
        std::int64_t end;     // its own last tick
        std::int32_t node;    // the node reached (tones) or left (gaps)
        std::int32_t context; // of the character, as the code tree numbers it
        double score;         // of the reading up to its end
        double level;         // the level a tone was weighed against
    };
    // A stretch of ticks summed in phase.
    struct Sums {
        double coherent = 0;
        double weight = 0; // the ticks' weights over their noise
        double ticks = 0;
        bool possible = false;
    };

    Tick& tickAt(std::int64_t tick) { return ticks_[static_cast<std::size_t>(tick) % kRing]; }
    const Tick& tickAt(std::int64_t tick) const {
        return ticks_[static_cast<std::size_t>(tick) % kRing];
    }
    Frame& frameAt(std::int64_t frame) {
        return frames_[static_cast<std::size_t>(frame) % kFrames];
    }
    const Frame& frameAt(std::int64_t frame) const {
        return frames_[static_cast<std::size_t>(frame) % kFrames];
    }

    void take(std::int64_t tick);
    void buildLengths();
    double lengthDensity(double length, double mean, double dot, bool flatAbove) const;
    double lengthSurvival(double length, double mean, double dot) const;
    double signalLevel() const;
    Sums sums(std::int64_t start, std::int64_t end) const;
    static Sums sums(const Prefix& before, const Prefix& last, std::int64_t ticks);
    Frame& openFrame(std::int64_t frame, std::int64_t tick);
    double toneScore(const Sums& sums, double level) const;
    double followed(const Sums& sums, double level) const;
    double endCost(std::int32_t node, std::int32_t context) const;
    std::int32_t wordAfter(const State& tone) const;
    std::int16_t contextAfter(std::int32_t ended, std::int32_t context,
                              std::int64_t gapTicks) const;
    double goOnCost(std::int32_t node) const;
    void startGaps(Frame& frame) const;
    void anchor(std::int64_t tick, std::int32_t node, bool inGap);
    void stepTo(std::int64_t tick, CharacterSink& sink);
    void step(std::int64_t frame);
    void judge(std::int64_t frame, CharacterSink& sink);
    void decideUpTo(std::size_t last, CharacterSink& sink);
    void restep(std::int64_t upTo);
    template <typename Visit> void forEachEnding(Visit visit) const;
    static bool isTone(Kind kind);
    void traceBack(std::int64_t frame, std::int32_t index, bool tone);
    void commit(std::size_t last, CharacterSink& sink);
    void placeEdges(std::size_t last);
    double segmentScore(std::size_t i) const;
    void learnSignal(std::int64_t from, std::int64_t to);
    void measureSpread(const Segment& segment);

    const MorseCodeTree& tree_;
    std::vector<Tick> ticks_;
    std::vector<Frame> frames_;
    std::int64_t lastTick_ = -1;

    double dot_ = 60;     // in ticks, as the search weighs
    double nextDot_ = 60; // as given, for the next start
    double gap_ = 60;     // the unit of gaps between characters
    double nextGap_ = 60;
    int frameTicks_ = 6; // ticks per step
    // The spread of the lengths, in dots, as weighed and as measured.
    double spread_;
    double measuredSpread_;
    // Lengths tried, in steps, and their log-probabilities per kind; the log-probability
    // that a tone or gap of a kind lasts at least so many steps.
    std::array<std::int32_t, kGrid> lengths_{};
    std::size_t lengthCount_ = 0;
    std::array<std::array<double, kGrid>, 4> costs_{};
    std::vector<std::array<double, 4>> lasts_;
    double longGapCost_ = 0;
    std::int32_t longGapFrom_ = 2; // the shortest gap between characters that goes on alike
    std::int32_t longest_ = 1;     // the longest length of the grid

    // The levels every reading is weighed with, from the last decision on.
    double searchSignal_ = 0;
    // While a stretch is read as a word of this list, readings that leave it go on apart.
    const WordList* words_ = nullptr;
    // What the characters handed on leave for the next one.
    std::int32_t decidedContext_ = MorseCodeTree::kWordStart;

    // The search: every reading passes through the anchor.
    std::int64_t originFrame_ = 0;
    std::int64_t originTick_ = -1;
    std::int64_t gapStart_ = 0; // where the gap going on at the anchor began
    std::int64_t frame_ = 0;    // the last step taken
    std::vector<Segment> path_;
    double decidedScore_ = 0; // of the readings decided since the last replay
    double bestScore_ = 0;    // of the best reading since the last decision

    // What is decided.
    bool down_ = false;
    bool quiet_ = true;
    bool soundingNow_ = false;
    std::int64_t lastEdge_ = 0;

    double tickNoise_ = 0; // noise power of one tick's mean
    int noiseTicks_ = 0;   // ticks the noise floor was learnt from, up to the warm-up
    bool noiseGiven_ = false;
    double signal_ = 0;
};

} // namespace dittaro
