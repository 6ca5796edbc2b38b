// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The streams of the audio library and their mix: every playing stream's callback is pulled
// for each block the device needs, and the sum is saturated to 16 bits.

#include "platform/audio/audio_api.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace dittaro::audio {

// When a block of output reaches the converter, as far as the device can tell.
struct OutputTime {
    long long ns = 0; // CLOCK_MONOTONIC
    std::uint32_t kind = DITTARO_TIME_NONE;
};

class StreamMixer {
public:
    DITTARO_HSTREAM create(DITTARO_STREAMPROC proc, void* user);
    bool play(DITTARO_HSTREAM handle, bool restart);
    bool stop(DITTARO_HSTREAM handle);
    bool pause(DITTARO_HSTREAM handle);
    std::uint32_t activity(DITTARO_HSTREAM handle);
    bool anyPlaying();
    void clear();

    // Called (under the mixer's lock) whenever a stream starts or resumes playing.
    void setPlayListener(std::function<void()> listener);

    // On the device thread: the next `count` samples of the mix, the first of which reaches
    // the converter at `time`.
    void render(std::int16_t* out, std::size_t count, OutputTime time = {});

    // Inside a stream callback: when the first sample of the buffer it fills reaches the
    // converter. Elsewhere DITTARO_TIME_NONE.
    OutputTime outputTime() const;

    // True on the device thread while it mixes (inside the callbacks).
    bool mixingOnThisThread() const { return mixingThread_.load() == std::this_thread::get_id(); }

private:
    enum class State { Stopped, Playing, Paused, Ended };
    struct Stream {
        DITTARO_STREAMPROC proc = nullptr;
        void* user = nullptr;
        State state = State::Stopped;
    };

    void pull(DITTARO_HSTREAM handle, Stream& stream, std::size_t count, OutputTime time);

    // Recursive: a callback may stop, pause or start streams.
    std::recursive_mutex mutex_;
    std::map<DITTARO_HSTREAM, Stream> streams_;
    std::function<void()> playListener_;
    DITTARO_HSTREAM nextHandle_ = 1;
    std::vector<std::int16_t> block_;
    std::vector<std::int32_t> sum_;
    // The time of the buffer being filled; read by the callbacks on the mixing thread only.
    OutputTime current_;
    // Not a thread_local: this library is loaded with dlopen, and dynamic TLS in it is
    // misread by LeakSanitizer's thread scan on some glibc builds (a bogus range, then a
    // crash at exit). An id compared against the caller's own needs no TLS at all.
    std::atomic<std::thread::id> mixingThread_{};
};

} // namespace dittaro::audio
