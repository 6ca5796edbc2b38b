// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audio/pipewire_device.h"

#include "platform/audio/pipewire_capture.h"
#include "platform/audio/pipewire_names.h"
#include "platform/audio/pipewire_stream.h"

#include <algorithm>
#include <cstdlib>
#include <pipewire/pipewire.h>
#include <spa/utils/result.h>

namespace dittaro::audio {

struct PipeWireDevice::Parts {
    spa_hook listener{};
    spa_source* periodCheck = nullptr;
    spa_source* silenceCheck = nullptr;
    spa_source* wake = nullptr;
    // What the real-time thread works on.
    std::atomic<spa_io_position*> position{nullptr};
    std::atomic<pw_stream*> processStream{nullptr};
};

struct PipeWireDevice::Events {
    static void stateChanged(void* data, pw_stream_state, pw_stream_state state, const char*) {
        static_cast<PipeWireDevice*>(data)->stateChanged(state);
    }
    static void ioChanged(void* data, std::uint32_t id, void* area, std::uint32_t) {
        if (id == SPA_IO_Position) {
            static_cast<PipeWireDevice*>(data)->parts_->position.store(
                static_cast<spa_io_position*>(area), std::memory_order_release);
        }
    }
    static void process(void* data) { static_cast<PipeWireDevice*>(data)->process(); }
    static void periodCheck(void* data, std::uint64_t) {
        static_cast<PipeWireDevice*>(data)->checkPeriod();
    }
    static void silenceCheck(void* data, std::uint64_t) {
        static_cast<PipeWireDevice*>(data)->checkSilence();
    }
    static void wake(void* data, std::uint64_t) { static_cast<PipeWireDevice*>(data)->wake(); }
};

namespace {

constexpr int kMixRate = 8000;
// The most frames one request may ask for (the largest period a graph runs at).
constexpr std::size_t kMaxFrames = 16384;
// How long the server may take to link a new stream to its output and start it.
constexpr int kStartMs = 3000;
// How long after asking for the small period the graph should run at it.
constexpr long kSettleNs = 1'500'000'000;
// A period this many times the one asked for lets the sidetone lag noticeably.
constexpr int kLargeFactor = 4;
// This long without a sound on the keying tab (longer than a pause between words, or to
// think), the smallest period gives way to the waiting one.
constexpr long long kWaitAfterNs = 10'000'000'000;

const pw_stream_events kStreamEvents = [] {
    pw_stream_events events{};
    events.version = PW_VERSION_STREAM_EVENTS;
    events.state_changed = &PipeWireDevice::Events::stateChanged;
    events.io_changed = &PipeWireDevice::Events::ioChanged;
    events.process = &PipeWireDevice::Events::process;
    return events;
}();

long long framesToNs(long long frames, long long rate) {
    return rate > 0 ? frames * 1'000'000'000LL / rate : 0;
}

} // namespace

std::unique_ptr<PipeWireDevice> PipeWireDevice::open(StreamMixer& mixer, NoticeBoard& notices,
                                                     bool lowLatency, std::string& error) {
    auto connection = PipeWireConnection::open(error);
    if (!connection) {
        return nullptr;
    }
    std::unique_ptr<PipeWireDevice> device(new PipeWireDevice(mixer, notices, lowLatency));
    device->connection_ = std::move(connection);
    PipeWireConnection& c = *device->connection_;
    {
        PipeWireConnection::Lock lock(c);
        pw_loop* loop = pw_thread_loop_get_loop(c.loop());
        device->parts_->periodCheck = pw_loop_add_timer(loop, &Events::periodCheck, device.get());
        device->parts_->silenceCheck = pw_loop_add_timer(loop, &Events::silenceCheck, device.get());
        device->parts_->wake = pw_loop_add_event(loop, &Events::wake, device.get());
        timespec second{1, 0};
        pw_loop_update_timer(loop, device->parts_->silenceCheck, &second, &second, false);
        c.addClient(*device);
        const PipeWireDevice& d = *device;
        if (!c.waitUntil([&d] { return d.streaming_ || d.failed_ || d.stream_ == nullptr; },
                         kStartMs) ||
            !d.streaming_) {
            error = "the PipeWire sound server plays to no output";
            return nullptr;
        }
    }
    return device;
}

PipeWireDevice::PipeWireDevice(StreamMixer& mixer, NoticeBoard& notices, bool lowLatency)
    : mixer_(mixer), notices_(notices), standIn_(std::make_unique<StandInClock>(mixer)),
      parts_(std::make_unique<Parts>()), lowLatency_(lowLatency), waiting_(lowLatency),
      lastSoundNs_(StandInClock::nowNs()), block_(kMaxFrames) {}

PipeWireDevice::~PipeWireDevice() {
    if (connection_) {
        PipeWireConnection::Lock lock(*connection_);
        connection_->removeClient(*this);
        destroyStream();
        for (spa_source* source : {parts_->periodCheck, parts_->silenceCheck, parts_->wake}) {
            if (source != nullptr) {
                pw_loop_destroy_source(pw_thread_loop_get_loop(connection_->loop()), source);
            }
        }
    }
    standIn_.reset();
    connection_.reset();
}

bool PipeWireDevice::periodChosenByUser() const {
    const char* chosen = std::getenv("PIPEWIRE_LATENCY");
    return chosen != nullptr && *chosen != '\0';
}

int PipeWireDevice::askedPeriod() const {
    if (!lowLatency_) {
        return kLargePeriod;
    }
    return waiting_.load(std::memory_order_relaxed) ? std::max(kWaitingPeriod, ladder_.period())
                                                    : ladder_.period();
}

std::string PipeWireDevice::latencyText() const {
    if (lowLatency_ && periodChosenByUser()) {
        return std::getenv("PIPEWIRE_LATENCY");
    }
    return std::to_string(askedPeriod()) + "/48000";
}

void PipeWireDevice::connected(pw_core* core) {
    rate_ = connection_->graphRate();
    cycles_.restart();
    resampler_ = std::make_unique<Resampler>(kMixRate, rate_);
    pw_properties* props = pw_properties_new(
        PW_KEY_MEDIA_TYPE, "Audio", PW_KEY_MEDIA_CATEGORY, "Playback", PW_KEY_MEDIA_ROLE,
        "Production", PW_KEY_MEDIA_NAME, "Morse sound", PW_KEY_NODE_NAME, "dittaro", nullptr);
    setApplicationProperties(props);
    askedLatency_ = latencyText();
    pw_properties_set(props, PW_KEY_NODE_LATENCY, askedLatency_.c_str());
    stream_ = pw_stream_new(core, "Dittaro", props);
    if (stream_ == nullptr) {
        return;
    }
    failed_ = false;
    parts_->processStream.store(stream_, std::memory_order_release);
    pw_stream_add_listener(stream_, &parts_->listener, &kStreamEvents, this);
    if (!connectMonoStream(stream_, PW_DIRECTION_OUTPUT, rate_)) {
        destroyStream();
    }
}

void PipeWireDevice::disconnected() {
    destroyStream();
    if (everStreamed_ && !lostReported_) {
        lostReported_ = true;
        notices_.report(DITTARO_NOTICE_OUTPUT_LOST);
    }
}

void PipeWireDevice::destroyStream() {
    if (stream_ == nullptr) {
        return;
    }
    spa_hook_remove(&parts_->listener);
    // Returns once the real-time thread has let go of the stream.
    pw_stream_destroy(stream_);
    stream_ = nullptr;
    parts_->processStream.store(nullptr, std::memory_order_release);
    streaming_ = false;
    parts_->position.store(nullptr, std::memory_order_release);
    connection_->signal();
}

void PipeWireDevice::stateChanged(int state) {
    const bool streaming = state == PW_STREAM_STATE_STREAMING;
    if (streaming && !streaming_) {
        nodeId_ = pw_stream_get_node_id(stream_);
        everStreamed_ = true;
        if (lostReported_) {
            lostReported_ = false;
            notices_.report(DITTARO_NOTICE_OUTPUT_BACK);
        }
        if (lowLatency_) {
            timespec settle{kSettleNs / 1'000'000'000, kSettleNs % 1'000'000'000};
            pw_loop_update_timer(pw_thread_loop_get_loop(connection_->loop()), parts_->periodCheck,
                                 &settle, nullptr, false);
        }
    } else if (!streaming && streaming_ && !lostReported_) {
        // Unlinked from its output (the sink went away) or failed.
        lostReported_ = true;
        notices_.report(DITTARO_NOTICE_OUTPUT_LOST);
    }
    streaming_ = streaming;
    // A failed stream stays silent; the stand-in clock keeps the playbacks going.
    failed_ = failed_ || state == PW_STREAM_STATE_ERROR;
    connection_->signal();
}

void PipeWireDevice::setLowLatency(bool low) {
    PipeWireConnection::Lock lock(*connection_);
    if (low == lowLatency_) {
        return;
    }
    lowLatency_ = low;
    // Keying is likely from the first sound on.
    waiting_ = low;
    askForPeriod();
}

void PipeWireDevice::askForPeriod() {
    const std::string latency = latencyText();
    if (stream_ == nullptr || latency == askedLatency_) {
        return;
    }
    askedLatency_ = latency;
    const spa_dict_item items[] = {SPA_DICT_ITEM_INIT(PW_KEY_NODE_LATENCY, latency.c_str())};
    const spa_dict dict = SPA_DICT_INIT_ARRAY(items);
    pw_stream_update_properties(stream_, &dict);
    if (lowLatency_) {
        timespec settle{kSettleNs / 1'000'000'000, kSettleNs % 1'000'000'000};
        pw_loop_update_timer(pw_thread_loop_get_loop(connection_->loop()), parts_->periodCheck,
                             &settle, nullptr, false);
    }
}

void PipeWireDevice::checkSilence() {
    followMisses();
    if (!lowLatency_ || waiting_ ||
        StandInClock::nowNs() - lastSoundNs_.load(std::memory_order_relaxed) < kWaitAfterNs) {
        return;
    }
    waiting_ = true;
    askForPeriod();
}

void PipeWireDevice::followMisses() {
    const int misses = cycles_.audibleMisses();
    const bool keying = lowLatency_ && !waiting_ && streaming_ && !periodChosenByUser();
    const PeriodLadder::Step step = keying ? ladder_.observe(misses) : ladder_.pause(misses);
    if (step == PeriodLadder::Step::Same) {
        return;
    }
    askForPeriod();
    if (step == PeriodLadder::Step::Grew && !largePeriodReported_) {
        largePeriodReported_ = true;
        notices_.report(DITTARO_NOTICE_LARGE_PERIOD,
                        static_cast<std::uint32_t>(framesToNs(ladder_.period(), 48000) / 1000));
    }
}

void PipeWireDevice::wake() {
    if (!waiting_ || !lowLatency_) {
        return;
    }
    waiting_ = false;
    askForPeriod();
}

void PipeWireDevice::checkPeriod() {
    const int period = period_.load(std::memory_order_relaxed);
    if (!lowLatency_ || !streaming_ || largePeriodReported_ || period == 0) {
        return;
    }
    const long long asked = static_cast<long long>(askedPeriod()) * rate_ / 48000;
    if (period > kLargeFactor * asked) {
        largePeriodReported_ = true;
        notices_.report(DITTARO_NOTICE_LARGE_PERIOD,
                        static_cast<std::uint32_t>(framesToNs(period, rate_) / 1000));
    }
}

double PipeWireDevice::latencySeconds() const {
    const long long delay = delayNs_.load(std::memory_order_relaxed);
    return static_cast<double>(delay + framesToNs(period_.load(), rate_)) / 1e9;
}

DeviceInfo PipeWireDevice::info() const {
    PipeWireConnection::Lock lock(*connection_);
    std::string device = connection_->linkedNodeDescription(nodeId_, true);
    if (device.empty()) {
        device = "the default output";
    }
    return {"pipewire", device, rate_, period_.load(std::memory_order_relaxed), cycles_.misses()};
}

std::unique_ptr<Capture> PipeWireDevice::startCapture(std::uint32_t source, DITTARO_RECORDPROC proc,
                                                      void* user) {
    return PipeWireCapture::start(*connection_, source, proc, user);
}

void PipeWireDevice::process() {
    standIn_->deviceAsked();
    pw_stream* stream = parts_->processStream.load(std::memory_order_acquire);
    if (stream == nullptr) {
        return;
    }
    if (const spa_io_position* position = parts_->position.load(std::memory_order_acquire)) {
        cycles_.cycle(position->clock.position, position->clock.duration);
        period_.store(static_cast<int>(position->clock.duration), std::memory_order_relaxed);
    }
    pw_buffer* buffer = pw_stream_dequeue_buffer(stream);
    if (buffer == nullptr) {
        cycles_.noBuffer();
        return;
    }
    spa_data& data = buffer->buffer->datas[0];
    if (data.data == nullptr) {
        pw_stream_queue_buffer(stream, buffer);
        return;
    }
    std::size_t frames = data.maxsize / sizeof(float);
    if (buffer->requested > 0) {
        frames = std::min<std::size_t>(frames, buffer->requested);
    }
    frames = std::min(frames, block_.size());

    pw_time time{};
    if (pw_stream_get_time_n(stream, &time, sizeof time) == 0 && time.rate.denom > 0 &&
        time.now > 0) {
        // The delay counts from the first sample not yet queued; ours are queued behind
        // whatever still waits in the stream and its converter.
        const long long delayNs = time.delay * 1'000'000'000LL * time.rate.num / time.rate.denom;
        const long long waiting =
            static_cast<long long>(time.queued / sizeof(float) + time.buffered);
        delayNs_.store(delayNs, std::memory_order_relaxed);
        blockNs_ = time.now + delayNs + framesToNs(waiting, rate_);
        blockTimeKind_ = DITTARO_TIME_DEVICE;
    } else {
        blockNs_ = StandInClock::nowNs();
        blockTimeKind_ = DITTARO_TIME_ESTIMATE;
    }
    // Capturing only `this` keeps the callable small enough not to allocate.
    resampler_->process(block_.data(), frames,
                        [this](std::int16_t* samples, std::size_t count, long long leadNs) {
                            mixer_.render(samples, count, {blockNs_ + leadNs, blockTimeKind_});
                        });
    auto* out = static_cast<float*>(data.data);
    bool sound = false;
    for (std::size_t i = 0; i < frames; ++i) {
        out[i] = static_cast<float>(block_[i]) / 32768.0f;
        sound = sound || block_[i] != 0;
    }
    cycles_.filled(sound);
    if (sound) {
        lastSoundNs_.store(blockNs_, std::memory_order_relaxed);
        // The smallest period, asked for on the connection's thread.
        if (waiting_.load(std::memory_order_relaxed)) {
            pw_loop_signal_event(pw_thread_loop_get_loop(connection_->loop()), parts_->wake);
        }
    }
    data.chunk->offset = 0;
    data.chunk->stride = sizeof(float);
    data.chunk->size = static_cast<std::uint32_t>(frames * sizeof(float));
    pw_stream_queue_buffer(stream, buffer);
}

} // namespace dittaro::audio
