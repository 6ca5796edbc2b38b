// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Morse from a live sound input, the key source "Audio-Eingang": the input's thread only
// hands its samples over (no lock, no allocation), and a worker thread of our own runs the
// audio decoder on them, so the sound server's real-time thread never waits for it. The
// listener is called on the worker, in the order of the sound; start, stop, hold and status
// may be called from any one other thread.

#include "keying/audio_decoder.h"
#include "keying/sample_ring.h"
#include "platform/audio/sound_capture.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <semaphore>
#include <thread>
#include <vector>

namespace dittaro {

// What the decoder holds instead of following it: the pitch and the speed heard when the
// hold began.
struct LiveAudioHold {
    bool pitch = false;
    bool speed = false;
    bool operator==(const LiveAudioHold&) const = default;
};

struct LiveAudioStatus {
    bool running = false;
    double inputDb = -120;         // input level over the last tenth of a second, dBFS
    std::optional<double> pitchHz; // once found
    std::optional<double> wpm;     // once settled
    LiveAudioHold held;            // what is held now (a hold waits for its value)
    bool keyDown = false;
    std::uint64_t droppedSamples = 0; // the worker fell behind by so many
};

class LiveAudioDecoder {
public:
    // Over five seconds of sound at 96 kHz wait for the worker before any is lost: reading the
    // first characters again once the speed settles is a burst of work, and a busy machine
    // can stall the worker for longer than a second.
    static constexpr std::size_t kRingSamples = 1 << 19;

    // `given`: a pitch or a speed fixed from the start (its rate is the input's).
    LiveAudioDecoder(SoundCapture& capture, AudioDecoderListener& listener,
                     const AudioDecoderSettings& given = {});
    ~LiveAudioDecoder();
    LiveAudioDecoder(const LiveAudioDecoder&) = delete;
    LiveAudioDecoder& operator=(const LiveAudioDecoder&) = delete;

    // False when no input opens or it gives fewer than 8000 samples per second. A hold asked
    // for before takes effect once its value is heard.
    bool start();
    // The input closes, the last character heard is decided and passed on, the worker ends.
    void stop();
    bool running() const { return worker_.joinable(); }
    // The sample rate of the input, 0 before the first start.
    int inputRate() const { return inputRate_; }

    void hold(LiveAudioHold hold);
    LiveAudioStatus status() const;
    // Only from within the listener's calls: the decoder's status at the sound they are about.
    AudioDecoderStatus statusNow() const { return decoder_->status(); }

private:
    static void captured(const float* samples, std::uint32_t count, std::int64_t adcTimeNs,
                         void* user);
    void run();
    void decodeWaiting();
    void decodeBlock(std::size_t n);
    void applyHold();
    AudioDecoderSettings settings() const;
    void publishStatus();

    SoundCapture& capture_;
    AudioDecoderListener& listener_;
    const AudioDecoderSettings given_;
    SampleRing ring_{kRingSamples};
    std::counting_semaphore<> wake_{0};
    std::atomic<bool> stopping_{false};
    int inputRate_ = 0;
    int factor_ = 1; // samples averaged into one for the decoder
    // Samples since the input's thread last woke the worker (its own, but reset at a start).
    std::atomic<std::uint32_t> unwoken_{0};
    std::atomic<std::uint32_t> wakeSamples_{0};

    // The worker's own.
    std::unique_ptr<AudioDecoder> decoder_;
    std::vector<float> block_;
    std::vector<float> reduced_;
    float partialSum_ = 0;
    int partialCount_ = 0;
    std::optional<double> heldPitch_;
    std::optional<double> heldWpm_;
    LiveAudioHold applied_;

    mutable std::mutex mutex_;
    LiveAudioHold wanted_;      // under mutex_
    LiveAudioStatus published_; // under mutex_

    std::thread worker_;
};

} // namespace dittaro
