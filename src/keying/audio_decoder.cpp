// SPDX-License-Identifier: GPL-3.0-or-later
#include "keying/audio_decoder.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace dittaro {
namespace {

// The sound kept while the pitch is still unknown.
constexpr double kWaitingSeconds = 1.5;
// The pitch found is refined within this range, from blocks of this many ticks.
constexpr double kRefineRangeHz = 8;
constexpr int kRefineBlockTicks = 10;
// The envelope (the level of the first tone before any is decided, the level shown) is
// averaged over half a dot; before the speed is known, over a window that serves every
// speed.
constexpr double kAverageOfDot = 0.5;
constexpr double kFirstAverageMs = 30;
// The squelch: a tone this many times above the noise in the spectrum opens it, one
// below the lower figure closes it.
constexpr double kOpenProminence = 4;
constexpr double kCloseProminence = 2;
// Pitch correction: from tones of at least this many dots, the share of the measured error
// corrected after a character, at most so many hertz at a time, the measurements fading by
// this much per character, and how far a given pitch may be corrected.
constexpr double kPitchToneDots = 0.8;
constexpr double kPitchFollow = 0.3;
constexpr double kPitchStep = 0.5;
constexpr double kPitchMemory = 0.9;
constexpr double kGivenPitchRange = 25;
constexpr int kLongestCountedMs = 3000;
// Blocks are taken in pieces of this many samples.
constexpr std::size_t kPiece = 256;
// Samples beyond this size are damage, not sound.
constexpr float kLargestSample = 1e6f;

double searchLow(const AudioDecoderSettings& settings) {
    return settings.pitchHz ? std::min(AudioPitchFinder::kLowestHz, *settings.pitchHz - 150)
                            : AudioPitchFinder::kLowestHz;
}

double searchHigh(const AudioDecoderSettings& settings) {
    return settings.pitchHz ? std::max(AudioPitchFinder::kHighestHz, *settings.pitchHz + 150)
                            : AudioPitchFinder::kHighestHz;
}

} // namespace

AudioDecoder::Characters::Characters(AudioDecoder& decoder) : decoder_(decoder) {
    for (std::uint16_t value = 2; value < texts_.size(); ++value) {
        ElementCode code;
        int count = 0;
        while ((value >> (count + 1)) != 0) {
            ++count;
        }
        for (int i = count - 1; i >= 0; --i) {
            code.add(((value >> i) & 1) != 0);
        }
        texts_[value] = decodeCharacter(code, LetterCase::Lower);
    }
}

void AudioDecoder::Characters::character(const ElementCode& code) {
    if (code.code < texts_.size()) {
        decoder_.listener_.decoded(texts_[code.code]);
    }
}

void AudioDecoder::Characters::wordGap() {
    decoder_.listener_.decoded(" ");
}

AudioDecoder::AudioDecoder(const AudioDecoderSettings& settings, AudioDecoderListener& listener)
    : sampleRate_(
          std::clamp(settings.sampleRate, kAudioDecoderLowestRate, kAudioDecoderHighestRate)),
      listener_(listener), givenPitch_(settings.pitchHz),
      pitchFinder_(sampleRate_, searchLow(settings), searchHigh(settings)), tone_(sampleRate_),
      characters_(*this), classifier_(characters_),
      waiting_(static_cast<std::size_t>(kWaitingSeconds * sampleRate_)) {
    if (settings.wpm) {
        classifier_.holdDotMs(1200.0 / std::clamp<double>(*settings.wpm, kAudioDecoderSlowestWpm,
                                                          kAudioDecoderFastestWpm));
    }
    if (givenPitch_) {
        startFollowing(*givenPitch_);
    }
}

void AudioDecoder::process(std::span<const float> samples) {
    std::array<float, kPiece> piece;
    while (!samples.empty()) {
        const std::size_t n = std::min(samples.size(), kPiece);
        for (std::size_t i = 0; i < n; ++i) {
            const float x = samples[i];
            piece[i] = std::isfinite(x) ? std::clamp(x, -kLargestSample, kLargestSample) : 0.0f;
        }
        processBlock({piece.data(), n});
        samples = samples.subspan(n);
    }
}

void AudioDecoder::process(std::span<const std::int16_t> samples) {
    std::array<float, kPiece> piece;
    while (!samples.empty()) {
        const std::size_t n = std::min(samples.size(), kPiece);
        for (std::size_t i = 0; i < n; ++i) {
            piece[i] = static_cast<float>(samples[i]) / 32768.0f;
        }
        processBlock({piece.data(), n});
        samples = samples.subspan(n);
    }
}

void AudioDecoder::processBlock(std::span<const float> block) {
    double power = 0;
    for (const float x : block) {
        power += static_cast<double>(x) * x;
    }
    const double share = static_cast<double>(block.size()) / (0.1 * sampleRate_);
    inputPower_ += std::min(1.0, share) * (power / static_cast<double>(block.size()) - inputPower_);

    const bool moved = pitchFinder_.push(block) && !givenPitch_;
    if (following_ && !moved) {
        measureNoise();
        const double prominence = pitchFinder_.prominence(tone_.pitch());
        open_ = prominence >= kOpenProminence || (open_ && prominence >= kCloseProminence);
        for (const float x : block) {
            detect(x, position_++);
        }
    } else {
        position_ += static_cast<std::int64_t>(block.size());
    }
    if (givenPitch_) {
        return;
    }
    // The latest sound is kept for a tone found (or another, stronger one) in it.
    for (const float x : block) {
        waiting_[waitingNext_] = x;
        waitingNext_ = (waitingNext_ + 1) % waiting_.size();
    }
    waitingCount_ = std::min(waitingCount_ + block.size(), waiting_.size());
    if (moved) {
        if (following_) {
            // Another, stronger signal: what was heard of the last one is decided, and the
            // new one's level and speed are learnt afresh.
            if (down_) {
                keyEdge({false, tick_});
            }
            classifier_.restart();
            key_.restart();
        }
        startFollowing(*pitchFinder_.pitch());
    }
}

void AudioDecoder::startFollowing(double pitch) {
    following_ = true;
    open_ = true;
    tone_.setPitch(std::clamp(pitch, 100.0, sampleRate_ / 2.0 - 100));
    matchSpeed();
    measureNoise();
    if (waitingCount_ == 0) {
        return;
    }
    const std::int64_t end = position_;
    const std::size_t first = (waitingNext_ + waiting_.size() - waitingCount_) % waiting_.size();
    refinePitch(first);
    // The sound heard while the pitch was being found is gone through twice: once to learn
    // the noise floor, the signal level and the speed, then to decode it.
    for (const bool learning : {true, false}) {
        learning_ = learning;
        tone_.clear();
        key_.rewind();
        tick_ = 0;
        lastEdge_ = 0;
        down_ = false;
        for (std::size_t i = 0; i < waitingCount_; ++i) {
            detect(waiting_[(first + i) % waiting_.size()],
                   end - static_cast<std::int64_t>(waitingCount_ - i));
        }
    }
    waitingCount_ = 0;
}

// The spectrum finds the pitch to a few hertz; over a dash that is enough to turn the
// tone's phase away. The waiting sound, mixed down, shows the rest: how far the phase turns
// from one short block of ticks to the next, over all the blocks where the tone sounds (a
// keyer may start every tone at another phase, so the tones are not compared with each
// other).
void AudioDecoder::refinePitch(std::size_t first) {
    tone_.clear();
    std::complex<double> block{};
    std::complex<double> previous{};
    std::complex<double> turn{};
    int inBlock = 0;
    for (std::size_t i = 0; i < waitingCount_; ++i) {
        if (!tone_.push(waiting_[(first + i) % waiting_.size()])) {
            continue;
        }
        block += tone_.tickMean();
        if (++inBlock == kRefineBlockTicks) {
            turn += block * std::conj(previous);
            previous = block;
            block = {};
            inBlock = 0;
        }
    }
    if (std::abs(turn) == 0) {
        return;
    }
    const double offset =
        std::arg(turn) * tone_.tickRate() / (2 * std::numbers::pi * kRefineBlockTicks);
    if (std::abs(offset) < kRefineRangeHz) {
        tone_.setPitch(std::clamp(tone_.pitch() + offset, 100.0, sampleRate_ / 2.0 - 100));
    }
}

void AudioDecoder::detect(float sample, std::int64_t position) {
    if (tone_.push(sample)) {
        const std::int64_t saved = position_;
        position_ = position;
        tick();
        position_ = saved;
    }
}

void AudioDecoder::tick() {
    const std::complex<double> output = tone_.output();
    sums_[static_cast<std::size_t>(tick_) % sums_.size()] =
        sums_[static_cast<std::size_t>(tick_ - 1) % sums_.size()] + tone_.tickMean();
    const std::span<const KeyEdge> edges =
        key_.update(tick_, tone_.tickMean(), std::abs(output), open_);
    for (const KeyEdge& edge : edges) {
        // Without a tone in the spectrum what seems a tone is noise: it is not passed on,
        // nor is the end of a tone that was not.
        if (edge.down != down_ && (open_ || !edge.down)) {
            keyEdge(edge);
        }
    }
    // The tones of a character are decided together and were all mixed with the same
    // pitch: it is corrected once for them all.
    correctPitch();
    if (!down_ && (key_.quiet() || !open_) && !learning_) {
        classifier_.pauseGoesOn(milliseconds(tick_ - lastEdge_));
    }
    ++tick_;
}

void AudioDecoder::keyEdge(const KeyEdge& edge) {
    const int ms = milliseconds(edge.tick - lastEdge_);
    const std::int64_t start = lastEdge_;
    lastEdge_ = edge.tick;
    down_ = edge.down;
    if (!edge.down) {
        measurePitch(start, edge.tick - 1);
    }
    if (learning_) {
        if (edge.down) {
            classifier_.learnPause(ms);
        } else {
            classifier_.learnMark(ms);
        }
        matchSpeed();
        return;
    }
    // Passed on as the straight-key sampler counts them, up to 3000 ms.
    const int counted = std::min(ms, kLongestCountedMs);
    if (edge.down) {
        listener_.keyDown(counted);
        classifier_.pauseEnded(ms);
    } else {
        listener_.keyUp(counted);
        classifier_.markEnded(ms);
    }
    matchSpeed();
}

// The tone's phase turns by 2 pi times the pitch error per second: the two halves of each
// tone, summed in phase, show how far it turned. The measurements of the last tones,
// weighed by their strength, move the detector onto the tone a little at a time.
void AudioDecoder::measurePitch(std::int64_t from, std::int64_t to) {
    const std::int64_t half = (to - from + 1) / 2;
    if (static_cast<double>(2 * half) <
            kPitchToneDots * classifier_.dotMs() * tone_.tickRate() / 1000 ||
        2 * half >= static_cast<std::int64_t>(sums_.size())) {
        return;
    }
    const auto sum = [this](std::int64_t t) {
        return sums_[static_cast<std::size_t>(t) % sums_.size()];
    };
    const std::complex<double> first = sum(from + half - 1) - sum(from - 1);
    const std::complex<double> second = sum(to) - sum(to - half);
    const std::complex<double> turn = second * std::conj(first);
    const double weight = std::abs(turn);
    if (!(weight > 0)) {
        return;
    }
    const double error =
        std::arg(turn) * tone_.tickRate() / (2 * std::numbers::pi * static_cast<double>(half));
    pitchError_ = (pitchError_ * pitchWeight_ + error * weight) / (pitchWeight_ + weight);
    pitchWeight_ += weight;
    pitchMeasured_ = true;
}

void AudioDecoder::correctPitch() {
    if (!pitchMeasured_) {
        return;
    }
    pitchMeasured_ = false;
    const double correction = std::clamp(kPitchFollow * pitchError_, -kPitchStep, kPitchStep);
    pitchError_ -= correction;
    pitchWeight_ *= kPitchMemory;
    double pitch = tone_.pitch() + correction;
    if (givenPitch_) {
        pitch = std::clamp(pitch, *givenPitch_ - kGivenPitchRange, *givenPitch_ + kGivenPitchRange);
    }
    tone_.setPitch(std::clamp(pitch, 100.0, sampleRate_ / 2.0 - 100));
}

void AudioDecoder::matchSpeed() {
    const double ticksPerMs = tone_.tickRate() / 1000;
    const double averageMs =
        classifier_.settled() ? kAverageOfDot * classifier_.dotMs() : kFirstAverageMs;
    const int average = std::max(1, static_cast<int>(std::lround(averageMs * ticksPerMs)));
    tone_.setAverageTicks(average);
    key_.setFilterTicks(average);
    measureNoise();
    key_.setDotTicks(classifier_.dotMs() * ticksPerMs);
}

// The noise near the pitch in the spectrum, as it comes out of the detector: mixed down
// and averaged over a tick's samples.
void AudioDecoder::measureNoise() {
    key_.setTickNoisePower(pitchFinder_.noiseNear(tone_.pitch()) / tone_.samplesPerTick());
}

int AudioDecoder::milliseconds(std::int64_t ticks) const {
    return std::max(
        1, static_cast<int>(std::lround(static_cast<double>(ticks) * 1000 / tone_.tickRate())));
}

void AudioDecoder::finish() {
    if (!following_) {
        // Sound too short for the pitch to be held: the line that stood out, if any.
        const std::optional<double> candidate = pitchFinder_.candidate();
        if (!candidate) {
            return;
        }
        startFollowing(*candidate);
    }
    // Silence through the detector lets the last tone end.
    const auto tail = static_cast<std::int64_t>(
        (tone_.averageTicks() + 4 * classifier_.dotMs() * tone_.tickRate() / 1000 + 8) *
        tone_.samplesPerTick());
    for (std::int64_t i = 0; i < tail; ++i) {
        detect(0.0f, position_);
    }
    if (down_) {
        keyEdge({false, tick_});
    }
    classifier_.flush();
}

AudioDecoderStatus AudioDecoder::status() const {
    AudioDecoderStatus status;
    status.inputDb = inputPower_ > 1e-12 ? 10 * std::log10(inputPower_) : -120;
    if (following_) {
        status.pitchHz = tone_.pitch();
        const double noise = key_.noiseAmplitude();
        if (key_.signalAmplitude() > 0 && noise > 0) {
            status.signalToNoiseDb = 20 * std::log10(key_.signalAmplitude() / noise);
        }
    }
    if (classifier_.settled()) {
        status.wpm = 1200 / classifier_.dotMs();
    }
    status.keyDown = key_.soundingNow();
    return status;
}

} // namespace dittaro
