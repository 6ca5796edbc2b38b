// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/sidetone.h"

#include "common/numeric.h"
#include "engine/tone_tables.h"

#include <algorithm>
#include <cstdint>

namespace dittaro {

Sidetone::Sidetone(AudioOutput& audio, const SoundSettings& settings)
    : audio_(audio), settings_(settings) {}

// The stream was created with this object as its user pointer, so it is stopped before the object
// goes away.
Sidetone::~Sidetone() {
    if (stream_ != 0) {
        audio_.stop(stream_);
    }
}

bool Sidetone::prepare() {
    // A sounding sidetone must not read the table while it is rebuilt.
    if (stream_ != 0) {
        audio_.stop(stream_);
    }
    // With overtones the sine is scaled to 1100 and clamped at 1000, so its peaks flatten (at sin
    // = 1, 1100 becomes 1000) and harmonics appear; without them, gain and limit are equal and the
    // sine stays pure.
    table_ = buildToneTable<double>(settings_.overtones ? 1100 : 1000, 1000);
    // The stream is created once; later calls only rebuild the table and reuse it.
    if (stream_ == 0) {
        stream_ = audio_.createStream(&Sidetone::callback, this);
        if (stream_ == 0) {
            return false;
        }
    }
    // The callback writes zeros while silent_ is set, so this play-and-stop primes the stream
    // without sounding.
    silent_ = true;
    audio_.play(stream_, true);
    audio_.stop(stream_);
    silent_ = false;
    return true;
}

void Sidetone::start() {
    if (stream_ == 0) {
        return;
    }
    // Stopping first keeps the callback away from the phase while it is reset.
    audio_.stop(stream_);
    // Because the phase is reset on every start, each tone begins at table entry 0.
    phase_ = 0;
    audio_.play(stream_, true);
}

void Sidetone::stop() {
    if (stream_ != 0) {
        audio_.stop(stream_);
    }
}

bool Sidetone::running() {
    return stream_ != 0 && audio_.isActive(stream_);
}

// length is in bytes of 16-bit samples, so count is half of it, and the full byte count is
// returned as filled.
std::uint32_t Sidetone::callback(StreamHandle, void* buffer, std::uint32_t length, void* user) {
    auto& self = *static_cast<Sidetone*>(user);
    // The pitch is the phase step per sample, clamped so that one step never passes a whole
    // period.
    const int pitch =
        std::clamp(self.settings_.pitch.load(std::memory_order_relaxed), 0, kToneTablePeriod - 1);
    const int volume = self.settings_.volume.load(std::memory_order_relaxed);
    auto* out = static_cast<std::int16_t*>(buffer);
    const std::uint32_t count = length / 2;
    if (self.silent_.load()) {
        std::fill_n(out, count, std::int16_t{0});
        return count * 2;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        // The phase is folded back only once it passes the period, which keeps it a valid index.
        if (self.phase_ > kToneTablePeriod - 1) {
            self.phase_ %= kToneTablePeriod;
        }
        // Volume scales the table value, e.g. 4 × 1000 = 4000, and the result is clamped to the
        // 16-bit range.
        out[i] = static_cast<std::int16_t>(
            std::clamp<long long>(nearest(volume * self.table_[self.phase_]), -32768, 32767));
        self.phase_ += pitch;
    }
    return count * 2;
}

void SoundTest::setTicked(bool ticked) {
    // Ignoring a repeated value means a second tick does not restart the tone and reset its phase.
    if (ticked == ticked_) {
        return;
    }
    ticked_ = ticked;
    if (ticked) {
        sidetone_.start();
    } else {
        sidetone_.stop();
    }
}

} // namespace dittaro
