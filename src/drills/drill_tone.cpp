// SPDX-License-Identifier: GPL-3.0-or-later
#include "drills/drill_tone.h"

namespace dittaro {

// Hardness and overtones are given to the generator once, here, and the volume when it is
// constructed. Only the pitch is passed again with each list played.
DrillTone::DrillTone(AudioOutput& audio, const DrillToneSettings& settings,
                     std::function<void()> onEnded)
    : pitch_(settings.pitch), tone_(audio, settings.volume, std::move(onEnded)) {
    tone_.prepare(settings.hardnessMs, settings.overtones);
}

bool DrillTone::play(std::vector<int> samples) {
    return tone_.play(std::move(samples), pitch_);
}

void DrillTone::setBandConditions(const BandConditions& conditions, std::uint64_t seed) {
    tone_.setBandConditions(conditions, seed);
}

} // namespace dittaro
