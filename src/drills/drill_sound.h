// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What a drill needs of its tone: one sample list at a time at the drill's pitch, and when
// the list is heard. The drill runs on the user-interface thread; an implementation reports
// the end of each playback from wherever it learns of it, and the drill's owner posts it on.

#include <vector>

namespace dittaro {

class DrillSound {
public:
    virtual ~DrillSound() = default;

    // Plays a sample list (tone positive, silence negative). Refused (false) while a playback
    // still runs, and when nothing can be played.
    virtual bool play(std::vector<int> samples) = 0;
    virtual bool playing() const = 0;
    // Ends a running playback without reporting its end.
    virtual void stop() = 0;
    // When the first sample of the list last played is heard, in ns of the steady clock; 0
    // until the output has taken its first samples.
    virtual long long heardStartNs() const = 0;
    // The sample of the list last played at which its last tone ends, as played.
    virtual long long lastToneEnd() const = 0;
};

} // namespace dittaro
