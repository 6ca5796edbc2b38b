// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Morse from sound: samples in, key-down and key-up with their measured lengths and
// decoded text out. The pitch is found by itself (or given), the tone's envelope is taken
// with a detector matched to the speed, key changes are judged against a tracked noise
// floor and signal level, and the speed follows the sender (or is held).
//
// Streaming: memory stays the same however long the sound, and blocks of samples cost no
// allocation. One thread feeds it (a capture callback or a file reader); the listener is
// called on that thread, in the order of the sound, and must not block. A window posts
// what it is told to its own thread.

#include "keying/audio_pitch_finder.h"
#include "keying/key_detector.h"
#include "keying/morse_timing_classifier.h"
#include "keying/tone_detector.h"

#include <array>
#include <complex>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace dittaro {

constexpr int kAudioDecoderLowestRate = 8000;
constexpr int kAudioDecoderHighestRate = 48000;
constexpr int kAudioDecoderSlowestWpm = 5;
constexpr int kAudioDecoderFastestWpm = 60;

struct AudioDecoderSettings {
    int sampleRate = 44100;        // 8000 .. 48000 per second
    std::optional<double> pitchHz; // a given pitch; otherwise found between 300 and 1200 Hz
    std::optional<double> wpm;     // a held speed (5 .. 60); otherwise followed
};

class AudioDecoderListener {
public:
    virtual ~AudioDecoderListener() = default;
    // A tone began after a pause of this many milliseconds (the first one: since the sound
    // began to be followed). Lengths are whole milliseconds, at most 3000, as the
    // straight-key sampler counts them, so that they go into a recording as its do. Key
    // changes come a character at a time, when the character is decided.
    virtual void keyDown(int pauseMs) = 0;
    // A tone of this many milliseconds ended.
    virtual void keyUp(int toneMs) = 0;
    // A character as the live decoders show it (Windows-1252, lower-case form of the code
    // table), or a word gap as a blank.
    virtual void decoded(std::string_view text) = 0;
    // The last `count` characters passed to decoded() (blanks included) are withdrawn;
    // the corrected text follows through decoded().
    virtual void withdraw([[maybe_unused]] int count) {}
};

struct AudioDecoderStatus {
    double inputDb = -120;         // input level over the last tenth of a second, dBFS (RMS)
    double signalToNoiseDb = 0;    // the tone over the noise in the detector; 0 without a tone
    std::optional<double> pitchHz; // the tone followed, once found
    std::optional<double> wpm;     // the speed, once settled or when held
    bool keyDown = false;
};

class AudioDecoder {
public:
    // The rate must lie between 8000 and 48000, a given pitch below half of it.
    AudioDecoder(const AudioDecoderSettings& settings, AudioDecoderListener& listener);

    // Mono samples, full scale 1.0 (or 32768 for 16-bit).
    void process(std::span<const float> samples);
    void process(std::span<const std::int16_t> samples);
    // The sound has ended: the last tone and character are decided.
    void finish();

    AudioDecoderStatus status() const;
    // The number of samples taken in; while the listener is called, the sample being worked
    // on.
    std::int64_t position() const { return position_; }

private:
    class Characters : public MorseCharacterSink {
    public:
        explicit Characters(AudioDecoder& decoder);
        void character(const ElementCode& code) override;
        void wordGap() override;

    private:
        AudioDecoder& decoder_;
        // The text of every code of up to eight elements, made once.
        std::array<std::string, 512> texts_;
    };

    void processBlock(std::span<const float> block);
    void startFollowing(double pitch);
    void refinePitch(std::size_t first);
    void detect(float sample, std::int64_t position);
    void tick();
    void keyEdge(const KeyEdge& edge);
    void measurePitch(std::int64_t from, std::int64_t to);
    void correctPitch();
    void matchSpeed();
    void measureNoise();
    int milliseconds(std::int64_t ticks) const;

    int sampleRate_;
    AudioDecoderListener& listener_;
    std::optional<double> givenPitch_;
    AudioPitchFinder pitchFinder_;
    ToneDetector tone_;
    KeyDetector key_;
    Characters characters_;
    MorseTimingClassifier classifier_;

    // Before the pitch is known, the latest sound waits here, to be decoded once it is.
    std::vector<float> waiting_;
    std::size_t waitingNext_ = 0;
    std::size_t waitingCount_ = 0;

    bool following_ = false;
    bool learning_ = false; // the first pass over the waiting sound
    bool open_ = false;
    std::int64_t position_ = 0;
    std::int64_t tick_ = 0;
    std::int64_t lastEdge_ = 0;
    bool down_ = false; // the key as passed on
    // The sums of the ticks' means up to each of the last ticks, for the pitch correction.
    std::array<std::complex<double>, 8192> sums_{};
    double pitchError_ = 0;  // measured, in hertz
    double pitchWeight_ = 0; // how much the measurement says
    bool pitchMeasured_ = false;
    double inputPower_ = 0;
};

} // namespace dittaro
