// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/wav_render.h"

#include "common/numeric.h"
#include "engine/band_fist.h"
#include "engine/band_mixer.h"
#include "engine/element_sequence.h"
#include "engine/tone_tables.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <numbers>

namespace dittaro {

// The ramp is a quarter sine over rampLength steps, at least 1, so the division is safe. The tone
// period is computed on its first quarter only and mirrored: t[half - i] repeats t[i], and the
// second half is its negative, leaving entries 0, 22050 and 44100 at 0.
RenderTables buildRenderTables(double amplitude, int rampMs) {
    RenderTables tables;
    tables.rampLength = rampLength(rampMs, kRenderRate);
    tables.ramp.resize(tables.rampLength + 1);
    for (int i = 0; i <= tables.rampLength; ++i) {
        tables.ramp[i] = std::sin(i * std::numbers::pi / (2 * tables.rampLength));
    }

    constexpr int half = kRenderRate / 2;
    constexpr int quarter = kRenderRate / 4;
    std::vector<double>& t = tables.tone;
    t.assign(kRenderRate + 1, 0.0);
    for (int i = 1; i <= quarter; ++i) {
        const double value =
            std::sin(i * (2 * std::numbers::pi) / kRenderRate) * kRenderPeak * amplitude;
        // Clamping after scaling by the amplitude flattens the crests when the amplitude is above
        // 1.
        t[i] = std::clamp(value, -kRenderPeak, kRenderPeak);
        t[half - i] = t[i];
        t[half + i] = -t[i];
        t[kRenderRate - i] = -t[i];
    }
    return tables;
}

std::vector<long long> renderSampleCounts(std::string_view timingText) {
    std::vector<long long> counts;
    for (int ms : parseTimingText(timingText)) {
        // Rounded with the sign kept, so a negative count stays negative; example: 60 ms gives
        // 2646 samples.
        counts.push_back(nearest(ms / 1000.0 * kRenderRate));
    }
    return counts;
}

SampleRenderer::SampleRenderer(const RenderTables& tables, int pitch, Sink sink)
    : tables_(tables), pitch_(std::clamp(pitch, 0, kRenderRate)), sink_(std::move(sink)) {
    const double full = tables.ramp[tables.rampLength];
    open_.resize(tables.tone.size());
    for (std::size_t i = 0; i < open_.size(); ++i) {
        open_[i] = static_cast<std::int16_t>(nearest(full * tables.tone[i]));
    }
    // The reserved capacity is the block size: put and the bulk loops flush whenever the buffer
    // reaches it.
    buffer_.reserve(1 << 16);
}

void SampleRenderer::element(long long count) {
    if (count >= 0) {
        tone(count);
    } else {
        silence(-count);
    }
}

void SampleRenderer::flush() {
    if (!buffer_.empty()) {
        sink_(buffer_);
        buffer_.clear();
    }
}

std::int16_t SampleRenderer::rampedSample() {
    // With a pitch of at most 44100 one subtraction equals the modulo.
    if (phase_ > kRenderRate) {
        phase_ -= kRenderRate;
    }
    const auto sample =
        static_cast<std::int16_t>(nearest(tables_.ramp[envelope_] * tables_.tone[phase_]));
    // Example: phase 44000 at 800 Hz steps to 44800, and the next call folds it to 700.
    phase_ += pitch_;
    return sample;
}

// Finishes any rising ramp sample by sample, then copies the fully open table in runs that fill
// the buffer to capacity. The envelope carries over between elements, so a tone after a short
// silence rises only from where the fall stopped.
void SampleRenderer::tone(long long count) {
    const int n = tables_.rampLength;
    for (; count > 0 && envelope_ < n; --count) {
        put(rampedSample());
        ++envelope_;
    }
    while (count > 0) {
        const long long room = static_cast<long long>(buffer_.capacity() - buffer_.size());
        const long long run = std::min(count, room);
        const std::size_t start = buffer_.size();
        buffer_.resize(start + static_cast<std::size_t>(run));
        std::int16_t* out = buffer_.data() + start;
        const std::int16_t* open = open_.data();
        int phase = phase_;
        for (long long k = 0; k < run; ++k) {
            if (phase > kRenderRate) {
                phase -= kRenderRate;
            }
            out[k] = open[phase];
            phase += pitch_;
        }
        phase_ = phase;
        count -= run;
        if (buffer_.size() == buffer_.capacity()) {
            flush();
        }
    }
}

// The fall keeps the running phase, so the wave continues without a jump; a silence shorter than
// the ramp leaves the envelope partly open.
void SampleRenderer::silence(long long count) {
    for (; count > 0 && envelope_ > 0; --count) {
        put(rampedSample());
        --envelope_;
    }
    if (count > 0) {
        // Once the fall has ended the next tone starts again at the zero crossing.
        phase_ = 0;
    }
    while (count > 0) {
        const long long room = static_cast<long long>(buffer_.capacity() - buffer_.size());
        const long long run = std::min(count, room);
        buffer_.insert(buffer_.end(), static_cast<std::size_t>(run), 0);
        count -= run;
        if (buffer_.size() == buffer_.capacity()) {
            flush();
        }
    }
}

// Band settings are first held within their limits; the fist re-times the counts with the band's
// seed only when active, otherwise they pass unchanged.
std::vector<long long> keyedForBand(const RenderSettings& settings, std::vector<long long> counts) {
    const BandConditions band = withinBandLimits(settings.band);
    const Fist fist{band.jitter, band.dashWeight};
    return fist.active() ? keyedByFist(counts, fist, settings.bandSeed) : counts;
}

// The total sample count tells the mixer where to fade out; an amplitude above 1 is passed as the
// overtone flag.
SampleRenderer::Sink onTheBand(const RenderSettings& settings, long long dotSamples,
                               const std::vector<long long>& counts, SampleRenderer::Sink next) {
    long long total = 0;
    for (long long count : counts) {
        total += std::llabs(count);
    }
    const BandSetup setup{kRenderRate, settings.pitch, settings.rampMs, settings.amplitude > 1,
                          dotSamples,  total};
    std::shared_ptr<BandMixer> mixer = bandMixerFor(settings.band, settings.bandSeed, setup);
    if (!mixer) {
        return next;
    }
    mixer->fadeOutAtEnd(total);
    // The mix buffer sits behind a shared_ptr so every copy of the returned sink reuses the same
    // one, resized to each block.
    auto mixed = std::make_shared<std::vector<std::int16_t>>();
    return [mixer, mixed, next = std::move(next)](std::span<const std::int16_t> block) {
        mixed->resize(block.size());
        mixer->mix(block.data(), kRenderPeak, mixed->data(), block.size(), kRenderPeak);
        next(*mixed);
    };
}

} // namespace dittaro
