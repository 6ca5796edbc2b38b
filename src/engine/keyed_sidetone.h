// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The sidetone of the keying tab, keyed on the sample clock. Its stream plays while the tab
// shows (silence between elements), and each start and stop carries the time it belongs to:
// the sample callback turns that time into a sample position, one constant latency later, so
// every element sounds exactly its length however the device's buffers fall. The sample clock
// is the device's own where it tells when a buffer is heard, else the time of its callbacks.
// The latency follows the period the device runs at: one period and the device's own delay,
// and a margin for the event's way. After a second without keying the stream rests (paused by
// its own callback, so an idle device need not run for it), and the next start wakes it.
// Raised-cosine ramps of the keying hardness keep it free of clicks and keep the
// half-amplitude length equal to the element's.

#include "engine/audio_output.h"
#include "engine/sound_settings.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

namespace dittaro {

class KeyedSidetone {
public:
    // `clockNs`: the clock the key events' times are on (the timer service's).
    KeyedSidetone(AudioOutput& audio, const SoundSettings& settings,
                  std::function<long long()> clockNs);
    ~KeyedSidetone();
    KeyedSidetone(const KeyedSidetone&) = delete;
    KeyedSidetone& operator=(const KeyedSidetone&) = delete;

    // On the user-interface thread, while the stream is stopped: the tables for the current
    // hardness and overtones. False when no stream can be created.
    bool prepare();
    // The stream runs from now on, silent until keyed.
    void activate();
    // The stream stops; a sounding tone ends with it.
    void deactivate();
    bool active() const { return active_; }
    // Paused by its callback after a while without keying; woken by the next event.
    bool resting() const { return rest_.load() == Rest::Resting; }

    // The tone starts or stops at this time of the clock. One caller at a time (the keying
    // lock), from any thread; neither allocates nor waits.
    void toneOn(long long atNs) { push(atNs, true); }
    void toneOff(long long atNs) { push(atNs, false); }

    // The latency from an event's time to its sample (to the sample being heard, where the
    // device tells when that is), in ns, as the callback last set it.
    long long latencyNs() const { return latencyNs_.load(std::memory_order_relaxed); }

private:
    struct Event {
        long long atNs;
        bool on;
    };
    static constexpr std::uint32_t kQueueSize = 256;

    static std::uint32_t callback(StreamHandle, void* buffer, std::uint32_t length, void* user);
    void push(long long atNs, bool on);
    void render(std::int16_t* out, std::uint32_t count);
    // `heardNs`: when the first sample of this buffer is heard, or the time of the callback;
    // `deviceClock`: whether the device's clock told it.
    void anchor(long long nowNs, long long heardNs, bool deviceClock, std::uint32_t count);
    void adjustLatency(long long neededNs);
    // The first callback after a rest, on the device's clock.
    void keepWakingElement(long long heardNs);
    // Nothing sounds and no event waits.
    bool silent() const;
    // In the callback, after a long silence: pauses the stream unless an event came.
    void restIfIdle();
    long long sampleOf(long long atNs) const;

    AudioOutput& audio_;
    const SoundSettings& settings_;
    std::function<long long()> clockNs_;
    std::vector<double> table_;
    std::vector<double> ramp_;
    StreamHandle stream_ = 0;
    bool active_ = false;

    // Single producer (under the keying lock), single consumer (the sample callback).
    std::array<Event, kQueueSize> queue_{};
    std::atomic<std::uint32_t> head_{0};
    std::atomic<std::uint32_t> tail_{0};

    // The callback's own state; reset between stop and play.
    long long position_ = 0; // samples rendered
    long long anchorNs_ = 0; // the clock time of sample anchorSample_
    long long anchorSample_ = 0;
    bool anchored_ = false;
    // The longest buffer a callback asked for and the longest way from a callback to its
    // buffer being heard: in the window being collected and in the one before it.
    long long windowStart_ = 0;
    long long windowNeedNs_ = 0;
    long long lastWindowNeedNs_ = 0;
    bool woken_ = false; // the first callback after a rest
    // Where the last start or stop took effect, and the latency then.
    long long lastEventSample_ = 0;
    long long gapLatencyNs_ = 0;
    // No rest before this sample: the latency is learnt from a second of callbacks first.
    long long restFromSample_ = 0;
    bool latencySettled_ = false; // the latency is what the device's callbacks need
    bool on_ = false;             // keyed (the tone or its ramp sounds)
    int rampStep_ = 0;            // position in the ramp: 0 silent .. ramp size - 1 full
    int phase_ = 0;
    bool pending_ = false; // an event is waiting for its sample
    Event next_{};
    std::atomic<long long> latencyNs_{2'000'000};
    // The rest between the callback, which pauses the stream, and the event that wakes it.
    enum class Rest { Awake, Pausing, WakeRequested, Resting };
    std::atomic<Rest> rest_{Rest::Awake};
};

} // namespace dittaro
