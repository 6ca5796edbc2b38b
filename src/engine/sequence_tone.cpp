// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/sequence_tone.h"

#include <algorithm>
#include <cstdlib>

namespace dittaro {
namespace {

constexpr std::size_t kBandScratchSamples = 4096;

} // namespace

SequenceTone::SequenceTone(const std::atomic<int>& pitch, Phase phase)
    : pitch_(pitch), phase_(phase) {
    prepare(5, false, 4);
}

SequenceTone::~SequenceTone() {
    if (audio_ != nullptr && stream_ != 0) {
        audio_->stop(stream_);
    }
}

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
    if (!generator_.ended()) {
        return false;
    }
    // The previous stream may still owe its closing call; once stopped it never calls again,
    // so the generator can be reset safely.
    if (audio_ != nullptr && stream_ != 0) {
        audio_->stop(stream_);
    }
    samples_ = std::move(samples);
    band_ = std::move(band);
    if (band_) {
        long long total = 0;
        for (int count : samples_) {
            total += std::abs(count);
        }
        band_->fadeOutAtEnd(total);
        bandScratch_.resize(kBandScratchSamples);
    }
    if (phase_ == Phase::ResetAtPlay) {
        generator_.resetPhase();
    }
    generator_.start(samples_);
    audio_ = &audio;
    stream_ = audio.createStream(&SequenceTone::callback, this);
    if (stream_ == 0 || !audio.play(stream_, true)) {
        generator_.start({});
        return false;
    }
    return true;
}

void SequenceTone::stop() {
    if (audio_ != nullptr && stream_ != 0) {
        audio_->stop(stream_);
    }
    generator_.start({});
}

std::uint32_t SequenceTone::fillOnTheBand(void* buffer, std::uint32_t length) {
    if (generator_.ended()) {
        return kStreamEnd;
    }
    // The volume is in the tone table; the band keeps it.
    const double peak = builtVolume_ * 1000.0;
    const int pitch = pitch_.load(std::memory_order_relaxed);
    auto* out = static_cast<std::int16_t*>(buffer);
    const std::size_t count = length / 2;
    std::size_t written = 0;
    while (written < count) {
        const std::size_t chunk = std::min(count - written, bandScratch_.size());
        const std::size_t got = generator_.fill(bandScratch_.data(), chunk, pitch, 1);
        band_->mix(bandScratch_.data(), peak, out + written, got, peak);
        written += got;
        if (got < chunk) {
            break;
        }
    }
    return static_cast<std::uint32_t>(written * 2);
}

std::uint32_t SequenceTone::callback(StreamHandle, void* buffer, std::uint32_t length, void* user) {
    auto& self = *static_cast<SequenceTone*>(user);
    const std::uint32_t result =
        self.band_ ? self.fillOnTheBand(buffer, length)
                   : fillStreamBuffer(self.generator_, buffer, length,
                                      self.pitch_.load(std::memory_order_relaxed), 1);
    if (result == kStreamEnd && self.onEnd_) {
        self.onEnd_();
    }
    return result;
}

} // namespace dittaro
