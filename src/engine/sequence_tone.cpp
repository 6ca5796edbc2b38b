// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/sequence_tone.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace dittaro {
namespace {

// The band path fills at most this many samples per pass, so a request for 10000 runs as 4096,
// 4096 and 1808.
constexpr std::size_t kBandScratchSamples = 4096;

} // namespace

// Builds default tables for 5 ms, no overtones and volume 4, so the generator has tables before
// the first prepare().
SequenceTone::SequenceTone(const std::atomic<int>& pitch, Phase phase)
    : pitch_(pitch), phase_(phase) {
    prepare(5, false, 4);
}

SequenceTone::~SequenceTone() {
    if (audio_ != nullptr && stream_ != 0) {
        audio_->stop(stream_);
    }
}

// Volume scales the peak: volume 4 builds a table with peak 4000, with a first argument of 4400
// when overtones are on, so the fill calls pass volume 1. setTables runs on every call, even when
// nothing was rebuilt.
void SequenceTone::prepare(int hardnessMs, bool overtones, int volume) {
    if (hardnessMs != builtHardnessMs_) {
        ramp_ = buildRampTable<double>(rampLength(hardnessMs, kStreamRate));
        builtHardnessMs_ = hardnessMs;
    }
    if (overtones != builtOvertones_ || volume != builtVolume_) {
        const double peak = volume * 1000.0;
        tone_ = buildToneTable<float>(overtones ? peak * 1.1 : peak, peak);
        builtOvertones_ = overtones;
        builtVolume_ = volume;
    }
    generator_.setTables(tone_.data(), ramp_.data(), static_cast<int>(ramp_.size()) - 1);
}

bool SequenceTone::play(AudioOutput& audio, std::vector<int> samples,
                        std::unique_ptr<BandMixer> band) {
    // The audio thread may have ended the chain a moment before it marks the generator.
    const bool over =
        generator_.ended() || (!chunks_.empty() && chunks_.back()->next.load() == &endMark_);
    // While a list or the lists following it still sound, play() refuses, and follow() is the way
    // to add to them.
    if (!over) {
        return false;
    }
    // The previous stream may still owe its closing call; once stopped it never calls again,
    // so the generator can be reset safely.
    if (audio_ != nullptr && stream_ != 0) {
        audio_->stop(stream_);
    }
    // The chain restarts with a single chunk, published as sounding so that forgetPlayed() keeps
    // it.
    chunks_.clear();
    chunks_.push_back(std::make_unique<Chunk>());
    current_ = chunks_.back().get();
    current_->samples = std::move(samples);
    sounding_.store(current_);
    band_ = std::move(band);
    // The fade spans the whole list: counts of 400, -400 and 1200 sum to 2000 samples.
    if (band_) {
        long long total = 0;
        for (int count : current_->samples) {
            total += std::abs(count);
        }
        band_->fadeOutAtEnd(total);
        bandScratch_.resize(kBandScratchSamples);
    }
    // With Phase::Continue, the phase runs on from the previous list.
    if (phase_ == Phase::ResetAtPlay) {
        generator_.resetPhase();
    }
    generator_.start(current_->samples);
    // Both values are reset before the stream exists, so the first callback measures from this
    // list.
    filled_ = 0;
    heardStartNs_.store(0, std::memory_order_release);
    audio_ = &audio;
    stream_ = audio.createStream(&SequenceTone::callback, this);
    // On failure the generator is emptied and the chain cleared, so ended() is true and the next
    // play() is accepted.
    if (stream_ == 0 || !audio.play(stream_, true)) {
        generator_.start({});
        chunks_.clear();
        return false;
    }
    return true;
}

// Only this thread links chunks, so the compare-and-set from nullptr fails only when the audio
// thread has put endMark_ there.
bool SequenceTone::follow(std::vector<int> samples) {
    if (chunks_.empty() || samples.empty()) {
        return false;
    }
    auto chunk = std::make_unique<Chunk>();
    chunk->samples = std::move(samples);
    Chunk* last = nullptr;
    // Fails when the audio thread has ended on the last list: nothing plays any more.
    if (!chunks_.back()->next.compare_exchange_strong(last, chunk.get())) {
        return false;
    }
    chunks_.push_back(std::move(chunk));
    forgetPlayed();
    return true;
}

// Example: in a chain A, B, C with the audio thread on A, A.next is B, so it is cut to nullptr and
// B and C are erased. If A.next has meanwhile become endMark_, the audio thread has left A and the
// walk tries B.
void SequenceTone::dropFollowing() {
    // The lists the audio thread has left are marked; the first one that is not is the one
    // that sounds, and the cut goes after it unless the audio thread moves on first.
    for (std::size_t i = 0; i < chunks_.size(); ++i) {
        Chunk* next = chunks_[i]->next.load();
        while (next != nullptr && next != &endMark_) {
            if (chunks_[i]->next.compare_exchange_weak(next, nullptr)) {
                chunks_.erase(chunks_.begin() + static_cast<std::ptrdiff_t>(i) + 1, chunks_.end());
                return;
            }
        }
        if (next == nullptr) {
            return;
        }
    }
}

void SequenceTone::forgetPlayed() {
    const Chunk* sounding = sounding_.load(std::memory_order_acquire);
    // Keeps the sounding chunk and everything after it, and always at least one chunk, the one
    // that follow() links to.
    while (chunks_.size() > 1 && chunks_.front().get() != sounding) {
        chunks_.pop_front();
    }
}

void SequenceTone::stop() {
    if (audio_ != nullptr && stream_ != 0) {
        audio_->stop(stream_);
    }
    generator_.start({});
    chunks_.clear();
}

struct SequenceTone::Continuation : NoElementEvents {
    SequenceTone& tone;

    // The exchange marks the list being left and takes its successor in one atomic step. A
    // follow() before it is taken up, and one after it fails on the mark, so no handed-over list
    // is lost. With nothing linked, the mark stays and it returns false.
    bool following(std::span<const int>& samples) {
        Chunk* next = tone.current_->next.exchange(&tone.endMark_);
        if (next == nullptr) {
            return false;
        }
        tone.current_ = next;
        // This release pairs with the acquire in forgetPlayed(), which frees the chunks before
        // this one.
        tone.sounding_.store(next, std::memory_order_release);
        samples = next->samples;
        return true;
    }
};

std::uint32_t SequenceTone::fillOnTheBand(void* buffer, std::uint32_t length) {
    if (generator_.ended()) {
        return kStreamEnd;
    }
    // The volume is in the tone table; the band keeps it.
    const double peak = builtVolume_ * 1000.0;
    const int pitch = pitch_.load(std::memory_order_relaxed);
    auto* out = static_cast<std::int16_t*>(buffer);
    const std::size_t count = length / 2;
    Continuation continuation{{}, *this};
    std::size_t written = 0;
    while (written < count) {
        const std::size_t chunk = std::min(count - written, bandScratch_.size());
        // The generator fills the scratch at volume 1, and the band mixes it into the output at
        // the current offset; a short pass ends the loop.
        const std::size_t got = generator_.fill(bandScratch_.data(), chunk, pitch, 1, continuation);
        band_->mix(bandScratch_.data(), peak, out + written, got, peak);
        written += got;
        if (got < chunk) {
            break;
        }
    }
    return static_cast<std::uint32_t>(written * 2);
}

// Each callback estimates when the first sample was heard as its buffer time minus filled_ /
// kStreamRate seconds. After kStreamRate samples have been filled, a buffer at time T gives T
// minus 1 s.
std::uint32_t SequenceTone::callback(StreamHandle, void* buffer, std::uint32_t length, void* user) {
    auto& self = *static_cast<SequenceTone*>(user);
    const BufferTime heard = self.audio_->bufferTime();
    // Without a time from the output, the steady clock's current time is used, which is the time
    // of filling.
    const long long bufferNs = heard.source == BufferTime::Source::None
                                   ? std::chrono::duration_cast<std::chrono::nanoseconds>(
                                         std::chrono::steady_clock::now().time_since_epoch())
                                         .count()
                                   : heard.ns;
    // A callback may come late, never early: the earliest start any buffer gives is the
    // truest.
    const long long start = bufferNs - self.filled_ * 1'000'000'000LL / kStreamRate;
    const long long known = self.heardStartNs_.load(std::memory_order_relaxed);
    if (known == 0 || start < known) {
        self.heardStartNs_.store(start, std::memory_order_release);
    }
    const std::uint32_t result = self.band_
                                     ? self.fillOnTheBand(buffer, length)
                                     : fillStreamBuffer(self.generator_, buffer, length,
                                                        self.pitch_.load(std::memory_order_relaxed),
                                                        1, Continuation{{}, self});
    // Only data buffers advance filled_, converted from bytes to samples; at the end, the handler
    // runs on the audio thread.
    if (result == kStreamEnd) {
        if (self.onEnd_) {
            self.onEnd_();
        }
    } else {
        self.filled_ += result / 2;
    }
    return result;
}

} // namespace dittaro
