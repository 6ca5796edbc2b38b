// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audio/pipewire_capture.h"

#include "platform/audio/pipewire_names.h"
#include "platform/audio/pipewire_stream.h"

#include <algorithm>
#include <pipewire/pipewire.h>

namespace dittaro::audio {

// processStream is the copy the real-time thread reads, published with release and acquire, while
// stream_ itself is touched only under the loop lock.
struct PipeWireCapture::Parts {
    spa_hook listener{};
    std::atomic<pw_stream*> processStream{nullptr};
};

struct PipeWireCapture::Events {
    // Runs on the connection thread. streaming_ follows every state, while failed_ stays set until
    // connected() builds a new stream. The signal wakes the wait in start.
    static void stateChanged(void* data, pw_stream_state, pw_stream_state state, const char*) {
        auto& self = *static_cast<PipeWireCapture*>(data);
        self.streaming_ = state == PW_STREAM_STATE_STREAMING;
        self.failed_ = self.failed_ || state == PW_STREAM_STATE_ERROR;
        self.connection_.signal();
    }
    static void process(void* data) { static_cast<PipeWireCapture*>(data)->process(); }
};

namespace {

// How long the server may take to link a new capture to its source and start it.
constexpr int kStartMs = 3000;

// Built once, with only the state and process handlers set.
const pw_stream_events kStreamEvents = [] {
    pw_stream_events events{};
    events.version = PW_VERSION_STREAM_EVENTS;
    events.state_changed = &PipeWireCapture::Events::stateChanged;
    events.process = &PipeWireCapture::Events::process;
    return events;
}();

} // namespace

std::unique_ptr<PipeWireCapture> PipeWireCapture::start(PipeWireConnection& connection,
                                                        std::uint32_t source,
                                                        DITTARO_RECORDPROC proc, void* user) {
    // Only the default source and the playback's output can be captured; any other source, or a
    // null proc, gives nullptr.
    if (proc == nullptr || (source != DITTARO_RECORD_DEFAULT && source != DITTARO_RECORD_OUTPUT)) {
        return nullptr;
    }
    std::unique_ptr<PipeWireCapture> capture(new PipeWireCapture(connection, source, proc, user));
    // The loop lock is held across addClient and the wait; waitUntil releases it while it sleeps.
    PipeWireConnection::Lock lock(connection);
    // When the server is up, addClient calls connected() at once, which creates the stream.
    connection.addClient(*capture);
    const PipeWireCapture& c = *capture;
    // The wait ends on streaming, on an error, or when no stream exists because creation or
    // connection failed, and lasts at most kStartMs. Only streaming counts as success.
    if (!connection.waitUntil([&c] { return c.streaming_ || c.failed_ || c.stream_ == nullptr; },
                              kStartMs) ||
        !c.streaming_) {
        connection.removeClient(*capture);
        capture->destroyStream();
        // Nothing is left for the destructor to undo.
        capture->parts_.reset();
        return nullptr;
    }
    return capture;
}

PipeWireCapture::PipeWireCapture(PipeWireConnection& connection, std::uint32_t source,
                                 DITTARO_RECORDPROC proc, void* user)
    : connection_(connection), source_(source), proc_(proc), user_(user),
      parts_(std::make_unique<Parts>()) {}

PipeWireCapture::~PipeWireCapture() {
    // A capture whose start failed has no parts_, so nothing is undone here.
    if (!parts_) {
        return;
    }
    // Under the loop lock, removal comes first so the connection no longer calls this object;
    // destroyStream then hides the stream from the real-time thread.
    PipeWireConnection::Lock lock(connection_);
    connection_.removeClient(*this);
    destroyStream();
}

void PipeWireCapture::connected(pw_core* core) {
    // Taken again at each reconnection, so rate() follows the graph rate of the current server.
    rate_ = connection_.graphRate();
    pw_properties* props = pw_properties_new(
        PW_KEY_MEDIA_TYPE, "Audio", PW_KEY_MEDIA_CATEGORY, "Capture", PW_KEY_MEDIA_ROLE,
        "Production", PW_KEY_MEDIA_NAME, "Morse input", PW_KEY_NODE_NAME, "dittaro-input", nullptr);
    setApplicationProperties(props);
    // Asks the server to capture from an output's monitor rather than from a source.
    if (source_ == DITTARO_RECORD_OUTPUT) {
        pw_properties_set(props, PW_KEY_STREAM_CAPTURE_SINK, "true");
    }
    stream_ = pw_stream_new(core, "Dittaro input", props);
    if (stream_ == nullptr) {
        return;
    }
    // A new stream starts with no error seen.
    failed_ = false;
    // Published before the listener is added, so the first process call already finds the stream.
    parts_->processStream.store(stream_, std::memory_order_release);
    pw_stream_add_listener(stream_, &parts_->listener, &kStreamEvents, this);
    // On failure stream_ becomes null, which also ends the wait in start.
    if (!connectMonoStream(stream_, PW_DIRECTION_INPUT, rate_)) {
        destroyStream();
    }
}

void PipeWireCapture::disconnected() {
    destroyStream();
}

// Removes the hook and destroys the stream, then clears the real-time copy and wakes any waiter.
void PipeWireCapture::destroyStream() {
    if (stream_ == nullptr) {
        return;
    }
    spa_hook_remove(&parts_->listener);
    pw_stream_destroy(stream_);
    stream_ = nullptr;
    streaming_ = false;
    parts_->processStream.store(nullptr, std::memory_order_release);
    connection_.signal();
}

void PipeWireCapture::process() {
    pw_stream* stream = parts_->processStream.load(std::memory_order_acquire);
    pw_buffer* buffer = stream != nullptr ? pw_stream_dequeue_buffer(stream) : nullptr;
    if (buffer == nullptr) {
        return;
    }
    const spa_data& data = buffer->buffer->datas[0];
    if (data.data != nullptr && data.chunk->size > 0) {
        // Keeps the range inside the buffer. Example: maxsize 4096, offset 4000 and size 400 give
        // a size of 96 bytes, so 24 floats.
        const std::uint32_t offset = std::min(data.chunk->offset, data.maxsize);
        const std::uint32_t size = std::min(data.chunk->size, data.maxsize - offset);
        pw_time time{};
        long long adcNs = 0;
        if (pw_stream_get_time_n(stream, &time, sizeof time) == 0 && time.rate.denom > 0 &&
            time.now > 0) {
            // For a capture the delay is how long ago the samples were at the converter.
            adcNs = time.now - time.delay * 1'000'000'000LL * time.rate.num / time.rate.denom;
        }
        proc_(reinterpret_cast<const float*>(static_cast<const std::uint8_t*>(data.data) + offset),
              size / sizeof(float), adcNs, user_);
    }
    // The buffer goes back to the stream even when it carried no samples.
    pw_stream_queue_buffer(stream, buffer);
}

} // namespace dittaro::audio
