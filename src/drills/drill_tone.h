// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The drills' tone: the Koch trainer's tone generator at the main window's pitch, volume,
// keying hardness and overtones, under the band conditions when the drill asks for them.

#include "drills/drill_sound.h"
#include "engine/band_conditions.h"
#include "koch/koch_tone.h"

#include <functional>

namespace dittaro {

struct DrillToneSettings {
    int pitch = 800; // Hz
    int volume = 4;  // 0..20
    int hardnessMs = 5;
    bool overtones = false;
};

class DrillTone : public DrillSound {
public:
    // onEnded runs on the audio thread when a playback has played out.
    DrillTone(AudioOutput& audio, const DrillToneSettings& settings, std::function<void()> onEnded);

    bool play(std::vector<int> samples) override;
    bool playing() const override { return tone_.playing(); }
    void stop() override { tone_.stop(); }
    long long heardStartNs() const override { return tone_.heardStartNs(); }
    long long lastToneEnd() const override { return tone_.lastToneEnd(); }

    // The band for the following lists (ideal: the clean tone), with the session's seed.
    void setBandConditions(const BandConditions& conditions, std::uint64_t seed);

private:
    int pitch_;
    KochTone tone_;
};

} // namespace dittaro
