// SPDX-License-Identifier: GPL-3.0-or-later
#include "keying/audio_decoder.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace dittaro {
namespace {

// The sound kept while the pitch is still unknown.
constexpr double kWaitingSeconds = 1.5;
// The pitch found is refined within this range, from blocks of this many ticks.
constexpr double kRefineRangeHz = 8;
constexpr int kRefineBlockTicks = 10;
constexpr std::size_t kRefineLags[] = {1, 2, 5};
// The speed is guessed from a few ticks summed in phase, once this many tones were heard.
constexpr std::size_t kGuessTicks = 4;
constexpr int kGuessMarks = 3;
// A pitch found waits at most this long for tones enough to guess the speed from.
constexpr double kLongestWaitSeconds = 0.4;
// Blocks this share of the level or stronger hold the tone.
constexpr double kStrongShare = 0.5;
// A stronger signal found within this long of following another was there from the start.
constexpr double kEarlySwitchSeconds = 5;
// The level of the strongest blocks of the waiting sound, above this share of them.
constexpr double kStrongBlocks = 0.9;
// The squelch: a tone this many times above the noise in the spectrum opens it, one
// below the lower figure closes it.
constexpr double kOpenProminence = 4;
constexpr double kCloseProminence = 2;
// Pitch correction: from tones of at least this many dots, the share of the measured error
// corrected after a character, at most so many hertz at a time, the measurements fading by
// this much per character, and how far from a given pitch the tone is looked for and may be
// corrected.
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
// The noise is never taken to be weaker than the rounding of 16-bit sound: silence that
// holds nothing else (or the dither that hides it) has no tone to find.
constexpr double kQuietestSamplePower = 1.0 / (32768.0 * 32768.0);
// A gap of this many units of the gap between characters ends a word; fewer where the
// characters so far often end one, more where they seldom do ("wh"), by this many units for
// each step of the log-odds.
constexpr double kWordGapUnits = 5;
constexpr double kWordGapUnitsPerOdds = 0.5;
constexpr double kFewestWordGapUnits = 4;
constexpr double kMostWordGapUnits = 6.5;
// Once the speed has settled, the sound so far is read again at that speed, and again while
// the speed this gives differs by more than this share, at most so often. A speed not
// settled, or whose lengths miss it by more than this (noise, an uneven fist), is tried
// against these multiples of it too.
constexpr double kSettledChange = 0.08;
constexpr int kMostReadings = 3;
constexpr double kTrustedMiss = 0.01;
constexpr double kSpeedFactors[] = {1, 3, 1.0 / 3, 2, 0.5};
// Characters stay provisional for at most this long (the search keeps the ticks of this
// long and more), and decisions wait for at most this many.
constexpr double kLongestProvisionalSeconds = 12;
constexpr std::size_t kMostEvents = 2048;
// While nothing has been heard, the sound to be read again begins this many dots back.
constexpr double kLeadDots = 4;

double searchLow(const AudioDecoderSettings& settings) {
    return settings.pitchHz ? std::min(AudioPitchFinder::kLowestHz, *settings.pitchHz - 150)
                            : AudioPitchFinder::kLowestHz;
}

double searchHigh(const AudioDecoderSettings& settings) {
    return settings.pitchHz ? std::max(AudioPitchFinder::kHighestHz, *settings.pitchHz + 150)
                            : AudioPitchFinder::kHighestHz;
}

const MorseCodeTree& codeTree() {
    static const MorseCodeTree tree;
    return tree;
}

} // namespace

AudioDecoder::AudioDecoder(const AudioDecoderSettings& settings, AudioDecoderListener& listener)
    : sampleRate_(
          std::clamp(settings.sampleRate, kAudioDecoderLowestRate, kAudioDecoderHighestRate)),
      listener_(listener), givenPitch_(settings.pitchHz),
      pitchFinder_(sampleRate_, searchLow(settings), searchHigh(settings)), tone_(sampleRate_),
      tree_(codeTree()), search_(tree_), wordCheck_(search_),
      waiting_(static_cast<std::size_t>(kWaitingSeconds * sampleRate_)),
      firstTicks_(
          static_cast<std::size_t>((kWaitingSeconds + kLongestWaitSeconds) * tone_.tickRate()) + 1),
      blocks_(firstTicks_.size() / kRefineBlockTicks + 1), levels_(blocks_.size()) {
    held_.reserve(kMostEvents);
    shown_.reserve(kMostEvents);
    again_.reserve(kMostEvents);
    if (settings.wpm) {
        heldDotMs_ = 1200.0 / std::clamp<double>(*settings.wpm, kAudioDecoderSlowestWpm,
                                                 kAudioDecoderFastestWpm);
        tracker_.setDotMs(*heldDotMs_);
        settled_ = true;
    }
    matchSpeed();
    if (givenPitch_) {
        // A pitch given by ear is a few hertz off, and over a dash that turns the tone's
        // phase away: the tone near it is found and placed exactly, as any other.
        pitchFinder_.searchNear(*givenPitch_, kGivenPitchRange);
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

    const bool moved = pitchFinder_.push(block);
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
    // The latest sound is kept for a tone found (or another, stronger one) in it.
    keepWaiting(block);
    waitingCount_ = std::min(waitingCount_ + block.size(), waiting_.size());
    if (moved) {
        if (following_) {
            // Another, stronger signal: what was heard of the last one is decided, and the
            // new one's level and speed are learnt afresh. Found this soon, the stronger one
            // was there from the start: the other's text goes, so that the two never mix.
            search_.finish(*this);
            if (!settled_) {
                settle(true);
            }
            if (position_ - followingFrom_ < kEarlySwitchSeconds * sampleRate_ && shownText_ > 0) {
                takeBack(shownText_);
            }
            search_.restart();
            tracker_.clear();
            settled_ = heldDotMs_.has_value();
            matchSpeed();
            following_ = false;
        }
        found(*pitchFinder_.pitch());
    } else if (foundPitch_) {
        for (const float x : block) {
            mixFirst(x);
        }
    }
    if (foundPitch_ && readyToFollow()) {
        startFollowing(*std::exchange(foundPitch_, std::nullopt));
    }
}

// A pitch found is followed once the sound heard at it tells the speed to begin with (or
// after a while without): at a high speed the first tones pass before the pitch is found,
// and a search begun far from their speed shows the first characters late and wrong.
void AudioDecoder::found(double pitch) {
    foundPitch_ = pitch;
    foundAt_ = position_;
    tone_.setPitch(std::clamp(pitch, 100.0, sampleRate_ / 2.0 - 100));
    mixWaiting();
}

bool AudioDecoder::readyToFollow() {
    if (heldDotMs_ || firstTickCount_ == firstTicks_.size() ||
        static_cast<double>(position_ - foundAt_) >= kLongestWaitSeconds * sampleRate_) {
        return true;
    }
    int marks = 0;
    int pauses = 0;
    cutFirstTicks(firstLevel(firstBlocks()),
                  [&marks, &pauses](double, bool mark) { ++(mark ? marks : pauses); });
    return marks >= kGuessMarks && pauses >= 1;
}

void AudioDecoder::keepWaiting(std::span<const float> block) {
    if (block.size() > waiting_.size()) {
        waitingNext_ = (waitingNext_ + block.size() - waiting_.size()) % waiting_.size();
        block = block.last(waiting_.size());
    }
    const std::size_t first = std::min(block.size(), waiting_.size() - waitingNext_);
    std::copy_n(block.begin(), first, waiting_.begin() + static_cast<std::ptrdiff_t>(waitingNext_));
    std::copy(block.begin() + static_cast<std::ptrdiff_t>(first), block.end(), waiting_.begin());
    waitingNext_ = (waitingNext_ + block.size()) % waiting_.size();
}

void AudioDecoder::startFollowing(double pitch) {
    following_ = true;
    followingFrom_ = position_;
    shownText_ = 0;
    open_ = true;
    tone_.setPitch(std::clamp(pitch, 100.0, sampleRate_ / 2.0 - 100));
    measureNoise();
    search_.rewind();
    bursts_.clear();
    tick_ = 0;
    searchTick_ = 0;
    lastEdge_ = 0;
    passedEdge_ = 0;
    anyEdge_ = false;
    down_ = false;
    characterSince_ = false;
    wordOpen_ = false;
    context_ = MorseCodeTree::kWordStart;
    provisionalFrom_ = 0;
    held_.clear();
    shown_.clear();
    wordCheck_.restart(false);
    if (waitingCount_ == 0) {
        return;
    }
    const std::int64_t end = position_;
    const std::size_t first = (waitingNext_ + waiting_.size() - waitingCount_) % waiting_.size();
    firstLook();
    tone_.clear();
    for (std::size_t i = 0; i < waitingCount_; ++i) {
        detect(waiting_[(first + i) % waiting_.size()],
               end - static_cast<std::int64_t>(waitingCount_ - i));
    }
    waitingCount_ = 0;
}

// A first look at the waiting sound, mixed down in short blocks of ticks: the tone's level
// (the strongest blocks: the tone sounds in part of them at least), and its pitch to a
// fraction of a hertz. The spectrum finds the pitch to a few hertz; over a dash that is
// enough to turn the tone's phase away. How far the phase turns from one strong block to the
// next, then to one two and five blocks later (each step measuring finer, the one before
// telling which turn it is), shows the rest. Only blocks within one tone compare: a keyer
// may start every tone at another phase.
void AudioDecoder::firstLook() {
    mixWaiting();
    const std::size_t count = firstBlocks();
    if (count == 0) {
        return;
    }
    const double level = firstLevel(count);
    search_.guessSignalLevel(level);
    if (!heldDotMs_) {
        guessSpeed(level);
    }

    const double strong = kStrongShare * level;
    double offset = 0;
    for (const std::size_t lag : kRefineLags) {
        std::complex<double> turn{};
        for (std::size_t k = lag; k < count; ++k) {
            bool within = true;
            for (std::size_t j = k - lag; j <= k && within; ++j) {
                within = std::abs(blocks_[j]) > strong;
            }
            if (within) {
                turn += blocks_[k] * std::conj(blocks_[k - lag]);
            }
        }
        if (std::abs(turn) == 0) {
            break;
        }
        const double span = static_cast<double>(lag * kRefineBlockTicks) / tone_.tickRate();
        const double expected = 2 * std::numbers::pi * offset * span;
        const double residual = std::arg(turn * std::polar(1.0, -expected));
        offset += residual / (2 * std::numbers::pi * span);
    }
    if (std::abs(offset) < kRefineRangeHz) {
        tone_.setPitch(std::clamp(tone_.pitch() + offset, 100.0, sampleRate_ / 2.0 - 100));
    }
}

// The waiting sound mixed down at the tone's pitch, a tick at a time, into firstTicks_.
void AudioDecoder::mixWaiting() {
    tone_.clear();
    firstTickCount_ = 0;
    const std::size_t first = (waitingNext_ + waiting_.size() - waitingCount_) % waiting_.size();
    for (std::size_t i = 0; i < waitingCount_; ++i) {
        mixFirst(waiting_[(first + i) % waiting_.size()]);
    }
}

void AudioDecoder::mixFirst(float sample) {
    if (tone_.push(sample) && firstTickCount_ < firstTicks_.size()) {
        firstTicks_[firstTickCount_++] = tone_.tickMean();
    }
}

// The first ticks in blocks, into blocks_ and levels_; their number.
std::size_t AudioDecoder::firstBlocks() {
    const std::size_t count = std::min(firstTickCount_ / kRefineBlockTicks, blocks_.size());
    for (std::size_t b = 0; b < count; ++b) {
        std::complex<double> sum{};
        for (std::size_t i = 0; i < kRefineBlockTicks; ++i) {
            sum += firstTicks_[b * kRefineBlockTicks + i];
        }
        blocks_[b] = sum / static_cast<double>(kRefineBlockTicks);
        levels_[b] = std::abs(blocks_[b]);
    }
    return count;
}

// The level of the strongest blocks: the tone sounds in part of them at least.
double AudioDecoder::firstLevel(std::size_t blocks) {
    if (blocks == 0) {
        return 0;
    }
    const auto at = levels_.begin() + static_cast<std::ptrdiff_t>(kStrongBlocks * (blocks - 1));
    std::nth_element(levels_.begin(), at, levels_.begin() + static_cast<std::ptrdiff_t>(blocks));
    return *at;
}

// The first ticks cut into tones and pauses where they stand above or below half the level
// (a few ticks summed in phase); each length but the first and the last, in milliseconds.
template <typename Take> void AudioDecoder::cutFirstTicks(double level, Take take) const {
    std::complex<double> sum{};
    bool tone = false;
    bool started = false;
    std::size_t since = 0;
    for (std::size_t i = 0; i < firstTickCount_; ++i) {
        sum += firstTicks_[i];
        if (i >= kGuessTicks) {
            sum -= firstTicks_[i - kGuessTicks];
        }
        const bool now = std::abs(sum) > kStrongShare * level * kGuessTicks;
        if (now == tone) {
            continue;
        }
        if (started) {
            take(static_cast<double>(i - since) * 1000 / tone_.tickRate(), tone);
        }
        started = true;
        tone = now;
        since = i;
    }
}

// The speed to begin with: the lengths of the first tones and pauses fitted. Read
// provisionally at it, the first characters come out while the speed settles; noise that
// misleads it is put right when they are read again.
void AudioDecoder::guessSpeed(double level) {
    MorseSpeedTracker guess;
    guess.setDotMs(tracker_.dotMs());
    cutFirstTicks(level, [&guess](double ms, bool mark) {
        if (mark) {
            guess.addMark(ms);
        } else {
            guess.addPause(ms);
        }
    });
    if (guess.settled() || (guess.marks() >= kGuessMarks && guess.pauses() >= 1)) {
        tracker_.setDotMs(guess.dotMs());
        matchSpeed();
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
    // The search takes each tick once the burst watch has looked past it.
    const BurstWatch::Watched watched =
        bursts_.push(tone_.tickMean(), search_.signalAmplitude(), search_.tickNoisePower());
    ++tick_;
    if (!watched.ready) {
        return;
    }
    sums_[static_cast<std::size_t>(searchTick_) % sums_.size()] =
        sums_[static_cast<std::size_t>(searchTick_ - 1) % sums_.size()] + watched.mean;
    search_.update(searchTick_, watched.mean, watched.weight, open_, *this);
    // The tones of a character are decided together and were all mixed with the same
    // pitch: it is corrected once for them all.
    correctPitch();
    pauseGoesOn();
    if (!settled_) {
        if (held_.empty() && shown_.empty() && search_.quiet()) {
            provisionalFrom_ = std::max<std::int64_t>(
                provisionalFrom_,
                searchTick_ - static_cast<std::int64_t>(kLeadDots * search_.dotTicks()));
        }
        const bool heard = tracker_.settled() && tracker_.gapSettled();
        const bool tooLong = static_cast<double>(searchTick_ - provisionalFrom_) >
                                 kLongestProvisionalSeconds * tone_.tickRate() ||
                             held_.size() + 8 > kMostEvents;
        if ((heard || tooLong) && !held_.empty()) {
            settle(false);
        }
    }
    ++searchTick_;
}

// A pause that goes on past a word's end gives a blank, once.
void AudioDecoder::pauseGoesOn() {
    if (down_ || !wordOpen_ || !(search_.quiet() || !open_)) {
        return;
    }
    // Where a tone may still be found, only the part of the pause the search has decided
    // counts: a weak character can look like nothing until it has ended.
    const std::int64_t pauseEnd = open_ ? search_.decidedUntil() : searchTick_;
    if (static_cast<double>(pauseEnd - lastEdge_) > ticksOf(wordGapMs())) {
        endWord(searchTick_);
    }
}

// The word since the last blank has ended (a tone begins at `tick`, or the pause goes on):
// it is checked against the word list, and the blank follows.
void AudioDecoder::endWord(std::int64_t tick) {
    wordOpen_ = false;
    context_ = MorseCodeTree::kWordStart;
    const Event blank{Event::Blank, 0, tick};
    if (readingAgain_) {
        again_.push_back(blank);
        return;
    }
    if (const auto correction = wordCheck_.end(tick, settled_, search_)) {
        correct(*correction);
    }
    show(blank);
}

// A word the word list reads otherwise: it is withdrawn and shown anew, a character at a
// time, as the listener takes them.
void AudioDecoder::correct(const WordCheck::Correction& correction) {
    takeBack(correction.withdrawn);
    const std::string_view text = correction.word.text();
    for (std::size_t i = 0; i < text.size(); ++i) {
        ++shownText_;
        listener_.decoded(text.substr(i, 1));
    }
}

void AudioDecoder::keyChanged(bool down, std::int64_t tick) {
    const int ms = milliseconds(tick - lastEdge_);
    if (down) {
        if (anyEdge_) {
            tracker_.addPause(ms);
            if (characterSince_) {
                tracker_.addCharacterGap(ms);
            }
        }
        // A pause long enough for a word gap that has not given its blank yet (read again,
        // or decided only with this tone) gives it now.
        if (wordOpen_ && characterSince_ && ms > wordGapMs()) {
            endWord(tick);
        }
        if (!readingAgain_) {
            wordCheck_.keyDown(tick, lastEdge_);
        }
        characterSince_ = false;
    } else {
        tracker_.addMark(ms);
        if (!readingAgain_) {
            measurePitch(lastEdge_, tick - 1);
        }
    }
    const Event event{down ? Event::Down : Event::Up, 0, tick};
    lastEdge_ = tick;
    down_ = down;
    anyEdge_ = true;
    matchSpeed();
    if (readingAgain_) {
        if (again_.size() < kMostEvents) {
            again_.push_back(event);
        }
    } else if (settled_) {
        pass(event);
    } else {
        held_.push_back(event);
    }
}

void AudioDecoder::character(int node) {
    characterSince_ = true;
    wordOpen_ = true;
    context_ = tree_.after(context_, node);
    const Event event{Event::Character, node, lastEdge_};
    if (!readingAgain_) {
        wordCheck_.character(tree_.text(node), tree_.letter(node) != 0, lastEdge_);
    }
    if (readingAgain_) {
        if (again_.size() < kMostEvents) {
            again_.push_back(event);
        }
        return;
    }
    show(event);
}

// A character or a blank to the listener; kept while it is provisional.
void AudioDecoder::show(const Event& event) {
    if (!settled_ && shown_.size() < kMostEvents) {
        shown_.push_back(event);
    }
    tell(event);
}

void AudioDecoder::tell(const Event& event) {
    const std::string_view text = event.kind == Event::Blank
                                      ? std::string_view(" ")
                                      : std::string_view(tree_.text(event.node));
    shownText_ += static_cast<int>(text.size());
    listener_.decoded(text);
}

void AudioDecoder::takeBack(int count) {
    shownText_ = std::max(0, shownText_ - count);
    listener_.withdraw(count);
}

// A key change to the listener, as the straight-key sampler counts it, up to 3000 ms.
void AudioDecoder::pass(const Event& event) {
    const int counted = std::min(milliseconds(event.tick - passedEdge_), kLongestCountedMs);
    passedEdge_ = event.tick;
    if (event.kind == Event::Down) {
        listener_.keyDown(counted);
    } else {
        listener_.keyUp(counted);
    }
}

// The speed has settled (or must be taken as it is): the sound so far is read again at it,
// the characters shown that it reads otherwise are withdrawn and shown anew, and the key
// changes that waited are passed on.
void AudioDecoder::settle(bool toTheEnd) {
    if (held_.empty() && shown_.empty()) {
        settled_ = true;
        return;
    }
    readAgain(toTheEnd);
    std::size_t same = 0;
    std::size_t text = 0;
    for (const Event& event : again_) {
        if (event.kind != Event::Character && event.kind != Event::Blank) {
            continue;
        }
        if (text == same && same < shown_.size() && shown_[same].kind == event.kind &&
            shown_[same].node == event.node) {
            ++same;
        }
        ++text;
    }
    int withdrawn = 0;
    for (std::size_t i = same; i < shown_.size(); ++i) {
        withdrawn += shown_[i].kind == Event::Blank
                         ? 1
                         : static_cast<int>(tree_.text(shown_[i].node).size());
    }
    if (withdrawn > 0) {
        takeBack(withdrawn);
    }
    settled_ = true;
    text = 0;
    for (const Event& event : again_) {
        if (event.kind == Event::Down || event.kind == Event::Up) {
            pass(event);
        } else if (text++ >= same) {
            tell(event);
        }
    }
    held_.clear();
    shown_.clear();
    again_.clear();
    // The word going on began before the text was told anew: it is not checked.
    wordCheck_.restart(wordOpen_);
}

// The sound since the first provisional decision, read again: at the speed found and, unless
// the lengths heard fit it closely, at speeds a few times faster and slower (noise or a wrong
// first guess can leave the speed found a whole class of element away), the best reading
// kept, and read again while the speed it gives still moves. Readings at a faster speed
// place the edges more finely and score higher for it: where the lengths fit, the speed
// found stands, or a clean "5" would be read as five "t". Its decisions into again_.
void AudioDecoder::readAgain(bool toTheEnd) {
    const double found = heldDotMs_ ? *heldDotMs_ : tracker_.dotMs();
    const double gapShare = heldDotMs_ ? 1.0 : tracker_.gapMs() / found;
    double best = found;
    if (!heldDotMs_ && (!tracker_.settled() || tracker_.fitMiss() > kTrustedMiss)) {
        double bestScore = -1e300;
        for (const double factor : kSpeedFactors) {
            const double dot = found * factor;
            if (dot < MorseSpeedTracker::kFastestDotMs || dot > MorseSpeedTracker::kSlowestDotMs) {
                continue;
            }
            const double score = readAt(dot, dot * gapShare, toTheEnd);
            if (score > bestScore) {
                bestScore = score;
                best = dot;
            }
        }
    }
    double dot = best;
    double share = gapShare;
    for (int reading = 0; reading < kMostReadings; ++reading) {
        readAt(dot, dot * share, toTheEnd);
        if (heldDotMs_ || std::abs(tracker_.dotMs() - dot) < kSettledChange * dot) {
            break;
        }
        dot = tracker_.dotMs();
        share = tracker_.gapMs() / dot;
    }
    matchSpeed();
}

// One reading of the sound since the first provisional decision, starting at this dot
// and gap unit; its score.
double AudioDecoder::readAt(double dotMs, double gapMs, bool toTheEnd) {
    readingGapMs_ = gapMs;
    tracker_.clear();
    tracker_.setDotMs(dotMs);
    search_.setDotTicks(ticksOf(dotMs));
    search_.setGapTicks(ticksOf(gapMs));
    again_.clear();
    lastEdge_ = provisionalFrom_;
    anyEdge_ = false;
    down_ = false;
    characterSince_ = false;
    wordOpen_ = false;
    context_ = MorseCodeTree::kWordStart;
    readingAgain_ = true;
    search_.replay(provisionalFrom_, *this);
    if (toTheEnd) {
        search_.finish(*this);
    }
    readingAgain_ = false;
    return search_.score();
}

// The tone's phase turns by 2 pi times the pitch error per second: the two halves of each
// tone, summed in phase, show how far it turned. The measurements of the last tones,
// weighed by their strength, move the detector onto the tone a little at a time.
void AudioDecoder::measurePitch(std::int64_t from, std::int64_t to) {
    const std::int64_t half = (to - from + 1) / 2;
    if (static_cast<double>(2 * half) < kPitchToneDots * search_.dotTicks() ||
        2 * half >= static_cast<std::int64_t>(sums_.size()) ||
        from < searchTick_ - static_cast<std::int64_t>(sums_.size()) / 2) {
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
    if (readingAgain_) {
        // Read again at one speed throughout: readings at different speeds compare.
        return;
    }
    const double dot = heldDotMs_ ? *heldDotMs_ : tracker_.dotMs();
    search_.setDotTicks(ticksOf(dot));
    search_.setGapTicks(ticksOf(heldDotMs_ ? dot : tracker_.gapMs()));
}

// The noise near the pitch in the spectrum, as it comes out of the detector: mixed down
// and averaged over a tick's samples.
void AudioDecoder::measureNoise() {
    const double noise = std::max(pitchFinder_.noiseNear(tone_.pitch()), kQuietestSamplePower);
    search_.setTickNoisePower(noise / tone_.samplesPerTick());
}

// The unit of the gaps between characters: held, as read again at, or as tracked.
double AudioDecoder::wordGapUnitMs() const {
    if (heldDotMs_) {
        return *heldDotMs_;
    }
    return readingAgain_ ? readingGapMs_ : tracker_.gapMs();
}

// The shortest pause that ends the word the characters since the last blank begin.
double AudioDecoder::wordGapMs() const {
    const double units =
        std::clamp(kWordGapUnits - kWordGapUnitsPerOdds * tree_.wordEndBonus(context_),
                   kFewestWordGapUnits, kMostWordGapUnits);
    return units * wordGapUnitMs();
}

int AudioDecoder::milliseconds(std::int64_t ticks) const {
    return std::max(
        1, static_cast<int>(std::lround(static_cast<double>(ticks) * 1000 / tone_.tickRate())));
}

double AudioDecoder::ticksOf(double ms) const {
    return ms * tone_.tickRate() / 1000;
}

void AudioDecoder::finish() {
    if (foundPitch_) {
        startFollowing(*std::exchange(foundPitch_, std::nullopt));
    } else if (!following_) {
        // Sound too short for the pitch to be held: the line that stands out, if any, or the
        // pitch given.
        const std::optional<double> candidate =
            pitchFinder_.candidate() ? pitchFinder_.candidate() : givenPitch_;
        if (!candidate) {
            return;
        }
        startFollowing(*candidate);
    }
    // Silence through the detector lets the last tone and character end.
    const auto tail =
        static_cast<std::int64_t>((4 * search_.dotTicks() + 8) * tone_.samplesPerTick());
    for (std::int64_t i = 0; i < tail; ++i) {
        detect(0.0f, position_);
    }
    search_.finish(*this);
    if (wordOpen_) {
        // The last word, which no blank follows.
        if (const auto correction = wordCheck_.end(searchTick_, settled_, search_)) {
            correct(*correction);
        }
    }
    if (!settled_) {
        settle(true);
    }
}

AudioDecoderStatus AudioDecoder::status() const {
    AudioDecoderStatus status;
    status.inputDb = inputPower_ > 1e-12 ? 10 * std::log10(inputPower_) : -120;
    if (following_) {
        status.pitchHz = tone_.pitch();
        const double noise = search_.noiseAmplitude();
        if (search_.signalAmplitude() > 0 && noise > 0) {
            status.signalToNoiseDb = 20 * std::log10(search_.signalAmplitude() / noise);
        }
    }
    if (settled_ && (heldDotMs_ || tracker_.settled())) {
        status.wpm = 1200 / (heldDotMs_ ? *heldDotMs_ : tracker_.dotMs());
    }
    status.keyDown = search_.soundingNow();
    return status;
}

} // namespace dittaro
