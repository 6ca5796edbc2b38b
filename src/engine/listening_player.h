// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The listening player of the "Abspielen" tab: plays the loaded element arrays through the
// playback generator, shows each word a short delay after it was heard, pauses and stops in
// the silences and steps over words while paused. Its effects on the window travel as
// PlayerEvents through the window's post function.
//
// Threads: the public functions are called on the user-interface thread; the stream
// callback runs on the audio thread and the display delay and the start of a new stream on
// the timer thread. All of them share the state below under one lock. The lock is never
// held while cancelling a timer or stopping a stream (both wait for a callback that takes
// it), nor while creating or playing a stream (the output runs the callbacks under a lock of
// its own). Streams are begun on the user-interface thread or on the timer thread, never
// on both at once.

#include "engine/audio_output.h"
#include "engine/band_conditions.h"
#include "engine/band_mixer.h"
#include "engine/playback_sequence.h"
#include "engine/playback_tone.h"
#include "engine/player_events.h"
#include "engine/sound_settings.h"
#include "engine/word_display.h"
#include "platform/timers/timer_service.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dittaro {

class TMorse2;

// The delays of "Verzögerung (Wörter/Gruppen anzeigen)", stored as 1, 2, 3.
int displayDelayMs(int storedChoice);

class ListeningPlayer {
public:
    ListeningPlayer(AudioOutput& audio, TimerService& timers, const SoundSettings& sound,
                    PlayerEvents& events, PostToGui post);
    // Stops the stream and the timers; a word still waiting for its delay is dropped.
    ~ListeningPlayer();
    ListeningPlayer(const ListeningPlayer&) = delete;
    ListeningPlayer& operator=(const ListeningPlayer&) = delete;

    // Loading. A playback still running ends where it is.
    // Generated material; false (and nothing changes) for 2 entries or fewer.
    bool loadGenerated(const TMorse2& generator);
    void loadTimingText(std::string_view timingText);
    void load(PlaybackSequence sequence);

    // Band conditions for the following starts, with the practice's seed: every start of the
    // same practice sounds the same. The default (ideal) plays the clean tone, and an exam
    // text always does. The band of the next start is built here, ahead of it, so that the
    // start takes no longer than a clean one; it is built again at the start only if the
    // practice, the conditions or the tone have changed since.
    void setBandConditions(const BandConditions& conditions, std::uint64_t seed);

    void setWords(std::vector<std::string> words);
    void setWordDisplayBlocked(bool blocked);
    void setDisplayDelay(int ms);

    // The buttons.
    void start();
    void togglePause();
    void stop();
    void stepBack();
    void stepForward();

    ListeningButtons buttons() const;

private:
    struct Stepping;
    // What a start plays on the band: the element counts as the fist keys them, and the mixer
    // of noise, fading, stations and static.
    struct BandPlayback {
        std::optional<std::vector<int>> keyed;
        std::unique_ptr<BandMixer> mixer;
    };
    // What a band playback was built for.
    struct BandKey {
        BandConditions conditions;
        std::uint64_t seed = 0;
        std::uint64_t sequence = 0; // the load it was built on
        int pitch = 0;
        int hardnessMs = 0;
        bool overtones = false;

        bool operator==(const BandKey&) const = default;
    };

    static std::uint32_t streamCallback(StreamHandle, void* buffer, std::uint32_t length,
                                        void* user);
    std::uint32_t fill(void* buffer, std::uint32_t length);
    // Under the lock: what the next start plays on, nothing when it plays clean.
    std::optional<BandKey> bandKey() const;
    BandPlayback buildBand(const BandKey& key, const std::vector<int>& samples) const;
    // The band built ahead when it still fits, else one built now.
    BandPlayback takeBand();
    void prepareBandAhead();
    std::size_t fillOnTheBand(std::int16_t* out, std::size_t count, Stepping& stepping, int pitch,
                              int volume);
    std::size_t bandTail(std::int16_t* out, std::size_t count, int volume);
    void pollPreviousStream();
    void beginPlayback();
    void finish();
    void startDisplayDelay(int position);
    void displayDelayEnded(std::uint64_t generation);
    void moveBack();
    void postButtons();
    template <typename Function> void post(Function function);

    AudioOutput& audio_;
    TimerService& timers_;
    const SoundSettings& sound_;
    PlayerEvents& events_;
    PostToGui post_;

    mutable std::mutex mutex_;
    PlaybackSequence sequence_;
    bool restartable_ = false;
    PlaybackTone tone_;
    int hardnessMs_ = 5;
    bool overtones_ = false;
    WordDisplay words_;
    bool blocked_ = false;
    int delayMs_ = 600;
    ListeningButtons buttons_;

    bool playing_ = false;        // from start to the end
    bool pending_ = false;        // started, waiting for the previous stream to finish
    bool previousEnding_ = false; // the stream playing now belongs to a finished start
    bool starting_ = false;       // a stream is being created and played, outside the lock
    bool closing_ = false;
    StreamHandle stream_ = 0;
    TimerId poll_ = 0;

    bool pauseRequest_ = false;
    bool stopRequest_ = false;
    bool held_ = false;
    bool jump_ = false;
    int jumpPosition_ = 0;
    bool wordHeard_ = false;

    TimerId displayTimer_ = 0;
    std::uint64_t displayGeneration_ = 0;
    int displayStartedAt_ = 0;

    BandConditions band_;
    std::uint64_t bandSeed_ = 0;
    // Built by start() on the user-interface thread; beginPlayback swaps it with the stream's
    // own, so nothing is built or freed on the way to the sound.
    BandPlayback preparedBand_;
    BandPlayback activeBand_;
    // Built for the next start; user-interface thread only, like preparedBand_.
    BandPlayback aheadBand_;
    std::optional<BandKey> aheadKey_;
    std::uint64_t sequenceLoads_ = 0;
    std::vector<std::int16_t> bandScratch_;
    std::size_t bandTailLeft_ = 0; // samples of the band fading out after the last element
};

} // namespace dittaro
