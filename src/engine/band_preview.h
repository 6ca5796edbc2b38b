// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// "Probehören" of the band conditions: ten seconds of "cq de dittaro" at the window's speed
// and pitch under the conditions chosen in the dialog, before any practice plays with them.

#include "engine/audio_output.h"
#include "engine/band_conditions.h"
#include "engine/sequence_tone.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace dittaro {

inline constexpr int kBandPreviewSeconds = 10;

// The sample counts (8000 per second, tone positive, silence negative) of the preview at this
// speed in characters per minute: the text again and again in whole characters, closed by a
// silence to exactly ten seconds, so that the band is heard to the end.
std::vector<int> bandPreviewSamples(int speedBpm);

struct PreviewSound {
    int speedBpm = 60;
    int pitchHz = 800;
    int hardnessMs = 5;
    bool overtones = false;
    int volume = 4; // 0..20
};

class BandPreview {
public:
    explicit BandPreview(AudioOutput& audio) : audio_(audio) {}

    // Starts the preview, ending one that still plays. False when no stream could be played.
    bool play(const BandConditions& conditions, std::uint64_t seed, const PreviewSound& sound);
    void stop() { tone_.stop(); }
    bool playing() const { return !tone_.ended(); }

private:
    AudioOutput& audio_;
    std::atomic<int> pitch_{800};
    SequenceTone tone_{pitch_, SequenceTone::Phase::ResetAtPlay};
};

} // namespace dittaro
