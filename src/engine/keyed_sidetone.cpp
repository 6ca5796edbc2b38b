// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/keyed_sidetone.h"

#include "common/numeric.h"
#include "engine/tone_tables.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace dittaro {
namespace {

constexpr long long kNsPerSample = 1'000'000'000LL / kStreamRate;
// One buffer of the device, the way from its callback to the converter, and a margin for
// the event's own way: the event has arrived before its sample is rendered. Never below
// this, never above the cap.
constexpr long long kMinLatencyNs = 1'000'000;
constexpr long long kMaxLatencyNs = 150'000'000;
constexpr long long kLatencyMarginNs = 1'000'000;
// A callback this far off: the device's schedule has moved.
constexpr long long kBehindNs = 50'000'000;
// The latency shrinks at once after this long without keying: longer than the gaps within a
// character even at 40 BpM. Before that it shrinks only a little in each gap, by an eighth of
// the silence so far, so that a device whose period has just shrunk is followed within a few
// gaps while no gap loses more than an eighth. It grows at once where that stretches no tone.
constexpr long long kQuietSamples = kStreamRate / 4;
constexpr long long kShrinkShare = 8;
// The stream rests after this long without keying: longer than the gaps within a word even at
// 40 BpM.
constexpr long long kRestSamples = kStreamRate;
// What the latency needs is the largest of the callbacks of about the last second, so
// that it follows a device that changes its period.
constexpr long long kWindowSamples = kStreamRate / 2;

} // namespace

KeyedSidetone::KeyedSidetone(AudioOutput& audio, const SoundSettings& settings,
                             std::function<long long()> clockNs)
    : audio_(audio), settings_(settings), clockNs_(std::move(clockNs)) {}

KeyedSidetone::~KeyedSidetone() {
    if (stream_ != 0) {
        audio_.stop(stream_);
    }
}

bool KeyedSidetone::prepare() {
    const bool wasActive = active_;
    deactivate();
    table_ = buildToneTable<double>(settings_.overtones ? 1100 : 1000, 1000);
    const int length = std::max(1, rampLength(settings_.hardnessMs, kStreamRate));
    ramp_.resize(static_cast<std::size_t>(length) + 1);
    for (int i = 0; i <= length; ++i) {
        ramp_[static_cast<std::size_t>(i)] = (1 - std::cos(std::numbers::pi * i / length)) / 2;
    }
    if (stream_ == 0) {
        stream_ = audio_.createStream(&KeyedSidetone::callback, this);
    }
    if (wasActive) {
        activate();
    }
    return stream_ != 0;
}

void KeyedSidetone::activate() {
    if (stream_ == 0 || active_) {
        return;
    }
    // The callback is not running: its state is ours until play.
    position_ = 0;
    anchored_ = false;
    on_ = pending_ = false;
    rampStep_ = 0;
    lastEventSample_ = -kQuietSamples - 1;
    windowStart_ = 0;
    windowNeedNs_ = lastWindowNeedNs_ = 0;
    restFromSample_ = kRestSamples;
    woken_ = false;
    latencySettled_ = false;
    tail_.store(head_.load(std::memory_order_acquire), std::memory_order_release);
    rest_.store(Rest::Awake);
    active_ = true;
    audio_.play(stream_, true);
}

void KeyedSidetone::deactivate() {
    if (stream_ != 0 && active_) {
        audio_.stop(stream_);
    }
    // An event that comes now must not start the stream again.
    rest_.store(Rest::Awake);
    active_ = false;
}

void KeyedSidetone::push(long long atNs, bool on) {
    const std::uint32_t head = head_.load(std::memory_order_relaxed);
    if (head - tail_.load(std::memory_order_acquire) >= kQueueSize) {
        return; // full only when nothing renders: the tab is not shown
    }
    queue_[head % kQueueSize] = Event{atNs, on};
    // Sequentially consistent with the callback's rest: either it sees this event and stays
    // awake, or this sees it pausing or resting and wakes it.
    head_.store(head + 1);
    Rest rest = rest_.load();
    while (true) {
        if (rest == Rest::Awake || rest == Rest::WakeRequested) {
            return;
        }
        if (rest == Rest::Pausing && rest_.compare_exchange_weak(rest, Rest::WakeRequested)) {
            return; // the callback plays on itself
        }
        if (rest == Rest::Resting && rest_.compare_exchange_weak(rest, Rest::Awake)) {
            audio_.play(stream_, false);
            return;
        }
    }
}

void KeyedSidetone::anchor(long long nowNs, long long heardNs, bool deviceClock,
                           std::uint32_t count) {
    if (!anchored_) {
        anchorNs_ = heardNs;
        anchorSample_ = position_;
        anchored_ = true;
    } else if (woken_) {
        // What the callbacks before the rest needed says nothing of the device now (its
        // period may have changed meanwhile).
        windowNeedNs_ = lastWindowNeedNs_ = 0;
        windowStart_ = position_;
        if (!deviceClock) {
            // The device went on without this stream. Its schedule is taken up again from
            // this callback, counted as late by a whole latency: the callbacks that follow, a
            // little earlier or later as a device's come, then leave the clock alone, and the
            // element that woke the stream keeps its length. A device that tells when its
            // buffers are heard places the element by those times (see below).
            anchorNs_ = nowNs - latencyNs_.load(std::memory_order_relaxed);
            anchorSample_ = position_;
        }
    }
    const bool waking = woken_ && deviceClock;
    woken_ = false;
    const long long late = heardNs - (anchorNs_ + (position_ - anchorSample_) * kNsPerSample);
    if (late < 0) {
        // The sample clock is the device's schedule: the earliest a buffer has ever come for
        // its position.
        anchorNs_ += late;
    } else if (late > kBehindNs) {
        // The device stopped for a while (a stall, a restart, a drifting clock) and goes on
        // from where it was: its schedule starts anew, or every element would wait as long.
        // A callback that was merely this late is followed by early ones catching up, which
        // move the clock back.
        anchorNs_ = heardNs;
        anchorSample_ = position_;
    } else if (deviceClock && !on_) {
        // A device's own clock that runs behind ours (it drifts, or it dropped a period) is
        // followed in a gap, where it moves no tone's end. A callback that is merely late
        // says nothing: the events of the samples it renders arrived in time and are placed
        // by their own times.
        anchorNs_ += late;
    }
    // A callback renders its whole buffer before it is heard, so an event must be that far in
    // the future to land on its own sample.
    const long long need =
        static_cast<long long>(count) * kNsPerSample + std::max(0LL, heardNs - nowNs);
    if (position_ - windowStart_ >= kWindowSamples) {
        lastWindowNeedNs_ = windowNeedNs_;
        windowNeedNs_ = 0;
        windowStart_ = position_;
    }
    windowNeedNs_ = std::max(windowNeedNs_, need);
    adjustLatency(std::max(windowNeedNs_, lastWindowNeedNs_) + kLatencyMarginNs);
    if (waking) {
        keepWakingElement(heardNs);
    }
}

void KeyedSidetone::keepWakingElement(long long heardNs) {
    // A device may take longer to wake than the latency (its graph waited for another
    // client's cycle): the element that woke the stream would start late and end on time,
    // cut short. The latency grows to take it whole, and shrinks again in the gaps after it.
    const std::uint32_t tail = tail_.load(std::memory_order_relaxed);
    const Event* first = pending_ ? &next_
                         : tail != head_.load(std::memory_order_acquire)
                             ? &queue_[tail % kQueueSize]
                             : nullptr;
    if (first != nullptr && first->on) {
        adjustLatency(heardNs - first->atNs);
    }
}

void KeyedSidetone::adjustLatency(long long neededNs) {
    const long long wanted = std::clamp(neededNs, kMinLatencyNs, kMaxLatencyNs);
    const long long current = latencyNs_.load(std::memory_order_relaxed);
    latencySettled_ = wanted == current;
    // Growing delays the next element and everything after it alike: it lengthens the gap
    // before that element, never an element, so it may happen as soon as no tone sounds (also
    // with the waking element already waiting, when the device's period grew during a rest).
    if (wanted > current && !on_) {
        latencyNs_.store(wanted, std::memory_order_relaxed);
        latencySettled_ = true;
        return;
    }
    // Shrinking brings the next element forward: only in a silence, which it shortens.
    if (wanted >= current || !silent()) {
        return;
    }
    const long long quietSamples = position_ - lastEventSample_;
    const long long least = quietSamples > kQuietSamples
                                ? wanted
                                : gapLatencyNs_ - quietSamples * kNsPerSample / kShrinkShare;
    if (least < current) {
        latencyNs_.store(std::max(wanted, least), std::memory_order_relaxed);
        latencySettled_ = std::max(wanted, least) == wanted;
    }
}

bool KeyedSidetone::silent() const {
    return !on_ && rampStep_ == 0 && !pending_ && head_.load() == tail_.load();
}

void KeyedSidetone::restIfIdle() {
    // Not before the latency has followed the device's period: an element that wakes the
    // stream is keyed with the latency it rested with.
    if (position_ < restFromSample_ || !latencySettled_ || !silent() ||
        position_ - lastEventSample_ <= kRestSamples) {
        return;
    }
    rest_.store(Rest::Pausing);
    if (head_.load() != tail_.load()) {
        rest_.store(Rest::Awake); // an event came meanwhile
        return;
    }
    audio_.pause(stream_);
    Rest pausing = Rest::Pausing;
    if (rest_.compare_exchange_strong(pausing, Rest::Resting)) {
        woken_ = true;
        return;
    }
    // An event asked to wake while the stream was being paused.
    rest_.store(Rest::Awake);
    audio_.play(stream_, false);
}

long long KeyedSidetone::sampleOf(long long atNs) const {
    const long long offset = atNs + latencyNs_.load(std::memory_order_relaxed) - anchorNs_;
    // Rounded up: a time between two samples belongs to the later one.
    return anchorSample_ +
           (offset >= 0 ? (offset + kNsPerSample - 1) / kNsPerSample : -((-offset) / kNsPerSample));
}

void KeyedSidetone::render(std::int16_t* out, std::uint32_t count) {
    const int pitch =
        std::clamp(settings_.pitch.load(std::memory_order_relaxed), 0, kToneTablePeriod - 1);
    const int volume = settings_.volume.load(std::memory_order_relaxed);
    const int fullRamp = static_cast<int>(ramp_.size()) - 1;
    for (std::uint32_t i = 0; i < count; ++i) {
        const long long sample = position_ + i;
        while (true) {
            if (!pending_) {
                const std::uint32_t tail = tail_.load(std::memory_order_relaxed);
                if (tail == head_.load(std::memory_order_acquire)) {
                    break;
                }
                next_ = queue_[tail % kQueueSize];
                tail_.store(tail + 1, std::memory_order_release);
                pending_ = true;
            }
            if (sampleOf(next_.atNs) > sample) {
                break;
            }
            pending_ = false;
            lastEventSample_ = sample;
            gapLatencyNs_ = latencyNs_.load(std::memory_order_relaxed);
            if (next_.on && !on_ && rampStep_ == 0) {
                phase_ = 0;
            }
            on_ = next_.on;
        }
        if (on_ && rampStep_ < fullRamp) {
            ++rampStep_;
        } else if (!on_ && rampStep_ > 0) {
            --rampStep_;
        }
        if (rampStep_ == 0) {
            out[i] = 0;
            continue;
        }
        if (phase_ > kToneTablePeriod - 1) {
            phase_ %= kToneTablePeriod;
        }
        const double level = volume * table_[static_cast<std::size_t>(phase_)] *
                             ramp_[static_cast<std::size_t>(rampStep_)];
        out[i] = static_cast<std::int16_t>(std::clamp<long long>(nearest(level), -32768, 32767));
        phase_ += pitch;
    }
    position_ += count;
}

std::uint32_t KeyedSidetone::callback(StreamHandle, void* buffer, std::uint32_t length,
                                      void* user) {
    auto& self = *static_cast<KeyedSidetone*>(user);
    const std::uint32_t count = length / 2;
    const long long now = self.clockNs_();
    const BufferTime heard = self.audio_.bufferTime();
    const bool deviceClock = heard.source == BufferTime::Source::Device;
    self.anchor(now, deviceClock ? heard.ns : now, deviceClock, count);
    self.render(static_cast<std::int16_t*>(buffer), count);
    self.restIfIdle();
    return count * 2;
}

} // namespace dittaro
