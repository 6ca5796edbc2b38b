// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The Koch trainer's own tone generator: 8000 samples per second at the trainer's pitch,
// the volume of the main window built into its tone table, the phase starting anew with
// every sequence.

#include "engine/audio_output.h"
#include "engine/band_conditions.h"
#include "engine/sequence_tone.h"
#include "koch/koch_sound.h"

#include <atomic>
#include <cstdint>
#include <functional>

namespace dittaro {

class KochTone : public KochSound {
public:
    // onEnded runs on the audio thread when a playback has played out.
    KochTone(AudioOutput& audio, int volume, std::function<void()> onEnded);

    void prepare(int hardnessMs, bool overtones) override;
    bool play(std::vector<int> samples, int toneHz) override;
    bool playing() const override { return !tone_.ended(); }
    void stop() override { tone_.stop(); }
    // When the first sample of the last sequence is heard (sequence_tone.h).
    long long heardStartNs() const { return tone_.heardStartNs(); }
    // The sample of the last sequence at which its last tone ends, as played: the sender's
    // fist of the band conditions moves it.
    long long lastToneEnd() const { return lastToneEnd_; }

    // Band conditions for the following characters (ideal: the clean tone), with the
    // session's seed; each character gets its own stretch of the band, and the passband
    // follows its pitch.
    void setBandConditions(const BandConditions& conditions, std::uint64_t seed);

private:
    AudioOutput& audio_;
    int volume_;
    int hardnessMs_ = 5;
    bool overtones_ = false;
    BandConditions band_;
    std::uint64_t bandSeed_ = 0;
    std::uint64_t charactersPlayed_ = 0;
    long long lastToneEnd_ = 0;
    std::atomic<int> pitch_{800};
    SequenceTone tone_{pitch_, SequenceTone::Phase::ResetAtPlay};
};

} // namespace dittaro
