// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audio/stream_mixer.h"

#include <algorithm>
#include <cstring>

namespace dittaro::audio {
namespace {

// 125,000 ns per sample at 8000 Hz, used to advance the time stamp within a block.
constexpr long long kNsPerSample = 1'000'000'000LL / 8000;

} // namespace

DITTARO_HSTREAM StreamMixer::create(DITTARO_STREAMPROC proc, void* user) {
    if (proc == nullptr) {
        return 0;
    }
    std::lock_guard lock(mutex_);
    // 0 is reserved for failure. Skipping handles still in use keeps every handle unique after
    // nextHandle_ wraps around.
    while (nextHandle_ == 0 || streams_.count(nextHandle_) > 0) {
        ++nextHandle_;
    }
    const DITTARO_HSTREAM handle = nextHandle_++;
    // New streams start Stopped, so they render nothing until play().
    streams_[handle] = Stream{proc, user, State::Stopped};
    return handle;
}

bool StreamMixer::play(DITTARO_HSTREAM handle, bool /*restart*/) {
    // Samples are pulled only as the device needs them, so a restart has no buffer to drop.
    std::lock_guard lock(mutex_);
    const auto it = streams_.find(handle);
    // An ended stream cannot be restarted; render erases it.
    if (it == streams_.end() || it->second.state == State::Ended) {
        return false;
    }
    it->second.state = State::Playing;
    if (playListener_) {
        // Called while mutex_ is held, so the listener must not call any of this mixer's locking
        // methods.
        playListener_();
    }
    return true;
}

bool StreamMixer::stop(DITTARO_HSTREAM handle) {
    std::lock_guard lock(mutex_);
    const auto it = streams_.find(handle);
    if (it == streams_.end() || it->second.state == State::Ended) {
        return false;
    }
    it->second.state = State::Stopped;
    return true;
}

bool StreamMixer::pause(DITTARO_HSTREAM handle) {
    std::lock_guard lock(mutex_);
    const auto it = streams_.find(handle);
    // Only a playing stream can be paused.
    if (it == streams_.end() || it->second.state != State::Playing) {
        return false;
    }
    it->second.state = State::Paused;
    return true;
}

std::uint32_t StreamMixer::activity(DITTARO_HSTREAM handle) {
    std::lock_guard lock(mutex_);
    const auto it = streams_.find(handle);
    if (it == streams_.end()) {
        return DITTARO_ACTIVE_STOPPED;
    }
    switch (it->second.state) {
    case State::Playing:
        return DITTARO_ACTIVE_PLAYING;
    case State::Paused:
        return DITTARO_ACTIVE_PAUSED;
    // Stopped and Ended both report stopped, as does an unknown handle.
    default:
        return DITTARO_ACTIVE_STOPPED;
    }
}

bool StreamMixer::anyPlaying() {
    std::lock_guard lock(mutex_);
    return std::any_of(streams_.begin(), streams_.end(),
                       [](const auto& entry) { return entry.second.state == State::Playing; });
}

void StreamMixer::setPlayListener(std::function<void()> listener) {
    std::lock_guard lock(mutex_);
    playListener_ = std::move(listener);
}

void StreamMixer::clear() {
    std::lock_guard lock(mutex_);
    streams_.clear();
}

OutputTime StreamMixer::outputTime() const {
    // current_ is meaningful only inside a proc that render calls on this thread; every other
    // caller gets the default time.
    return mixingOnThisThread() ? current_ : OutputTime{};
}

void StreamMixer::render(std::int16_t* out, std::size_t count, OutputTime time) {
    // The lock is held for the whole mix, so every stream proc runs under it.
    std::lock_guard lock(mutex_);
    mixingThread_ = std::this_thread::get_id();
    sum_.assign(count, 0);
    block_.resize(count);
    for (auto& [handle, stream] : streams_) {
        if (stream.state == State::Playing) {
            pull(handle, stream, count, time);
        }
    }
    // Ended streams are erased after the loop, which keeps the loop's iterators valid.
    std::erase_if(streams_, [](const auto& entry) { return entry.second.state == State::Ended; });
    for (std::size_t i = 0; i < count; ++i) {
        // The sum is kept as int and clamped. For example, two streams at 20000 sum to 40000,
        // which is written as 32767.
        out[i] = static_cast<std::int16_t>(std::clamp(sum_[i], -32768, 32767));
    }
    mixingThread_ = std::thread::id();
}

void StreamMixer::pull(DITTARO_HSTREAM handle, Stream& stream, std::size_t count, OutputTime time) {
    std::size_t filled = 0;
    while (filled < count && stream.state == State::Playing) {
        // The request is in bytes, two per 16-bit sample.
        const auto wanted = static_cast<std::uint32_t>((count - filled) * 2);
        current_ = time;
        if (time.kind != DITTARO_TIME_NONE) {
            // Example: with 40 samples already filled, the stamp moves 5,000,000 ns later.
            current_.ns += static_cast<long long>(filled) * kNsPerSample;
        }
        const std::uint32_t result =
            stream.proc(handle, block_.data() + filled, wanted, stream.user);
        // The END flag is masked off and the byte count is capped at `wanted`, then halved to
        // samples; an odd trailing byte is dropped.
        const std::size_t got = std::min(result & ~DITTARO_STREAMPROC_END, wanted) / 2;
        for (std::size_t i = filled; i < filled + got; ++i) {
            sum_[i] += block_[i];
        }
        filled += got;
        current_ = {};
        if ((result & DITTARO_STREAMPROC_END) != 0) {
            // The samples got before the end still count. The stream is erased at the end of this
            // render.
            stream.state = State::Ended;
        } else if (got == 0) {
            break; // nothing to give now: silence for the rest of the block
        }
    }
}

} // namespace dittaro::audio
