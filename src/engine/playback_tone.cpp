// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/playback_tone.h"

namespace dittaro {

// Builds the default tables for 5 ms and no overtones, so the generator has tables before the
// first prepare().
PlaybackTone::PlaybackTone() {
    prepare(5, false);
}

void PlaybackTone::prepare(int hardnessMs, bool overtones) {
    // builtHardnessMs_ starts at -1, so the first call always builds, while a repeated call keeps
    // both the tables and the phase.
    if (hardnessMs == builtHardnessMs_ && overtones == builtOvertones_) {
        return;
    }
    tone_ = buildToneTable<double>(overtones ? 1100 : 1000, 1000);
    const int length = rampLength(hardnessMs, kStreamRate);
    ramp_ = buildRampTable<float>(length);
    generator_.setTables(tone_.data(), ramp_.data(), length);
    generator_.resetPhase();
    builtHardnessMs_ = hardnessMs;
    builtOvertones_ = overtones;
}

} // namespace dittaro
