// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The replay of the "Gebeübung" tab: plays a recording or the current practice at 50 to
// 150 % speed through the playback generator and keys the transmitter line RTS in step, by
// a 1 ms timer that walks the same element array independently of the audio buffer. Pause
// holds the stream at once; stop ends the sound at the next silence and the line at once.
//
// Threads: the public functions run on the user-interface thread, the stream callback on the
// audio thread, the RTS tick on the timer thread; they share the state under one lock, which
// is never held while cancelling the timer or stopping, pausing or creating a stream. The
// end reaches the window through its post function, from the sound and from the line alike.

#include "engine/audio_output.h"
#include "engine/playback_sequence.h"
#include "engine/playback_tone.h"
#include "engine/player_events.h"
#include "engine/sound_settings.h"
#include "platform/timers/timer_service.h"

#include <cstdint>
#include <functional>
#include <mutex>

namespace dittaro {

struct ReplayHooks {
    // Sets the RTS line; called on the timer or user-interface thread, under the lock.
    std::function<void(bool high)> rts;
    // Posted: the playback ended (the sound or the line, each once per start; an end of a
    // replay that a new start has replaced is dropped), and its progress.
    std::function<void()> ended;
    std::function<void(int value, int maximum)> progress;
};

class ReplayPlayer {
public:
    ReplayPlayer(AudioOutput& audio, TimerService& timers, const SoundSettings& sound,
                 ReplayHooks hooks, PostToGui post);
    ~ReplayPlayer();
    ReplayPlayer(const ReplayPlayer&) = delete;
    ReplayPlayer& operator=(const ReplayPlayer&) = delete;

    // Plays `sequence` from its start; a replay still running ends first.
    void start(PlaybackSequence sequence);
    // True when it is paused afterwards.
    bool togglePause();
    void stop();

    bool playing() const;
    bool paused() const;

private:
    struct Stepping;

    static std::uint32_t streamCallback(StreamHandle, void* buffer, std::uint32_t length,
                                        void* user);
    std::uint32_t fill(void* buffer, std::uint32_t length);
    void rtsTick(std::uint64_t generation);
    void endSound();
    void endLine();
    void postEnded();
    // Stops the timer and the stream of the replay before; returns with the lock released.
    void halt();
    template <typename Function> void post(Function function);

    AudioOutput& audio_;
    TimerService& timers_;
    const SoundSettings& sound_;
    ReplayHooks hooks_;
    PostToGui post_;

    mutable std::mutex mutex_;
    PlaybackSequence sequence_;
    PlaybackTone tone_;
    StreamHandle stream_ = 0;
    TimerId rtsTimer_ = 0;
    std::uint64_t generation_ = 0;
    bool soundPlaying_ = false;
    bool linePlaying_ = false;
    bool pauseRequest_ = false;
    bool stopRequest_ = false;
    std::size_t rtsPosition_ = 0;
    int rtsRemaining_ = 0;
};

} // namespace dittaro
