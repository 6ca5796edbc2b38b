// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The output through the PipeWire sound server: one playback stream at the graph's rate, the
// mix resampled into it. Off the keying tab it asks the graph for a large period, which lets
// the machine sleep. A small period costs a wake-up of the whole graph every millisecond or
// so; on the keying tab it therefore waits at a period still small enough for the first
// element to sound within a few milliseconds, asks for the smallest from the first sound on,
// and waits again after a quiet stretch. While nothing plays at all the stream rests: the
// graph then no longer wakes it, and the next stream to play wakes it again within a few
// milliseconds. On the keying tab a resting stream wakes for a moment every few seconds, so
// that the sound server does not suspend its output, which would make the first element
// after a rest late; and where another client keeps the graph running at a longer period, a
// woken stream would wait for that client's next cycle, so there it stays awake. The time
// each buffer is heard comes from the stream's own clock. When the server or its output goes away a
// stand-in clock keeps the streams going silently until it is back, and the user is told.

#include "platform/audio/cycle_watch.h"
#include "platform/audio/notice_board.h"
#include "platform/audio/output_device.h"
#include "platform/audio/period_ladder.h"
#include "platform/audio/pipewire_connection.h"
#include "platform/audio/resampler.h"
#include "platform/audio/rest_watch.h"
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
    // The periods asked for, in frames at 48 kHz, unless PIPEWIRE_LATENCY names one: while
    // the operator keys, on the keying tab while nothing sounds, and elsewhere.
    static constexpr int kSmallPeriod = 64;
    static constexpr int kWaitingPeriod = 128;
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
    // The period to ask for now, in frames at 48 kHz.
    int askedPeriod() const;
    std::string latencyText() const;
    // The stream's state changed (connection thread).
    void stateChanged(int state);
    // The graph asks for a buffer (its real-time thread).
    void process();
    // A while after a small period was asked for: is it granted?
    void checkPeriod();
    // Every second: the ladder follows the misses, and on the keying tab a quiet stretch
    // ends the small period.
    void checkSilence();
    // The first sound while waiting (connection thread).
    void wake();
    // Nothing has played for a while (connection thread): the stream rests, unless something
    // started meanwhile.
    void rest();
    // A stream of the mix starts playing (connection thread): a resting stream wakes.
    void resume();
    // A while after waking: a stream that did not start streaming again has lost its output.
    void checkResumed();
    // Every few seconds of a rest on the keying tab: a moment awake.
    void keepOutputAwake();
    // Asks for the period that applies now, unless it was asked for already.
    void askForPeriod();
    // The device keeps going on without our samples at the small period: a larger one; or it
    // has kept up for a while: a smaller one again.
    void followMisses();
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
    bool resting_ = false;
    long long sharedSinceNs_ = -1; // a rest first refused for another client's running graph
    std::string askedLatency_;
    // Beyond four times the small period the misses measured here came from elsewhere (a busy
    // or virtual machine), and a larger period only made the sidetone lag.
    PeriodLadder ladder_{kSmallPeriod, 4 * kSmallPeriod};
    // Shared with the real-time thread, which tells when it last rendered sound. Waiting: on
    // the keying tab, no sound for a while.
    std::atomic<bool> waiting_;
    std::atomic<long long> lastSoundNs_{0};
    unsigned nodeId_ = 0;

    // The real-time thread's own, apart from what it publishes.
    std::unique_ptr<Resampler> resampler_;
    std::vector<std::int16_t> block_;
    long long blockNs_ = 0;
    std::uint32_t blockTimeKind_ = DITTARO_TIME_NONE;
    std::atomic<int> period_{0};
    CycleWatch cycles_;
    RestWatch restWatch_;
    std::atomic<int> captures_{0}; // running; the output does not rest meanwhile
    std::atomic<long long> delayNs_{0};
};

} // namespace dittaro::audio
