// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The output through the PipeWire sound server: one playback stream at the graph's rate, the
// mix resampled into it. While the operator keys it asks the graph for a small period, else
// for a large one; a small period costs a wake-up of the whole graph every millisecond or
// so, so after a long silence it relaxes to the large one and returns to the small one with
// the first sound. The time each buffer is heard comes from the stream's own clock. When the
// server or its output goes away a stand-in clock keeps the streams going silently until it
// is back, and the user is told.

#include "platform/audio/notice_board.h"
#include "platform/audio/output_device.h"
#include "platform/audio/period_ladder.h"
#include "platform/audio/pipewire_connection.h"
#include "platform/audio/resampler.h"
#include "platform/audio/stand_in_clock.h"
#include "platform/audio/stream_mixer.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

struct pw_stream;

namespace dittaro::audio {

class PipeWireDevice : public OutputDevice, private PipeWireConnection::Client {
public:
    // The period asked for while the operator keys, unless PIPEWIRE_LATENCY names one, and
    // the one asked for otherwise, in frames at 48 kHz.
    static constexpr int kSmallPeriod = 64;
    static constexpr int kLargePeriod = 1024;

    // nullptr when no server answers or it links the stream to no output; `error` says why.
    static std::unique_ptr<PipeWireDevice> open(StreamMixer& mixer, NoticeBoard& notices,
                                                bool lowLatency, std::string& error);
    ~PipeWireDevice() override;

    void setLowLatency(bool low) override;
    double latencySeconds() const override;
    DeviceInfo info() const override;
    std::unique_ptr<Capture> startCapture(std::uint32_t source, DITTARO_RECORDPROC proc,
                                          void* user) override;

    struct Events; // the stream's callbacks, in the source file

private:
    PipeWireDevice(StreamMixer& mixer, NoticeBoard& notices, bool lowLatency);

    void connected(pw_core* core) override;
    void disconnected() override;
    void destroyStream();
    std::string latencyText() const;
    // The stream's state changed (connection thread).
    void stateChanged(int state);
    // The graph asks for a buffer (its real-time thread).
    void process();
    void noteGap();
    // A while after the small period was asked for: is it granted?
    void checkPeriod();
    // Every second while the operator keys: relax after a long silence.
    void checkSilence();
    // The first sound after a relaxed silence (connection thread).
    void wake();
    void askForPeriod();
    // The device keeps going on without our samples at the small period: ask for a larger one.
    void followGaps();
    bool periodChosenByUser() const;

    StreamMixer& mixer_;
    NoticeBoard& notices_;
    std::unique_ptr<PipeWireConnection> connection_;
    std::unique_ptr<StandInClock> standIn_;
    struct Parts;
    std::unique_ptr<Parts> parts_;

    // Connection thread, lock held.
    pw_stream* stream_ = nullptr;
    bool lowLatency_;
    int rate_ = 48000;
    bool streaming_ = false;
    bool failed_ = false;
    bool everStreamed_ = false;
    bool lostReported_ = false;
    bool largePeriodReported_ = false;
    // Beyond four times the small period the gaps measured here came from elsewhere (a busy
    // or virtual machine), and a larger period only made the sidetone lag.
    PeriodLadder ladder_{kSmallPeriod, 4 * kSmallPeriod};
    // Shared with the real-time thread, which tells when it last rendered sound.
    std::atomic<bool> relaxed_{false};
    std::atomic<long long> lastSoundNs_{0};
    unsigned nodeId_ = 0;

    // The real-time thread's own, apart from what it publishes.
    std::unique_ptr<Resampler> resampler_;
    std::vector<std::int16_t> block_;
    long long blockNs_ = 0;
    std::uint32_t blockTimeKind_ = DITTARO_TIME_NONE;
    std::atomic<int> period_{0};
    std::atomic<int> underruns_{0};
    // The gaps that cut into a sound: the ones that tell the period is too small.
    std::atomic<int> audibleGaps_{0};
    bool sounding_ = false;
    // Where the graph's clock was at the last cycle, to see cycles it went on without us.
    std::uint64_t lastPosition_ = 0;
    std::uint64_t lastDuration_ = 0;
    std::atomic<long long> delayNs_{0};
};

} // namespace dittaro::audio
