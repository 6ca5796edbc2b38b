// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The default output device through PortAudio (ALSA, PulseAudio, PipeWire).

#include "platform/audio/output_device.h"
#include "platform/audio/resampler.h"
#include "platform/audio/stream_mixer.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace dittaro::audio {

class PortAudioDevice : public OutputDevice {
public:
    // nullptr when no output device opens. The device runs at 8000 Hz, or at preferredRate
    // (the library resampling) when it will not take 8000 Hz or when low latency is asked.
    static std::unique_ptr<PortAudioDevice> open(StreamMixer& mixer, bool lowLatency,
                                                 int preferredRate);
    ~PortAudioDevice() override;

    void setLowLatency(bool low) override;
    double latencySeconds() const override;
    DeviceInfo info() const override;
    std::unique_ptr<Capture> startCapture(std::uint32_t source, DITTARO_RECORDPROC proc,
                                          void* user) override;
    int rate() const { return rate_; }

    // On PortAudio's thread: the next frames at the device rate, the first of which reaches
    // the converter dacLeadSeconds after now (as PortAudio reports it).
    void fill(std::int16_t* out, unsigned long frames, double dacLeadSeconds);
    void noteUnderrun() { underruns_.fetch_add(1, std::memory_order_relaxed); }

private:
    PortAudioDevice(StreamMixer& mixer, int preferredRate);
    bool start(bool lowLatency);
    void close();

    StreamMixer& mixer_;
    int preferredRate_;
    void* stream_ = nullptr;
    bool lowLatency_ = false;
    int rate_ = 0;
    std::string name_;
    std::atomic<int> period_{0};
    std::atomic<int> underruns_{0};
    std::unique_ptr<Resampler> resampler_;
    long long blockNs_ = 0; // when the block being filled is heard; PortAudio's thread only
};

} // namespace dittaro::audio
