// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The speed of heard Morse: the dot length that best explains the last marks and pauses
// as dots and dashes (one and three dots) and as gaps between elements, characters and
// words (one, three and seven dots). Recent lengths weigh most and far-off lengths count
// only so much, so that the estimate follows a change of speed within a few characters and
// a broken element does not throw it.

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
    void clear();

    // Enough marks and pauses heard for a speed of their own.
    bool settled() const;
    double dotMs() const { return dotMs_; }
    // Before it settles the tracker assumes this dot length.
    void setDotMs(double ms) { dotMs_ = ms; }

private:
    static constexpr std::size_t kLengths = 32;
    static constexpr std::size_t kCandidates = 256;

    struct Length {
        double logMs = 0;
        bool mark = false;
    };

    void add(double ms, bool mark);
    void fit();
    double cost(double logDot) const;

    std::array<Length, kLengths> lengths_{};
    std::size_t count_ = 0;
    std::size_t next_ = 0;
    int marks_ = 0;
    int pauses_ = 0;
    std::array<double, kCandidates> candidates_{};
    std::array<double, kCandidates> costs_{};
    double dotMs_ = 60;
};

} // namespace dittaro
