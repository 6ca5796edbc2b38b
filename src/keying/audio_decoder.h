// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Morse from sound: samples in, key-down and key-up with their measured lengths and
// decoded text out. The pitch is found by itself (or near one given), the tone is taken with a
// narrow detector, and tones, gaps and characters are decided together (character_search)
// against a tracked noise floor and signal level, at a speed that follows the sender (or is
// held). Until the speed has settled the characters shown are provisional: once it has,
// the sound so far is read again at that speed and what differs is withdrawn and shown
// anew; a word heard weakly that the shipped texts lack may be withdrawn once it has ended,
// for one they have (word_check). A file and a live input are decoded alike.
//
// Streaming: memory stays the same however long the sound, and blocks of samples cost no
// allocation. One thread feeds it (a capture callback or a file reader); the listener is
// called on that thread, in the order of the sound, and must not block. A window posts
// what it is told to its own thread.

#include "keying/audio_pitch_finder.h"
#include "keying/burst_watch.h"
#include "keying/character_search.h"
#include "keying/morse_code_tree.h"
#include "keying/morse_speed_tracker.h"
#include "keying/tone_detector.h"
#include "keying/word_check.h"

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
    std::optional<double> pitchHz; // the tone is found within 25 Hz of it; without, 300-1200 Hz
    std::optional<double> wpm;     // a held speed (5 .. 60); otherwise followed
};

class AudioDecoderListener {
public:
    virtual ~AudioDecoderListener() = default;
    // A tone began after a pause of this many milliseconds (the first one: since the sound
    // began to be followed). Lengths are whole milliseconds, at most 3000, as the
    // straight-key sampler counts them, so that they go into a recording as its do. Key
    // changes come a character at a time, when the character is decided, and only once the
    // speed has settled: they match the text that stands, but for a word the word check
    // corrects, whose tones they keep as heard.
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

class AudioDecoder : private CharacterSink {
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
    // What the search decides, in order: key changes, characters, word gaps.
    struct Event {
        enum Kind : std::uint8_t { Down, Up, Character, Blank } kind;
        std::int32_t node; // of a character
        std::int64_t tick; // of a key change
    };

    void keyChanged(bool down, std::int64_t tick) override;
    void character(int node) override;

    void processBlock(std::span<const float> block);
    void keepWaiting(std::span<const float> block);
    void found(double pitch);
    bool readyToFollow();
    void startFollowing(double pitch);
    void firstLook();
    void mixWaiting();
    void mixFirst(float sample);
    std::size_t firstBlocks();
    double firstLevel(std::size_t blocks);
    template <typename Take> void cutFirstTicks(double level, Take take) const;
    void guessSpeed(double level);
    void detect(float sample, std::int64_t position);
    void tick();
    void pauseGoesOn();
    void endWord(std::int64_t tick);
    void correct(const WordCheck::Correction& correction);
    void show(const Event& event);
    void pass(const Event& event);
    void tell(const Event& event);
    void takeBack(int count);
    void settle(bool toTheEnd);
    void readAgain(bool toTheEnd);
    double readAt(double dotMs, double gapMs, bool toTheEnd);
    void measurePitch(std::int64_t from, std::int64_t to);
    void correctPitch();
    void matchSpeed();
    void measureNoise();
    double wordGapUnitMs() const;
    double wordGapMs() const;
    int milliseconds(std::int64_t ticks) const;
    double ticksOf(double ms) const;

    int sampleRate_;
    AudioDecoderListener& listener_;
    std::optional<double> givenPitch_;
    std::optional<double> heldDotMs_;
    AudioPitchFinder pitchFinder_;
    ToneDetector tone_;
    BurstWatch bursts_;
    const MorseCodeTree& tree_;
    CharacterSearch search_;
    MorseSpeedTracker tracker_;
    WordCheck wordCheck_;

    // Before the pitch is known, the latest sound waits here, to be decoded once it is.
    std::vector<float> waiting_;
    std::size_t waitingNext_ = 0;
    std::size_t waitingCount_ = 0;
    // A pitch found, not yet followed, and the sample it was found at.
    std::optional<double> foundPitch_;
    std::int64_t foundAt_ = 0;
    // The waiting sound mixed down at the pitch found, and the sound since; in blocks of
    // ticks, and their levels.
    std::vector<std::complex<double>> firstTicks_;
    std::size_t firstTickCount_ = 0;
    std::vector<std::complex<double>> blocks_;
    std::vector<double> levels_;

    bool following_ = false;
    std::int64_t followingFrom_ = 0; // the sample following began at
    int shownText_ = 0;              // characters of text shown since
    bool open_ = false;
    std::int64_t position_ = 0;
    std::int64_t tick_ = 0;       // ticks detected since following began
    std::int64_t searchTick_ = 0; // the next tick the search takes

    // The decisions as passed on: the last key change, and where the pause stands.
    std::int64_t lastEdge_ = 0;
    std::int64_t passedEdge_ = 0; // the last key change passed on
    bool anyEdge_ = false;
    bool down_ = false;
    bool characterSince_ = false;             // a character since the last key-up
    bool wordOpen_ = false;                   // a character since the last blank
    int context_ = MorseCodeTree::kWordStart; // of the characters since the last blank
    // Until the speed settles, key changes wait here and the characters shown are kept, to
    // be read again; the first tick read again.
    bool settled_ = false;
    std::int64_t provisionalFrom_ = 0;
    std::vector<Event> held_;
    std::vector<Event> shown_;
    std::vector<Event> again_; // the decisions of reading again
    bool readingAgain_ = false;
    double readingGapMs_ = 60; // the gaps' unit the sound is read again with

    // The sums of the ticks' means up to each of the last ticks, for the pitch correction.
    std::array<std::complex<double>, 8192> sums_{};
    double pitchError_ = 0;  // measured, in hertz
    double pitchWeight_ = 0; // how much the measurement says
    bool pitchMeasured_ = false;
    double inputPower_ = 0;
};

} // namespace dittaro
