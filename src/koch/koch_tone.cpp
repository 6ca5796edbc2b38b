// SPDX-License-Identifier: GPL-3.0-or-later
#include "koch/koch_tone.h"

namespace dittaro {

KochTone::KochTone(AudioOutput& audio, int volume, std::function<void()> onEnded)
    : audio_(audio), volume_(volume) {
    tone_.setEndHandler(std::move(onEnded));
}

void KochTone::prepare(int hardnessMs, bool overtones) {
    if (playing()) {
        return; // the tables stay as they are under a running playback
    }
    tone_.prepare(hardnessMs, overtones, volume_);
}

bool KochTone::play(std::vector<int> samples, int toneHz) {
    if (playing()) {
        return false;
    }
    pitch_.store(toneHz, std::memory_order_relaxed);
    return tone_.play(audio_, std::move(samples));
}

} // namespace dittaro
