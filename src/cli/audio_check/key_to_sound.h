// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The way from a key to the ear, measured on the real sidetone path: a straight key pressed
// through the keying session, the sidetone keyed on the output's clock, and the time the
// output gives for its first tone sample reaching the converter.

#include "engine/audio_output.h"

#include <chrono>
#include <functional>
#include <vector>

namespace dittaro::cli {

struct KeyingPlan {
    int keyings = 50;
    // 0: the keyings follow each other a few hundred ms apart. Otherwise they come in groups
    // of kKeyingsPerGroup, as a learner keys a letter, and each group follows a rest this long.
    int restMs = 0;

    static constexpr int kKeyingsPerGroup = 5;

    // About how long the keyings take.
    std::chrono::milliseconds duration() const;
};

struct KeyToSound {
    std::vector<double> delaysMs;    // one per keying the output sounded, in order
    std::vector<double> afterRestMs; // the first keying after each rest that sounded
    int silentKeyings = 0;           // keyings the output never sounded within 2 s
};

// Told after each keying how many are done.
using KeyingProgress = std::function<void(int done)>;

// The keyings of `plan` on `audio`, which runs at the latency the keying tab asks for.
KeyToSound measureKeyToSound(AudioOutput& audio, const KeyingPlan& plan,
                             const KeyingProgress& progress = {});

struct Spread {
    double median = 0;
    double p99 = 0;
    double max = 0;
};
Spread spreadOf(std::vector<double> values);

} // namespace dittaro::cli
