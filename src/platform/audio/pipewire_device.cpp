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
    spa_source* rest = nullptr;
    spa_source* resume = nullptr;
    spa_source* resumeCheck = nullptr;
    spa_source* keepAwake = nullptr;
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
    static void rest(void* data, std::uint64_t) { static_cast<PipeWireDevice*>(data)->rest(); }
    static void resume(void* data, std::uint64_t) { static_cast<PipeWireDevice*>(data)->resume(); }
    static void resumeCheck(void* data, std::uint64_t) {
        static_cast<PipeWireDevice*>(data)->checkResumed();
    }
    static void keepAwake(void* data, std::uint64_t) {
        static_cast<PipeWireDevice*>(data)->keepOutputAwake();
    }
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
// How long a woken stream may take to stream again before its output counts as lost.
constexpr time_t kResumeSeconds = 1;
// A sound server suspends an output after some seconds without a running stream (usually
// five), and waking it then takes far longer than waking the graph.
constexpr time_t kKeepAwakeSeconds = 3;
// How long the stream stays awake after another client was found to keep the graph running.
constexpr long long kAwakeWhileSharedNs = 120'000'000'000;

void startTimer(pw_loop* loop, spa_source* timer, time_t seconds) {
    timespec after{seconds, 0};
    pw_loop_update_timer(loop, timer, &after, nullptr, false);
}

const pw_stream_events kStreamEvents = [] {
    pw_stream_events events{};
    events.version = PW_VERSION_STREAM_EVENTS;
    events.state_changed = &PipeWireDevice::Events::stateChanged;
    events.io_changed = &PipeWireDevice::Events::ioChanged;
    events.process = &PipeWireDevice::Events::process;
    return events;
}();

// A capture on this device's server, counted while it runs.
class CountedCapture : public Capture {
public:
    CountedCapture(std::unique_ptr<Capture> capture, std::atomic<int>& running)
        : capture_(std::move(capture)), running_(running) {
        running_.fetch_add(1);
    }
    ~CountedCapture() override {
        capture_.reset();
        running_.fetch_sub(1);
    }
    int rate() const override { return capture_->rate(); }

private:
    std::unique_ptr<Capture> capture_;
    std::atomic<int>& running_;
};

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
        device->parts_->rest = pw_loop_add_event(loop, &Events::rest, device.get());
        device->parts_->resume = pw_loop_add_event(loop, &Events::resume, device.get());
        device->parts_->resumeCheck = pw_loop_add_timer(loop, &Events::resumeCheck, device.get());
        device->parts_->keepAwake = pw_loop_add_timer(loop, &Events::keepAwake, device.get());
        // Any thread, under the mixer's lock: an event only, which neither waits nor allocates.
        PipeWireDevice* self = device.get();
        mixer.setPlayListener([self, loop] { pw_loop_signal_event(loop, self->parts_->resume); });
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
    mixer_.setPlayListener(nullptr);
    if (connection_) {
        PipeWireConnection::Lock lock(*connection_);
        connection_->removeClient(*this);
        destroyStream();
        for (spa_source* source :
             {parts_->periodCheck, parts_->silenceCheck, parts_->wake, parts_->rest, parts_->resume,
              parts_->resumeCheck, parts_->keepAwake}) {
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
    if (resting_) {
        // Without a stream the stand-in clock keeps the playbacks going.
        resting_ = false;
        standIn_->deviceWoken();
    }
    connection_->signal();
}

void PipeWireDevice::stateChanged(int state) {
    // A rest pauses the stream on purpose: it has not lost its output.
    const bool streaming =
        state == PW_STREAM_STATE_STREAMING || (resting_ && state == PW_STREAM_STATE_PAUSED);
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
    // An output suspended meanwhile is woken before the first element.
    if (low) {
        resume();
    }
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
    const bool keying =
        lowLatency_ && !waiting_ && streaming_ && !resting_ && !periodChosenByUser();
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

void PipeWireDevice::rest() {
    // While the program listens (to the output's monitor, or to a source that may be fed from
    // it), the graph's changes at a rest could cut pieces out of what it hears; what the
    // waiting stream costs matters nothing then.
    if (stream_ == nullptr || !streaming_ || resting_ || mixer_.anyPlaying() ||
        captures_.load() > 0) {
        return;
    }
    if (lowLatency_ && restWatch_.graphShared()) {
        // Tried again after a while: the other client may have ended.
        const long long now = StandInClock::nowNs();
        if (sharedSinceNs_ < 0) {
            sharedSinceNs_ = now;
        }
        if (now - sharedSinceNs_ < kAwakeWhileSharedNs) {
            return;
        }
        restWatch_.forgetShared();
    }
    sharedSinceNs_ = -1;
    // A stream that starts from now on finds the stand-in clock told, and its play event
    // comes after this one.
    resting_ = true;
    standIn_->deviceResting();
    pw_stream_set_active(stream_, false);
    if (lowLatency_) {
        startTimer(pw_thread_loop_get_loop(connection_->loop()), parts_->keepAwake,
                   kKeepAwakeSeconds);
    }
}

void PipeWireDevice::resume() {
    if (!resting_) {
        return;
    }
    resting_ = false;
    restWatch_.woke(StandInClock::nowNs());
    standIn_->deviceWoken();
    pw_stream_set_active(stream_, true);
    startTimer(pw_thread_loop_get_loop(connection_->loop()), parts_->resumeCheck, kResumeSeconds);
}

void PipeWireDevice::checkResumed() {
    if (stream_ != nullptr && !resting_ && streaming_) {
        stateChanged(pw_stream_get_state(stream_, nullptr));
    }
}

void PipeWireDevice::keepOutputAwake() {
    // Awake for a moment: the real-time thread asks for the next rest once it has been quiet.
    if (lowLatency_) {
        resume();
    }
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
    auto capture = PipeWireCapture::start(*connection_, source, proc, user);
    if (!capture) {
        return nullptr;
    }
    return std::make_unique<CountedCapture>(std::move(capture), captures_);
}

void PipeWireDevice::process() {
    standIn_->deviceAsked();
    pw_stream* stream = parts_->processStream.load(std::memory_order_acquire);
    if (stream == nullptr) {
        return;
    }
    const spa_io_position* position = parts_->position.load(std::memory_order_acquire);
    const long long cycleNs = StandInClock::nowNs();
    if (restWatch_.cycle(cycleNs)) {
        // The graph's clock went on while the stream rested.
        cycles_.restart();
    }
    if (position != nullptr) {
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
    if (restWatch_.restDue(mixer_.anyPlaying(), cycleNs)) {
        pw_loop_signal_event(pw_thread_loop_get_loop(connection_->loop()), parts_->rest);
    }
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
