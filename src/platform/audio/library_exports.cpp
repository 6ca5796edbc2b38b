// SPDX-License-Identifier: GPL-3.0-or-later
// The C entry points of libdittaro-audio.so.

#include "common/file_error.h"
#include "platform/audio/audio_api.h"
#include "platform/audio/notice_board.h"
#include "platform/audio/null_device.h"
#include "platform/audio/pipewire_device.h"
#include "platform/audio/portaudio_device.h"
#include "platform/audio/stream_mixer.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

namespace dittaro::audio {
namespace {

constexpr std::uint32_t kVersion = 0x02040000;
// Streams are accepted only at this rate, with one channel and no flags;
// dittaro_audio_stream_create refuses any other shape.
constexpr std::uint32_t kStreamRate = 8000;
// A buffer setting below this many milliseconds turns low latency on. For example, 100 gives low
// latency, 500 does not, and 9000 is clamped to 5000, which does not.
constexpr int kNormalBufferMs = 500;

// The single process-wide state behind the C entry points; it is reached only through library().
struct Library {
    // Serialises Init, SetConfig, Free, the capture and the device's description; the streams
    // have the mixer's own lock.
    std::mutex api;
    // Every stream created through the C API lives here, and whichever device is open pulls its
    // mix from here.
    StreamMixer mixer;
    NoticeBoard notices;
    // Null while nothing is initialised; Init, Free, the device info and record_start all test for
    // it.
    std::unique_ptr<OutputDevice> device;
    // At most one recording, made by the device's startCapture. Free resets it before the device
    // it came from.
    std::unique_ptr<Capture> capture;
    // Whether a device runs, for the calls that do not take the api lock.
    std::atomic<bool> ready{false};
    // Kept apart from the device so that a setting made before Init reaches the device opened
    // later, through openAny and openDevice.
    bool lowLatency = false;
    // The text of the last failure, handed out by dittaro_audio_get_error_text. openDevice clears
    // it at each Init.
    std::string error;
    // What dittaro_audio_get_device_info last handed out; its names point into it.
    DeviceInfo info;
};

// A function-local static, built on the first call and shared by every entry point after that.
Library& library() {
    static Library instance;
    return instance;
}

// An empty path means no capture file. When the file cannot be created, error is set and nullptr
// returned, so Init fails rather than playing silence without the file that was asked for.
std::unique_ptr<OutputDevice> openNull(StreamMixer& mixer, const std::string& capturePath,
                                       std::string& error) {
    std::unique_ptr<CaptureFile> capture;
    if (!capturePath.empty()) {
        capture = std::make_unique<CaptureFile>();
        std::string reason;
        if (!capture->open(capturePath, reason)) {
            error = "the capture file " + shownPath(capturePath) + " cannot be created: " + reason;
            return nullptr;
        }
    }
    return std::make_unique<NullDevice>(mixer, std::move(capture));
}

// Whether this session has a PipeWire server that should answer.
bool pipeWireExpected() {
    // A non-empty PIPEWIRE_REMOTE is enough on its own; an empty one falls through to the socket
    // check.
    if (const char* remote = std::getenv("PIPEWIRE_REMOTE"); remote != nullptr && *remote) {
        return true;
    }
    std::error_code ignored;
    // Looks for a pipewire-0 entry under each folder in turn. An error from exists is ignored and
    // counts as absent.
    for (const char* variable : {"PIPEWIRE_RUNTIME_DIR", "XDG_RUNTIME_DIR"}) {
        const char* folder = std::getenv(variable);
        if (folder != nullptr && *folder &&
            std::filesystem::exists(std::filesystem::path(folder) / "pipewire-0", ignored)) {
            return true;
        }
    }
    return false;
}

// PipeWire where its server answers, else PortAudio, else silence; the user hears of a
// fallback that a working system would not take.
std::unique_ptr<OutputDevice> openAny(Library& lib, int rate) {
    // Collects PipeWire's reason for failing. It stays empty when PipeWire was not expected, and
    // so was never tried.
    std::string why;
    const bool expected = pipeWireExpected();
    if (expected) {
        if (auto device = PipeWireDevice::open(lib.mixer, lib.notices, lib.lowLatency, why)) {
            return device;
        }
    }
    // Also reached when no PipeWire is expected. PortAudio is then the normal choice, so no error
    // or notice is set.
    if (auto device = PortAudioDevice::open(lib.mixer, lib.lowLatency, rate)) {
        if (expected) {
            lib.error = why + "; PortAudio plays instead";
            lib.notices.report(DITTARO_NOTICE_PORTAUDIO);
        }
        return device;
    }
    // Example: PipeWire was expected and failed with reason R, and no PortAudio device opened,
    // giving "R; no PortAudio output device opens". Without PipeWire expected, the text starts at
    // "no PortAudio".
    lib.error = (why.empty() ? std::string() : why + "; ") + "no PortAudio output device opens";
    lib.notices.report(DITTARO_NOTICE_SILENT);
    // With an empty capture path openNull returns a device, so the automatic choice ends in
    // silence rather than failure, while lib.error keeps the reasons.
    return openNull(lib.mixer, {}, lib.error);
}

// Device 0 is the silent device; -1 and 1 choose by DITTARO_AUDIO or automatically; any other
// number fails with "no such device".
std::unique_ptr<OutputDevice> openDevice(Library& lib, int device, std::uint32_t freq) {
    // Cleared first so a success leaves no stale text, though openAny may still set a text when it
    // succeeds through a fallback.
    lib.error.clear();
    if (device == 0) {
        return openNull(lib.mixer, {}, lib.error);
    }
    if (device != -1 && device != 1) {
        lib.error = "no such device";
        return nullptr;
    }
    // With the variable unset the choice is automatic and falls back; once it is set, the named
    // output is tried alone, with no fallback.
    const char* variable = std::getenv("DITTARO_AUDIO");
    const int rate = static_cast<int>(freq);
    if (variable == nullptr) {
        return openAny(lib, rate);
    }
    const std::string choice = variable;
    if (choice.empty()) {
        lib.error = "DITTARO_AUDIO is set but empty: give pipewire, portaudio, null or "
                    "capture:PATH, or unset it for the automatic choice";
        return nullptr;
    }
    if (choice == "pipewire") {
        // An explicit pipewire choice has no fallback, and PipeWire's reason goes straight into
        // lib.error.
        return PipeWireDevice::open(lib.mixer, lib.notices, lib.lowLatency, lib.error);
    }
    if (choice == "portaudio") {
        auto opened = PortAudioDevice::open(lib.mixer, lib.lowLatency, rate);
        if (!opened) {
            lib.error = "no PortAudio output device opens";
        }
        return opened;
    }
    if (choice == "null") {
        return openNull(lib.mixer, {}, lib.error);
    }
    const std::string capture = "capture:";
    // "capture:" with nothing after the colon is not accepted; it falls through to the error
    // below.
    if (choice.starts_with(capture) && choice.size() > capture.size()) {
        return openNull(lib.mixer, choice.substr(capture.size()), lib.error);
    }
    lib.error = "DITTARO_AUDIO names no known output: " + choice;
    return nullptr;
}

// Stores the choice for devices opened later and passes it to the running one. The callers hold
// the api lock.
void setLowLatency(Library& lib, bool low) {
    lib.lowLatency = low;
    if (lib.device) {
        lib.device->setLowLatency(low);
    }
}

} // namespace
} // namespace dittaro::audio

using dittaro::audio::library;

extern "C" {

uint32_t dittaro_audio_get_version(void) {
    return dittaro::audio::kVersion;
}

// Returns 1 on success, or 0 with the reason in the error text. The flags are ignored.
int dittaro_audio_init(int device, uint32_t freq, uint32_t /*flags*/) {
    auto& lib = library();
    // Refused at once from the thread that is mixing, before the api lock is taken, as in the
    // other calls that take that lock.
    if (lib.mixer.mixingOnThisThread()) {
        return 0;
    }
    std::lock_guard lock(lib.api);
    if (lib.device) {
        lib.error = "already initialised";
        return 0;
    }
    lib.device = dittaro::audio::openDevice(lib, device, freq);
    // Set only after the device pointer, because stream_create reads this flag without the api
    // lock.
    lib.ready = lib.device != nullptr;
    return lib.ready ? 1 : 0;
}

int dittaro_audio_set_config(uint32_t option, uint32_t value) {
    auto& lib = library();
    if (lib.mixer.mixingOnThisThread()) {
        return 0;
    }
    std::lock_guard lock(lib.api);
    switch (option) {
    case DITTARO_CONFIG_BUFFER:
        // Example: 200 gives low latency. The clamp to 5000 means any very large value simply
        // counts as a large buffer.
        dittaro::audio::setLowLatency(lib, std::min<uint32_t>(value, 5000) <
                                               dittaro::audio::kNormalBufferMs);
        return 1;
    case DITTARO_CONFIG_LATENCY:
        // Only these two values are accepted; any other returns 0 and leaves the setting
        // unchanged.
        if (value != DITTARO_LATENCY_LARGE && value != DITTARO_LATENCY_SMALLEST) {
            return 0;
        }
        dittaro::audio::setLowLatency(lib, value == DITTARO_LATENCY_SMALLEST);
        return 1;
    default:
        return 0;
    }
}

DITTARO_HSTREAM dittaro_audio_stream_create(uint32_t freq, uint32_t chans, uint32_t flags,
                                            DITTARO_STREAMPROC proc, void* user) {
    auto& lib = library();
    // Example: 8000 Hz, one channel, flags 0 is accepted; 44100 Hz or stereo returns 0.
    if (freq != dittaro::audio::kStreamRate || chans != 1 || flags != 0) {
        return 0;
    }
    // Checks the atomic flag instead of taking the api lock; the mixer's own lock covers the
    // create.
    if (!lib.ready) {
        return 0;
    }
    return lib.mixer.create(proc, user);
}

// The channel calls take neither the api lock nor the ready flag; whether a handle is valid is
// left to the mixer.
int dittaro_audio_channel_play(uint32_t handle, int restart) {
    return library().mixer.play(handle, restart != 0) ? 1 : 0;
}

int dittaro_audio_channel_stop(uint32_t handle) {
    return library().mixer.stop(handle) ? 1 : 0;
}

int dittaro_audio_channel_pause(uint32_t handle) {
    return library().mixer.pause(handle) ? 1 : 0;
}

uint32_t dittaro_audio_channel_is_active(uint32_t handle) {
    return library().mixer.activity(handle);
}

int dittaro_audio_free(void) {
    auto& lib = library();
    // From the mixing thread this returns 0; for the silent device, destroying it would join that
    // very thread.
    if (lib.mixer.mixingOnThisThread()) {
        return 0;
    }
    std::lock_guard lock(lib.api);
    if (!lib.device) {
        return 0;
    }
    // The flag is cleared first so stream_create refuses new streams. The capture is reset before
    // its device, and the mixer is cleared only once the device is gone.
    lib.ready = false;
    lib.capture.reset();
    lib.device.reset();
    lib.mixer.clear();
    return 1;
}

int dittaro_audio_get_device_info(DITTARO_DEVICEINFO* info) {
    auto& lib = library();
    if (info == nullptr || lib.mixer.mixingOnThisThread()) {
        return 0;
    }
    std::lock_guard lock(lib.api);
    if (!lib.device) {
        return 0;
    }
    // Each call refreshes lib.info and points the caller's names into it, so they hold until this
    // function or Free runs again.
    lib.info = lib.device->info();
    info->backend = lib.info.backend.c_str();
    info->device = lib.info.device.c_str();
    info->rate = static_cast<uint32_t>(lib.info.rate);
    info->period = static_cast<uint32_t>(lib.info.period);
    info->underruns = static_cast<uint32_t>(lib.info.underruns);
    return 1;
}

const char* dittaro_audio_get_error_text(void) {
    auto& lib = library();
    // The returned pointer refers to lib.error itself, so its text is whatever the last failing
    // call left there, until a later call changes it.
    std::lock_guard lock(lib.api);
    return lib.error.c_str();
}

// Takes no lock. The kind tells how the time was obtained (the silent device stamps
// DITTARO_TIME_ESTIMATE); *ns is written only when ns is not null.
uint32_t dittaro_audio_get_output_time(int64_t* ns) {
    const dittaro::audio::OutputTime time = library().mixer.outputTime();
    if (ns != nullptr) {
        *ns = time.ns;
    }
    return time.kind;
}

// Takes no api lock, so a callback can be set before Init and kept across Init and Free.
void dittaro_audio_set_notice_proc(DITTARO_NOTICEPROC proc, void* user) {
    library().notices.setProc(proc, user);
}

// Returns the capture's sample rate as its success value. It returns 0 for a null proc, for no
// device, for a capture already running, or for a source the device cannot capture.
uint32_t dittaro_audio_record_start(uint32_t source, DITTARO_RECORDPROC proc, void* user) {
    auto& lib = library();
    if (proc == nullptr || lib.mixer.mixingOnThisThread()) {
        return 0;
    }
    std::lock_guard lock(lib.api);
    if (!lib.device || lib.capture) {
        return 0;
    }
    lib.capture = lib.device->startCapture(source, proc, user);
    return lib.capture ? static_cast<uint32_t>(lib.capture->rate()) : 0;
}

int dittaro_audio_record_stop(void) {
    auto& lib = library();
    if (lib.mixer.mixingOnThisThread()) {
        return 0;
    }
    std::lock_guard lock(lib.api);
    // Returns 0 when no capture is running; otherwise destroying the capture stops it.
    if (!lib.capture) {
        return 0;
    }
    lib.capture.reset();
    return 1;
}

} // extern "C"
