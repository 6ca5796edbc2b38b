// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audio/portaudio_device.h"

#include <alsa/asoundlib.h>
#include <ctime>
#include <dlfcn.h>
#include <fcntl.h>
#include <portaudio.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
// Defined only under AddressSanitizer (GCC's macro or Clang's __has_feature); it turns on the
// LeakSanitizer disabler in SystemLibraryLeaks.
#define DITTARO_LEAK_CHECKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DITTARO_LEAK_CHECKS 1
#endif
#endif
#ifdef DITTARO_LEAK_CHECKS
#include <sanitizer/lsan_interface.h>
#endif

namespace dittaro::audio {
namespace {

// The mixer's fixed rate. When the device runs at any other rate, a Resampler converts from this
// one.
constexpr int kMixRate = 8000;

// Matches ALSA's error-handler signature and drops every message.
void quietAlsa(const char*, int, const char*, int, const char*, ...) {}

void quietJack(const char*) {}

// Without a sound card ALSA and JACK would fill stderr while PortAudio probes the devices.
void quietSystemLibraries() {
    // ALSA's handler is process-wide, so it is set before Pa_Initialize probes the devices.
    snd_lib_error_set_handler(&quietAlsa);
    // PortAudio brings JACK along; it is already loaded when PortAudio is.
    if (void* jack = dlopen("libjack.so.0", RTLD_LAZY | RTLD_NOLOAD)) {
        using SetHandler = void (*)(void (*)(const char*));
        // Each setter is looked up on its own, and only the ones found are called.
        for (const char* name : {"jack_set_error_function", "jack_set_info_function"}) {
            if (auto set = reinterpret_cast<SetHandler>(dlsym(jack, name))) {
                set(&quietJack);
            }
        }
        // RTLD_NOLOAD returned a library that was already loaded, so this only drops the reference
        // the dlopen above added.
        dlclose(jack);
    }
}

// JACK's metadata database (Berkeley DB) writes its complaints straight to the standard error
// while PortAudio looks for a JACK server, e.g. "/dev/shm/jack_db-1000/__db.001: No such file
// or directory" where /dev/shm cannot be written. Nothing of it concerns the user: for the
// probe the standard error goes to /dev/null.
class QuietStandardError {
public:
    // saved_ is set only when /dev/null opened and fd 2 could be duplicated. If either step fails,
    // saved_ stays -1, stderr is left untouched and the destructor restores nothing.
    QuietStandardError() {
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        saved_ = null >= 0 ? fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0) : -1;
        if (saved_ >= 0) {
            // fd 2 now holds its own reference to /dev/null, which is why `null` can be closed
            // just after.
            dup2(null, STDERR_FILENO);
        }
        if (null >= 0) {
            close(null);
        }
    }
    // Puts the original stderr back and releases the duplicate that kept it.
    ~QuietStandardError() {
        if (saved_ >= 0) {
            dup2(saved_, STDERR_FILENO);
            close(saved_);
        }
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    int saved_ = -1;
};

// While probing, ALSA loads and unloads its plugins; what their initialisers allocate is
// lost with them. Those leaks belong to the system libraries, not to Dittaro.
struct SystemLibraryLeaks {
#ifdef DITTARO_LEAK_CHECKS
    // Leak reports are suppressed for the whole lifetime of the object, so each probing scope
    // creates one first.
    __lsan::ScopedDisabler ignored;
#endif
};

// Monotonic nanoseconds; the time stamps given to the mixer and to capture callbacks share this
// base.
long long steadyNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1'000'000'000LL + now.tv_nsec;
}

// `user` is the PortAudioDevice that start() passed as `this`. The return is always paContinue, so
// only close() ends the stream.
int deviceCallback(const void*, void* output, unsigned long frames,
                   const PaStreamCallbackTimeInfo* time, PaStreamCallbackFlags flags, void* user) {
    auto* device = static_cast<PortAudioDevice*>(user);
    if ((flags & paOutputUnderflow) != 0) {
        device->noteUnderrun();
    }
    // Lead is the DAC time minus now. For example, a DAC time of 10.020 and a current time of
    // 10.000 give 0.020 s. With no DAC time the lead is 0, meaning the block is taken as heard
    // now.
    const double lead = time != nullptr && time->outputBufferDacTime > 0
                            ? time->outputBufferDacTime - time->currentTime
                            : 0;
    device->fill(static_cast<std::int16_t*>(output), frames, lead);
    return paContinue;
}

// The default input, mono, at its own rate.
class PortAudioCapture : public Capture {
public:
    PortAudioCapture(DITTARO_RECORDPROC proc, void* user) : proc_(proc), user_(user) {}
    ~PortAudioCapture() override {
        if (stream_ != nullptr) {
            Pa_StopStream(stream_);
            Pa_CloseStream(stream_);
        }
    }
    PortAudioCapture(const PortAudioCapture&) = delete;
    PortAudioCapture& operator=(const PortAudioCapture&) = delete;

    // Returns false when there is no default input or when opening or starting fails. If only the
    // start fails, stream_ stays set and the destructor stops and closes it.
    bool start() {
        const PaDeviceIndex index = Pa_GetDefaultInputDevice();
        const PaDeviceInfo* info = index != paNoDevice ? Pa_GetDeviceInfo(index) : nullptr;
        if (info == nullptr) {
            return false;
        }
        PaStreamParameters parameters{};
        parameters.device = index;
        parameters.channelCount = 1;
        parameters.sampleFormat = paFloat32;
        parameters.suggestedLatency = info->defaultLowInputLatency;
        // Set before opening so that rate() reports the rate the stream is opened at.
        rate_ = static_cast<int>(info->defaultSampleRate);
        if (Pa_OpenStream(&stream_, &parameters, nullptr, info->defaultSampleRate,
                          paFramesPerBufferUnspecified, paClipOff, &PortAudioCapture::callback,
                          this) != paNoError) {
            // Cleared so the destructor does not close a stream that never opened.
            stream_ = nullptr;
            return false;
        }
        return Pa_StartStream(stream_) == paNoError;
    }
    int rate() const override { return rate_; }

private:
    static int callback(const void* input, void*, unsigned long frames,
                        const PaStreamCallbackTimeInfo* time, PaStreamCallbackFlags, void* user) {
        auto& self = *static_cast<PortAudioCapture*>(user);
        // Age is how long ago the first sample left the converter. The stamp is now minus that
        // age; for example, an age of 0.005 s moves it back 5,000,000 ns. With no ADC time the
        // stamp is simply now.
        const double age = time != nullptr && time->inputBufferAdcTime > 0
                               ? time->currentTime - time->inputBufferAdcTime
                               : 0;
        if (input != nullptr) {
            self.proc_(static_cast<const float*>(input), static_cast<std::uint32_t>(frames),
                       steadyNs() - static_cast<long long>(age * 1e9), self.user_);
        }
        return paContinue;
    }

    DITTARO_RECORDPROC proc_;
    void* user_;
    PaStream* stream_ = nullptr;
    int rate_ = 0;
};

} // namespace

std::unique_ptr<PortAudioDevice> PortAudioDevice::open(StreamMixer& mixer, bool lowLatency,
                                                       int preferredRate) {
    // The disabler covers the whole probe and open. Stderr is redirected only around
    // Pa_Initialize, by the inner scope.
    [[maybe_unused]] const SystemLibraryLeaks systemLeaks;
    quietSystemLibraries();
    {
        [[maybe_unused]] const QuietStandardError quiet;
        if (Pa_Initialize() != paNoError) {
            // Nothing has been initialised yet, so nothing needs terminating.
            return nullptr;
        }
    }
    // From here on, the destructor's Pa_Terminate balances Pa_Initialize, even when start fails
    // and the device is destroyed on return.
    std::unique_ptr<PortAudioDevice> device(new PortAudioDevice(mixer, preferredRate));
    if (!device->start(lowLatency)) {
        return nullptr;
    }
    return device;
}

PortAudioDevice::PortAudioDevice(StreamMixer& mixer, int preferredRate)
    : mixer_(mixer), preferredRate_(preferredRate) {}

PortAudioDevice::~PortAudioDevice() {
    // The stream is closed before the library is terminated.
    close();
    Pa_Terminate();
}

bool PortAudioDevice::start(bool lowLatency) {
    const PaDeviceIndex index = Pa_GetDefaultOutputDevice();
    if (index == paNoDevice) {
        return false;
    }
    const PaDeviceInfo* info = Pa_GetDeviceInfo(index);
    if (info == nullptr) {
        return false;
    }
    lowLatency_ = lowLatency;
    const PaHostApiInfo* host = Pa_GetHostApiInfo(info->hostApi);
    // The name has the form "host API: device", or just the device name when the host API is
    // unknown.
    name_ = (host != nullptr ? std::string(host->name) + ": " : std::string()) + info->name;
    PaStreamParameters parameters{};
    parameters.device = index;
    parameters.channelCount = 1;
    parameters.sampleFormat = paInt16;
    parameters.suggestedLatency =
        lowLatency_ ? info->defaultLowOutputLatency : info->defaultHighOutputLatency;

    // At 8000 Hz the system resamples, but its buffers then cannot go below about 16 ms;
    // for low latency the library resamples and the device runs at its own rate.
    const double mixRate = kMixRate;
    const double ownRate = preferredRate_;
    // Example: with lowLatency and preferredRate 48000 the order is 48000, 8000, then the device
    // default; without lowLatency it is 8000, 48000, then the default. A rate of 0 or less is
    // skipped.
    const double rates[] = {lowLatency_ ? ownRate : mixRate, lowLatency_ ? mixRate : ownRate,
                            info->defaultSampleRate};
    for (double rate : rates) {
        if (rate <= 0 || Pa_IsFormatSupported(nullptr, &parameters, rate) != paFormatIsSupported) {
            continue;
        }
        rate_ = static_cast<int>(rate);
        // Created before the stream opens because the callback uses it from the first block. It is
        // rebuilt for each rate that is tried.
        resampler_ = rate_ == kMixRate ? nullptr : std::make_unique<Resampler>(kMixRate, rate_);
        PaStream* stream = nullptr;
        if (Pa_OpenStream(&stream, nullptr, &parameters, rate, paFramesPerBufferUnspecified,
                          paClipOff, &deviceCallback, this) != paNoError) {
            // When the open fails, the next rate in the list is tried.
            continue;
        }
        if (Pa_StartStream(stream) != paNoError) {
            Pa_CloseStream(stream);
            continue;
        }
        stream_ = stream;
        return true;
    }
    return false;
}

void PortAudioDevice::close() {
    if (stream_ != nullptr) {
        Pa_StopStream(stream_);
        Pa_CloseStream(stream_);
        stream_ = nullptr;
    }
}

// This is a no-op only when the mode is unchanged and a stream is open. With no stream, even the
// same mode tries to open again.
void PortAudioDevice::setLowLatency(bool low) {
    if (low == lowLatency_ && stream_ != nullptr) {
        return;
    }
    [[maybe_unused]] const SystemLibraryLeaks systemLeaks;
    close();
    // Reset so that info() reports 0 until the new stream's first callback.
    period_ = 0;
    // The result is not checked. On failure stream_ stays null, and latencySeconds() then returns
    // 0.
    start(low);
}

double PortAudioDevice::latencySeconds() const {
    const PaStreamInfo* info = stream_ != nullptr ? Pa_GetStreamInfo(stream_) : nullptr;
    return info != nullptr ? info->outputLatency : 0;
}

DeviceInfo PortAudioDevice::info() const {
    // period_ and underruns_ are written on PortAudio's thread, so they are read as atomics.
    return {"portaudio", name_, rate_, period_.load(std::memory_order_relaxed),
            underruns_.load(std::memory_order_relaxed)};
}

std::unique_ptr<Capture> PortAudioDevice::startCapture(std::uint32_t source,
                                                       DITTARO_RECORDPROC proc, void* user) {
    // Only the default input is supported; any other source gives nullptr.
    if (source != DITTARO_RECORD_DEFAULT) {
        return nullptr;
    }
    [[maybe_unused]] const SystemLibraryLeaks systemLeaks;
    auto capture = std::make_unique<PortAudioCapture>(proc, user);
    if (!capture->start()) {
        return nullptr;
    }
    return capture;
}

void PortAudioDevice::fill(std::int16_t* out, unsigned long frames, double dacLeadSeconds) {
    period_.store(static_cast<int>(frames), std::memory_order_relaxed);
    // The time at which the first output frame of this block is heard.
    blockNs_ = steadyNs() + static_cast<long long>(dacLeadSeconds * 1e9);
    if (resampler_) {
        // Capturing only `this` keeps the callable small enough not to allocate.
        resampler_->process(
            out, frames, [this](std::int16_t* samples, std::size_t count, long long leadNs) {
                // leadNs moves the block's start time to the first of the pulled 8000 Hz samples.
                mixer_.render(samples, count, {blockNs_ + leadNs, DITTARO_TIME_ESTIMATE});
            });
    } else {
        // With no resampler the device runs at 8000 Hz, so device frames are mixer samples.
        mixer_.render(out, frames, {blockNs_, DITTARO_TIME_ESTIMATE});
    }
}

} // namespace dittaro::audio
