// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the Koch trainer needs of its tone: one character sequence at a time at its own
// pitch. The trainer runs on the user-interface thread; an implementation reports the end
// of each playback from wherever it learns of it, and the trainer's owner posts that on.

#include <vector>

namespace dittaro {

class KochSound {
public:
    virtual ~KochSound() = default;

    // Tone table and ramp for the next sequences.
    virtual void prepare(int hardnessMs, bool overtones) = 0;
    // Plays a sample list (tone positive, silence negative) at toneHz. Dropped (false) while
    // a playback still runs, and when nothing can be played.
    virtual bool play(std::vector<int> samples, int toneHz) = 0;
    virtual bool playing() const = 0;
    // Ends a running playback without reporting its end.
    virtual void stop() = 0;
};

} // namespace dittaro
