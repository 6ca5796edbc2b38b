// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audio/audio_library.h"

namespace dittaro {
namespace {

// Stores the looked-up symbol as the given pointer type; only the first missing name goes into
// error, so the message names the first entry point not found.
template <typename Function>
bool resolve(QLibrary& library, const char* name, Function& function, std::string& error) {
    function = reinterpret_cast<Function>(library.resolve(name));
    if (function == nullptr && error.empty()) {
        error = std::string("missing entry point ") + name;
    }
    return function != nullptr;
}

} // namespace

// Releases the device first, then detaches the notice callback so the library no longer calls
// notice() with this object.
AudioLibrary::~AudioLibrary() {
    free();
    if (setNoticeProc_ != nullptr) {
        setNoticeProc_(nullptr, nullptr);
    }
}

bool AudioLibrary::load(const std::filesystem::path& programDirectory) {
    // A second load keeps the library already loaded.
    if (loaded()) {
        return true;
    }
    error_.clear();
    const std::filesystem::path file = programDirectory / kFileName;
    library_.setFileName(QString::fromStdString(file.string()));
    if (!library_.load()) {
        error_ = library_.errorString().toStdString();
        return false;
    }
    // The version function stays in a local until every required entry point is found, because
    // loaded() tests getVersion_; an incomplete file thus leaves loaded() false.
    decltype(getVersion_) getVersion = nullptr;
    // Bitwise & instead of && makes every lookup run even after one fails.
    const bool complete =
        resolve(library_, "dittaro_audio_get_version", getVersion, error_) &
        resolve(library_, "dittaro_audio_init", init_, error_) &
        resolve(library_, "dittaro_audio_set_config", setConfig_, error_) &
        resolve(library_, "dittaro_audio_stream_create", streamCreate_, error_) &
        resolve(library_, "dittaro_audio_channel_play", channelPlay_, error_) &
        resolve(library_, "dittaro_audio_channel_stop", channelStop_, error_) &
        resolve(library_, "dittaro_audio_channel_pause", channelPause_, error_) &
        resolve(library_, "dittaro_audio_channel_is_active", channelIsActive_, error_) &
        resolve(library_, "dittaro_audio_free", free_, error_);
    if (!complete) {
        library_.unload();
        return false;
    }
    // Our own additions: a library without them (an older build) still plays; what they
    // offer is then missing.
    std::string ignored;
    resolve(library_, "dittaro_audio_get_device_info", getDeviceInfo_, ignored);
    resolve(library_, "dittaro_audio_get_error_text", getErrorText_, ignored);
    resolve(library_, "dittaro_audio_get_output_time", getOutputTime_, ignored);
    resolve(library_, "dittaro_audio_set_notice_proc", setNoticeProc_, ignored);
    resolve(library_, "dittaro_audio_record_start", recordStart_, ignored);
    resolve(library_, "dittaro_audio_record_stop", recordStop_, ignored);
    getVersion_ = getVersion;
    return true;
}

// versionMatches() compares the high word of this with kInterfaceVersion 0x0204.
std::uint32_t AudioLibrary::version() const {
    return loaded() ? getVersion_() : 0;
}

void AudioLibrary::setNoticeHandler(NoticeHandler handler) {
    std::lock_guard lock(noticeMutex_);
    noticeHandler_ = std::move(handler);
}

// Static trampoline for the library: `user` is the AudioLibrary given in init(); the mutex keeps
// setNoticeHandler from replacing the handler while the library thread calls it.
void AudioLibrary::notice(std::uint32_t notice, std::uint32_t value, void* user) {
    auto& self = *static_cast<AudioLibrary*>(user);
    std::lock_guard lock(self.noticeMutex_);
    if (self.noticeHandler_) {
        self.noticeHandler_(static_cast<AudioNotice>(notice), value);
    }
}

bool AudioLibrary::init() {
    // Returns false when not loaded and true when already initialised, without calling init_ a
    // second time.
    if (!loaded() || initialized_) {
        return initialized_;
    }
    // The notice callback is set before init_ because notices can arrive inside
    // dittaro_audio_init, such as the fallback to PortAudio or a silent start.
    if (setNoticeProc_ != nullptr) {
        setNoticeProc_(&AudioLibrary::notice, this);
    }
    // Device -1 lets the DITTARO_AUDIO setting choose the output, with PipeWire first, then
    // PortAudio, then the null device.
    initialized_ = init_(-1, 44100, 0) != 0;
    return initialized_;
}

bool AudioLibrary::setBufferMs(std::uint32_t ms) {
    return loaded() && setConfig_(DITTARO_CONFIG_BUFFER, ms) != 0;
}

void AudioLibrary::setKeyingLatency(bool keying) {
    if (!loaded()) {
        return;
    }
    // Keying: a 200 ms buffer and the smallest period; otherwise 500 ms and a large period.
    setBufferMs(keying ? kKeyboardBufferMs : kNormalBufferMs);
    // A library without this option takes the buffer length alone.
    setConfig_(DITTARO_CONFIG_LATENCY, keying ? DITTARO_LATENCY_SMALLEST : DITTARO_LATENCY_LARGE);
}

// Does nothing before init() or after an earlier free(), so the destructor may call it again.
void AudioLibrary::free() {
    if (initialized_) {
        free_();
        initialized_ = false;
    }
}

std::string AudioLibrary::errorText() const {
    // An older library without this entry point, or a null text, both give "".
    const char* text = getErrorText_ != nullptr ? getErrorText_() : nullptr;
    return text != nullptr ? text : "";
}

std::optional<AudioDevice> AudioLibrary::device() const {
    DITTARO_DEVICEINFO info{};
    if (!initialized_ || getDeviceInfo_ == nullptr || getDeviceInfo_(&info) == 0) {
        return std::nullopt;
    }
    // Null names become empty strings; the unsigned counts are converted to int.
    return AudioDevice{info.backend != nullptr ? info.backend : "",
                       info.device != nullptr ? info.device : "", static_cast<int>(info.rate),
                       static_cast<int>(info.period), static_cast<int>(info.underruns)};
}

// 0 when no output runs or the library lacks capture.
int AudioLibrary::startCapture(std::uint32_t source, CaptureProc proc, void* user) {
    return initialized_ && recordStart_ != nullptr
               ? static_cast<int>(recordStart_(source, proc, user))
               : 0;
}

void AudioLibrary::stopCapture() {
    if (initialized_ && recordStop_ != nullptr) {
        recordStop_();
    }
}

StreamHandle AudioLibrary::createStream(StreamProc proc, void* user) {
    // Streams are always 8000 Hz mono with flags 0, as the library expects; 0 is the handle when
    // no output runs.
    return initialized_ ? streamCreate_(8000, 1, 0, proc, user) : 0;
}

bool AudioLibrary::play(StreamHandle stream, bool restart) {
    return initialized_ && channelPlay_(stream, restart ? 1 : 0) != 0;
}

bool AudioLibrary::stop(StreamHandle stream) {
    return initialized_ && channelStop_(stream) != 0;
}

bool AudioLibrary::pause(StreamHandle stream) {
    return initialized_ && channelPause_(stream) != 0;
}

bool AudioLibrary::isActive(StreamHandle stream) {
    // Only DITTARO_ACTIVE_PLAYING counts: a paused stream and an ended, released one both give
    // false.
    return initialized_ && channelIsActive_(stream) == DITTARO_ACTIVE_PLAYING;
}

BufferTime AudioLibrary::bufferTime() {
    std::int64_t ns = 0;
    // Without the entry point, or outside a stream callback, the result is a default BufferTime
    // with no source.
    switch (getOutputTime_ != nullptr ? getOutputTime_(&ns) : DITTARO_TIME_NONE) {
    case DITTARO_TIME_DEVICE:
        return {ns, BufferTime::Source::Device};
    case DITTARO_TIME_ESTIMATE:
        return {ns, BufferTime::Source::Estimate};
    default:
        return {};
    }
}

} // namespace dittaro
