// SPDX-License-Identifier: GPL-3.0-or-later
#include "koch/koch_tone.h"

#include "engine/band_fist.h"
#include "engine/band_mixer.h"

#include <cstdlib>

namespace dittaro {

KochTone::KochTone(AudioOutput& audio, int volume, std::function<void()> onEnded)
    : audio_(audio), volume_(volume) {
    tone_.setEndHandler(std::move(onEnded));
}

void KochTone::prepare(int hardnessMs, bool overtones) {
    // Under a running playback, hardnessMs_ and overtones_ keep their old values as well, so the
    // band setup of the next character matches the tables actually loaded.
    if (playing()) {
        return; // the tables stay as they are under a running playback
    }
    tone_.prepare(hardnessMs, overtones, volume_);
    hardnessMs_ = hardnessMs;
    overtones_ = overtones;
}

void KochTone::setBandConditions(const BandConditions& conditions, std::uint64_t seed) {
    band_ = withinBandLimits(conditions);
    bandSeed_ = seed;
    // Restarting the count makes the per-character seeds run afresh from the new session seed.
    charactersPlayed_ = 0;
}

namespace {

// Adds up the absolute run lengths and records the position after each tone run; trailing silence
// is not counted. For example {80, -80, 240, -240} gives 320.
long long lastToneEndOf(const std::vector<int>& samples) {
    long long position = 0;
    long long end = 0;
    for (int count : samples) {
        position += std::abs(count);
        if (count > 0) {
            end = position;
        }
    }
    return end;
}

} // namespace

bool KochTone::play(std::vector<int> samples, int toneHz) {
    if (playing()) {
        return false;
    }
    pitch_.store(toneHz, std::memory_order_relaxed);
    if (!band_.active()) {
        lastToneEnd_ = lastToneEndOf(samples);
        return tone_.play(audio_, std::move(samples));
    }
    // Each character gets its own seed, derived from the session seed and its running count.
    const std::uint64_t seed = bandSeed_ + 0x9E3779B97F4A7C15ull * ++charactersPlayed_;
    // The shortest tone is taken from the samples before the fist reshapes them.
    const long long dot = shortestTone(samples);
    const Fist fist{band_.jitter, band_.dashWeight};
    if (fist.active()) {
        samples = keyedByFist(samples, fist, seed);
    }
    // Measured after the fist, so lastToneEnd() reports the tone end as it is actually heard.
    lastToneEnd_ = lastToneEndOf(samples);
    long long total = 0;
    for (int count : samples) {
        total += std::abs(count);
    }
    const BandSetup setup{kStreamRate, toneHz, hardnessMs_, overtones_, dot, total};
    return tone_.play(audio_, std::move(samples), bandMixerFor(band_, seed, setup));
}

} // namespace dittaro
