// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Heard marks and pauses turned into characters and word gaps at the tracked (or a held)
// speed: a mark longer than two dots is a dash, a pause longer than two dots ends a
// character and one longer than five a word, as in the program's other decoders. Until
// the speed has settled, the lengths wait, so that the first characters are read at the
// speed found for them rather than at a guess.

#include "keying/character_code.h"
#include "keying/morse_speed_tracker.h"

#include <array>
#include <optional>

namespace dittaro {

class MorseCharacterSink {
public:
    virtual ~MorseCharacterSink() = default;
    virtual void character(const ElementCode& code) = 0;
    virtual void wordGap() = 0;
};

class MorseTimingClassifier {
public:
    explicit MorseTimingClassifier(MorseCharacterSink& sink) : sink_(sink) {}

    // A held dot length instead of a tracked one.
    void holdDotMs(std::optional<double> ms);

    void markEnded(double ms);
    void pauseEnded(double ms);
    // The key has been up this long, in a pause that goes on.
    void pauseGoesOn(double ms);
    // Lengths only to learn the speed from, not to decode.
    void learnMark(double ms) { tracker_.addMark(ms); }
    void learnPause(double ms) { tracker_.addPause(ms); }
    // Everything waiting is decided and handed on.
    void flush();
    // A new signal: what waits goes out, and its speed is learnt afresh.
    void restart();

    double dotMs() const { return held_ ? *held_ : tracker_.dotMs(); }
    // The speed is held, or it has settled.
    bool settled() const { return held_.has_value() || tracker_.settled(); }

private:
    static constexpr std::size_t kWaitingLengths = 96;
    static constexpr double kLongSilenceMs = 2000;

    struct Length {
        double ms;
        bool mark;
    };

    void classifyMark(double ms);
    void release();

    MorseCharacterSink& sink_;
    MorseSpeedTracker tracker_;
    std::optional<double> held_;
    std::array<Length, kWaitingLengths> waiting_{};
    std::size_t waitingCount_ = 0;
    ElementCode code_;
    // How far the current pause has been taken: 1 the character ended, 2 the word too.
    int pauseStage_ = 0;
    bool anyCharacter_ = false;
};

} // namespace dittaro
