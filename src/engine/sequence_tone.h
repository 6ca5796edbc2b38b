// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A tone that plays sample lists in a stream, with the volume built into its tone table:
// keyboard Morse (at the main window's pitch, the phase running on from list to list) and
// the Koch trainer (at its own changing pitch, the phase starting at 0 for every character).
// A list handed over while another plays follows it in the same stream, sample for sample.

#include "engine/audio_output.h"
#include "engine/band_mixer.h"
#include "engine/element_generator.h"

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace dittaro {

class SequenceTone {
public:
    enum class Phase { Continue, ResetAtPlay };

    SequenceTone(const std::atomic<int>& pitch, Phase phase);
    ~SequenceTone();
    SequenceTone(const SequenceTone&) = delete;
    SequenceTone& operator=(const SequenceTone&) = delete;

    // Before each list, while nothing plays: rebuilds the ramp when the hardness changed and
    // the tone table when the overtones or the volume (0..20) changed, each against its last
    // build.
    void prepare(int hardnessMs, bool overtones, int volume);

    // Starts `samples` in a new stream, on the band when a mixer is given (its band fades out
    // over the list's end). Refused (false) while the previous list still plays, and when no
    // stream can be created.
    bool play(AudioOutput& audio, std::vector<int> samples,
              std::unique_ptr<BandMixer> band = nullptr);
    // Hands `samples` over to follow the lists handed over before, without a break. False
    // when they have all played out: then play() starts them. Not for a stream on the band,
    // whose fade-out is set for the first list.
    bool follow(std::vector<int> samples);
    // The lists handed over that have not begun to sound are not played; the one that
    // sounds plays out.
    void dropFollowing();
    // Ends a list that still plays, at once; its end is not reported.
    void stop();
    // True once the last list has played out (or none was started).
    bool ended() const { return generator_.ended(); }
    // When the first sample of the list play() started is heard, in ns of the steady clock,
    // as the output tells with its buffers (the time of a buffer's filling where it cannot
    // tell), the earliest of them; 0 until the stream's first buffer is filled. A time
    // measured against this is measured against the sound as heard, not against the window's
    // clock.
    long long heardStartNs() const { return heardStartNs_.load(std::memory_order_acquire); }
    // Called on the audio thread when the stream reports its end.
    void setEndHandler(std::function<void()> handler) { onEnd_ = std::move(handler); }

    const std::vector<float>& toneTable() const { return tone_; }
    const std::vector<double>& rampTable() const { return ramp_; }

private:
    // A list in the stream's chain. The audio thread moves on along `next`, and marks each
    // list it leaves or ends on with `endMark_`, so that nothing is linked after it later.
    struct Chunk {
        std::vector<int> samples;
        std::atomic<Chunk*> next{nullptr};
    };
    struct Continuation;

    static std::uint32_t callback(StreamHandle, void* buffer, std::uint32_t length, void* user);
    std::uint32_t fillOnTheBand(void* buffer, std::uint32_t length);
    // Frees the lists the audio thread has left.
    void forgetPlayed();

    const std::atomic<int>& pitch_;
    Phase phase_;
    std::vector<float> tone_;
    std::vector<double> ramp_;
    int builtHardnessMs_ = -1;
    bool builtOvertones_ = false;
    int builtVolume_ = -1;

    // User-interface thread: the lists of the stream that may still be in use, oldest first.
    std::deque<std::unique_ptr<Chunk>> chunks_;
    Chunk endMark_;
    // Audio thread while the stream plays: the list it is on, published for forgetPlayed().
    Chunk* current_ = nullptr;
    std::atomic<const Chunk*> sounding_{nullptr};
    ElementGenerator<float, double> generator_;
    std::unique_ptr<BandMixer> band_;
    std::vector<std::int16_t> bandScratch_;
    std::function<void()> onEnd_;
    AudioOutput* audio_ = nullptr;
    StreamHandle stream_ = 0;
    // Audio thread while the stream plays: the samples filled since play().
    long long filled_ = 0;
    std::atomic<long long> heardStartNs_{0};
};

} // namespace dittaro
