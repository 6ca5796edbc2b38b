// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The speed of heard Morse: the dot length that best explains the last marks and pauses
// as dots and dashes (one and three dots) and as gaps between elements, characters and
// words (one, three and seven dots). Recent lengths weigh most and far-off lengths count
// only so much, so that the estimate follows a change of speed within a few characters and
// a broken element does not throw it. The gaps between characters have a unit of their own,
// longer than a dot with Farnsworth spacing: the unit that best explains them as three units
// (between characters) or seven (between words).

#include <algorithm>
#include <array>
#include <cstddef>

namespace dittaro {

class MorseSpeedTracker {
public:
    static constexpr double kSlowestDotMs = 240; // 5 words per minute
    static constexpr double kFastestDotMs = 20;  // 60 words per minute

    MorseSpeedTracker();

    void addMark(double ms) { add(ms, true); }
    void addPause(double ms) { add(ms, false); }
    // A gap between two characters (also passed as a pause).
    void addCharacterGap(double ms);
    void clear();

    // Enough marks and pauses heard for a speed of their own, lengths of one dot and of
    // more among them.
    bool settled() const;
    int marks() const { return marks_; }
    // How far the recent lengths lie from the classes at the speed found: the mean of their
    // squared log-distances; small for a steady fist, large for noise.
    double fitMiss() const { return fitMiss_; }
    int pauses() const { return pauses_; }
    double dotMs() const { return dotMs_; }
    // Before it settles the tracker assumes this dot length.
    void setDotMs(double ms) { dotMs_ = ms; }
    // The unit of the gaps between characters: a dot until such gaps are heard.
    double gapMs() const { return stretch_ * dotMs_; }
    // Enough gaps between characters heard for a unit of their own.
    bool gapSettled() const { return characterGaps_ >= kSettledGaps; }

private:
    static constexpr std::size_t kLengths = 32;
    static constexpr std::size_t kCandidates = 256;
    static constexpr std::size_t kGaps = 16;
    static constexpr std::size_t kGapCandidates = 64;
    static constexpr int kSettledGaps = 2;

    struct Length {
        double logMs = 0;
        bool mark = false;
    };

    // A length as every candidate weighs it: recent ones, and marks, weigh most.
    struct Weighed {
        double logMs = 0;
        double weight = 0;
        bool mark = false;
    };

    void add(double ms, bool mark);
    void fit();
    using Recent = std::array<Weighed, kLengths>; // newest first
    double cost(const Recent& recent, double logDot, double logPrevious) const;
    void fitGap();

    std::array<Length, kLengths> lengths_{};
    std::size_t count_ = 0;
    std::size_t next_ = 0;
    int marks_ = 0;
    int pauses_ = 0;
    std::array<double, kCandidates> candidates_{};
    std::array<double, kCandidates> costs_{};
    double dotMs_ = 60;
    bool shortAndLong_ = false;
    double fitMiss_ = 0;               // among the recent lengths at the speed fitted
    std::array<double, kGaps> gaps_{}; // logarithms, in dots
    std::size_t gapCount_ = 0;
    std::size_t nextGap_ = 0;
    int characterGaps_ = 0;
    double stretch_ = 1; // the gaps' unit over the dot
};

} // namespace dittaro
