// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Capture through the PipeWire sound server: mono float samples at the graph's rate from the
// default source, or from the output the playback goes to (its monitor), handed to a
// callback on the server connection's real-time thread. Rebuilt when the server comes back.

#include "platform/audio/output_device.h"
#include "platform/audio/pipewire_connection.h"

#include <atomic>
#include <memory>

struct pw_stream;

namespace dittaro::audio {

class PipeWireCapture : public Capture, private PipeWireConnection::Client {
public:
    // nullptr when the server links the capture to no source.
    static std::unique_ptr<PipeWireCapture> start(PipeWireConnection& connection,
                                                  std::uint32_t source, DITTARO_RECORDPROC proc,
                                                  void* user);
    ~PipeWireCapture() override;

    int rate() const override { return rate_; }

    struct Events; // the stream's callbacks, in the source file

private:
    PipeWireCapture(PipeWireConnection& connection, std::uint32_t source, DITTARO_RECORDPROC proc,
                    void* user);

    void connected(pw_core* core) override;
    void disconnected() override;
    void destroyStream();
    void process();

    PipeWireConnection& connection_;
    std::uint32_t source_;
    DITTARO_RECORDPROC proc_;
    void* user_;
    struct Parts;
    std::unique_ptr<Parts> parts_;
    // Connection thread, lock held.
    pw_stream* stream_ = nullptr;
    int rate_ = 48000;
    bool streaming_ = false;
    bool failed_ = false;
};

} // namespace dittaro::audio
