// SPDX-License-Identifier: GPL-3.0-or-later
#include "keying/live_audio_decoder.h"

#include <chrono>

namespace dittaro {
namespace {

// The samples taken from the ring at a time.
constexpr std::size_t kBlockSamples = 4096;
// The worker is woken for every 5 ms of sound, and without sound still looks at the hold and
// the status this often.
constexpr int kWakesPerSecond = 200;
constexpr auto kIdleWake = std::chrono::milliseconds(100);

} // namespace

LiveAudioDecoder::LiveAudioDecoder(SoundCapture& capture, AudioDecoderListener& listener,
                                   const AudioDecoderSettings& given)
    : capture_(capture), listener_(listener), given_(given), block_(kBlockSamples),
      reduced_(kBlockSamples) {}

LiveAudioDecoder::~LiveAudioDecoder() {
    stop();
}

bool LiveAudioDecoder::start() {
    if (running()) {
        return true;
    }
    ring_.clear();
    unwoken_.store(0, std::memory_order_relaxed);
    wakeSamples_.store(0, std::memory_order_relaxed);
    stopping_.store(false, std::memory_order_relaxed);
    const int rate = capture_.startCapture(&LiveAudioDecoder::captured, this);
    if (rate < kAudioDecoderLowestRate) {
        if (rate > 0) {
            capture_.stopCapture();
        }
        return false;
    }
    inputRate_ = rate;
    wakeSamples_ = static_cast<std::uint32_t>(rate / kWakesPerSecond);
    // A device faster than the decoder takes is averaged down: the tone lies far below
    // half of any rate that results.
    factor_ = (rate + kAudioDecoderHighestRate - 1) / kAudioDecoderHighestRate;
    partialSum_ = 0;
    partialCount_ = 0;
    LiveAudioHold wanted;
    {
        std::lock_guard lock(mutex_);
        wanted = wanted_;
        published_ = {};
        published_.running = true;
    }
    // A value held before the input last closed is held again.
    if (!wanted.pitch) {
        heldPitch_.reset();
    }
    if (!wanted.speed) {
        heldWpm_.reset();
    }
    applied_ = {heldPitch_.has_value(), heldWpm_.has_value()};
    decoder_ = std::make_unique<AudioDecoder>(settings(), listener_);
    worker_ = std::thread([this] { run(); });
    return true;
}

void LiveAudioDecoder::stop() {
    if (!running()) {
        return;
    }
    capture_.stopCapture();
    stopping_.store(true, std::memory_order_release);
    wake_.release();
    worker_.join();
}

void LiveAudioDecoder::hold(LiveAudioHold hold) {
    {
        std::lock_guard lock(mutex_);
        wanted_ = hold;
    }
    wake_.release();
}

LiveAudioStatus LiveAudioDecoder::status() const {
    std::lock_guard lock(mutex_);
    return published_;
}

void LiveAudioDecoder::captured(const float* samples, std::uint32_t count, std::int64_t,
                                void* user) {
    auto& self = *static_cast<LiveAudioDecoder*>(user);
    self.ring_.write({samples, count});
    // A sound server running at a small period calls every millisecond or so: the worker is
    // woken for a few milliseconds of sound at a time, which costs no delay worth counting.
    const std::uint32_t unwoken = self.unwoken_.load(std::memory_order_relaxed) + count;
    if (unwoken >= self.wakeSamples_.load(std::memory_order_relaxed)) {
        self.unwoken_.store(0, std::memory_order_relaxed);
        self.wake_.release();
    } else {
        self.unwoken_.store(unwoken, std::memory_order_relaxed);
    }
}

AudioDecoderSettings LiveAudioDecoder::settings() const {
    AudioDecoderSettings settings = given_;
    settings.sampleRate = inputRate_ / factor_;
    if (applied_.pitch) {
        settings.pitchHz = heldPitch_;
    }
    if (applied_.speed) {
        settings.wpm = heldWpm_;
    }
    return settings;
}

void LiveAudioDecoder::run() {
    while (!stopping_.load(std::memory_order_acquire)) {
        (void)wake_.try_acquire_for(kIdleWake);
        decodeWaiting();
        applyHold();
        publishStatus();
    }
    decodeWaiting();
    decoder_->finish();
    publishStatus();
    std::lock_guard lock(mutex_);
    published_.running = false;
}

// A worker that has fallen behind looks at the hold after every block, so that a hold waiting
// for its value takes it where it was heard rather than after the whole backlog.
void LiveAudioDecoder::decodeWaiting() {
    while (const std::size_t n = ring_.read(block_)) {
        decodeBlock(n);
        applyHold();
    }
}

void LiveAudioDecoder::decodeBlock(std::size_t n) {
    if (factor_ == 1) {
        decoder_->process(std::span<const float>(block_.data(), n));
        return;
    }
    std::size_t reduced = 0;
    for (std::size_t i = 0; i < n; ++i) {
        partialSum_ += block_[i];
        if (++partialCount_ == factor_) {
            reduced_[reduced++] = partialSum_ / static_cast<float>(factor_);
            partialSum_ = 0;
            partialCount_ = 0;
        }
    }
    decoder_->process(std::span<const float>(reduced_.data(), reduced));
}

// A change of what is held decides what was heard so far and starts the decoder afresh with
// the held values; a hold whose value is not yet heard waits for it.
void LiveAudioDecoder::applyHold() {
    LiveAudioHold wanted;
    {
        std::lock_guard lock(mutex_);
        wanted = wanted_;
    }
    if (wanted == applied_) {
        return;
    }
    const AudioDecoderStatus heard = decoder_->status();
    LiveAudioHold next = applied_;
    if (wanted.pitch != applied_.pitch && (!wanted.pitch || heard.pitchHz)) {
        next.pitch = wanted.pitch;
        heldPitch_ = wanted.pitch ? heard.pitchHz : std::nullopt;
    }
    if (wanted.speed != applied_.speed && (!wanted.speed || heard.wpm)) {
        next.speed = wanted.speed;
        heldWpm_ = wanted.speed ? heard.wpm : std::nullopt;
    }
    if (next == applied_) {
        return;
    }
    applied_ = next;
    decoder_->finish();
    decoder_ = std::make_unique<AudioDecoder>(settings(), listener_);
}

void LiveAudioDecoder::publishStatus() {
    const AudioDecoderStatus heard = decoder_->status();
    std::lock_guard lock(mutex_);
    published_.inputDb = heard.inputDb;
    published_.pitchHz = heard.pitchHz;
    published_.wpm = heard.wpm;
    published_.keyDown = heard.keyDown;
    published_.held = applied_;
    published_.droppedSamples = ring_.dropped();
}

} // namespace dittaro
