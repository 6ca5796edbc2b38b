// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The way from a key to the ear, measured on the real sidetone path: a straight key pressed
// through the keying session, the sidetone keyed on the output's clock, and the time the
// output gives for its first tone sample reaching the converter.

#include "engine/audio_output.h"

#include <vector>

namespace dittaro::cli {

struct KeyToSound {
    std::vector<double> delaysMs; // one per keying the output sounded, in order
    int silentKeyings = 0;        // keyings the output never sounded within 2 s
};

// `keyings` key presses a few hundred ms apart on `audio`, which runs at the latency the
// keying tab asks for.
KeyToSound measureKeyToSound(AudioOutput& audio, int keyings);

struct Spread {
    double median = 0;
    double p99 = 0;
    double max = 0;
};
Spread spreadOf(std::vector<double> values);

} // namespace dittaro::cli
