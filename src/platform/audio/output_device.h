// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A place the mix goes to: a sound card, a sound server, or a paced silent device.

#include "platform/audio/audio_api.h"

#include <memory>
#include <string>

namespace dittaro::audio {

struct DeviceInfo {
    std::string backend; // "pipewire", "portaudio", "null"
    std::string device;
    int rate = 0;
    int period = 0; // frames per request of the device, 0 before the first
    int underruns = 0;
};

// A running capture; destroying it stops it, and its callback is not running afterwards.
class Capture {
public:
    virtual ~Capture() = default;
    virtual int rate() const = 0;
};

class OutputDevice {
public:
    virtual ~OutputDevice() = default;
    // The smallest period the device grants (while the operator keys), or a large one.
    virtual void setLowLatency(bool /*low*/) {}
    // The output latency the device reports, in seconds.
    virtual double latencySeconds() const { return 0; }
    virtual DeviceInfo info() const = 0;
    // nullptr where the device cannot capture that source.
    virtual std::unique_ptr<Capture> startCapture(std::uint32_t /*source*/,
                                                  DITTARO_RECORDPROC /*proc*/, void* /*user*/) {
        return nullptr;
    }
};

} // namespace dittaro::audio
