// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/listening_player.h"

#include "engine/band_fist.h"
#include "engine/tmorse2.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace dittaro {
namespace {

// Stop ends the playback in the last 249 samples (about 31 ms) of a silence.
constexpr int kStopWithinSamples = -249;

// On the band the generator plays at full volume; the mixer applies the volume after the
// band's own headroom.
constexpr int kBandVolume = 20;
// The generator's level at kBandVolume, on the same volume-times-1000 scale that mix receives for
// the output volume.
constexpr double kBandWantedPeak = kBandVolume * 1000.0;
// fillOnTheBand and bandTail work in chunks of at most this size, so the scratch buffer is
// allocated once, in the constructor, and never in the audio callback.
constexpr std::size_t kBandScratchSamples = 4096;

} // namespace

// Choice 1 gives 300 ms and 3 gives 1200 ms. Any other value gives 600 ms.
int displayDelayMs(int storedChoice) {
    switch (storedChoice) {
    case 1:
        return 300;
    case 3:
        return 1200;
    default:
        return 600;
    }
}

// The player's events inside the element stepping, run on the audio thread under the lock.
struct ListeningPlayer::Stepping {
    // These methods run inside generator.fill while fill holds mutex_, so they use the player's
    // fields without locking.
    ListeningPlayer& player;

    // A jump set by stepBack or stepForward replaces the position once. Clearing jump_ lets later
    // steps continue from there.
    void advancing(std::size_t& position) {
        if (player.jump_) {
            position = static_cast<std::size_t>(player.jumpPosition_);
            player.jump_ = false;
        }
    }

    void advanced(std::size_t position) {
        // Progress is posted at every fifth position (0, 5, 10, ...), and never while
        // previousEnding_ marks the elements as a superseded playback's.
        if (!player.previousEnding_ && position % 5 == 0) {
            const int value = static_cast<int>(position);
            const int maximum = player.sequence_.last();
            player.post([value, maximum](PlayerEvents& e) { e.onProgress(value, maximum); });
        }
    }

    void toneSample() {
        if (!player.blocked_) {
            player.wordHeard_ = true;
        }
    }

    // Silences whose ms is below sequence_.hold are the only places where a stop or pause takes
    // effect. A stop also needs remaining at or above kStopWithinSamples.
    SilenceAction closedSilence(std::size_t index, int remaining) {
        const int position = static_cast<int>(index);
        const int ms = player.sequence_.ms[index];
        const bool holdPlace = ms < player.sequence_.hold;
        if (player.previousEnding_) {
            // Superseded by a new start: end at the first place a stop could, quietly.
            return holdPlace && remaining >= kStopWithinSamples ? SilenceAction::End
                                                                : SilenceAction::Run;
        }
        // A word end (ms below sequence_.word, the same test moveBack uses) after a heard tone
        // starts the display delay. If a delay is already running, the word is queued behind it
        // instead. lastHandled keeps a word from being handled twice.
        if (player.wordHeard_) {
            player.wordHeard_ = false;
            if (ms < player.sequence_.word && player.words_.lastHandled() < position) {
                if (player.displayTimer_ == 0) {
                    player.startDisplayDelay(position);
                } else {
                    player.words_.queueNextWord(position);
                }
            }
        }
        if (player.stopRequest_ && holdPlace && remaining >= kStopWithinSamples) {
            return SilenceAction::End;
        }
        if (player.pauseRequest_ && holdPlace) {
            // held_ makes the button update go out once per hold, not in every callback that stays
            // in this silence.
            if (!player.held_) {
                player.held_ = true;
                player.buttons_.steps = true;
                player.postButtons();
            }
            return SilenceAction::Hold;
        }
        return SilenceAction::Run;
    }
};

ListeningPlayer::ListeningPlayer(AudioOutput& audio, TimerService& timers,
                                 const SoundSettings& sound, PlayerEvents& events, PostToGui post)
    : audio_(audio), timers_(timers), sound_(sound), events_(events), post_(std::move(post)),
      bandScratch_(kBandScratchSamples) {}

// closing_ is set first, so pollPreviousStream, beginPlayback and startDisplayDelay do nothing
// more. The timers are cancelled outside the lock, because their callbacks take mutex_ themselves.
ListeningPlayer::~ListeningPlayer() {
    TimerId poll = 0;
    StreamHandle stream = 0;
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
        poll = std::exchange(poll_, 0);
        stream = stream_;
    }
    if (poll != 0) {
        timers_.cancel(poll);
    }
    {
        std::lock_guard lock(mutex_);
        stream = stream_; // the poll may have begun a new stream before it was cancelled
    }
    if (stream != 0) {
        audio_.stop(stream);
    }
    TimerId display = 0;
    {
        std::lock_guard lock(mutex_);
        display = std::exchange(displayTimer_, 0);
    }
    if (display != 0) {
        timers_.cancel(display);
    }
}

template <typename Function> void ListeningPlayer::post(Function function) {
    // events_ is captured by reference, so it must outlive every posted call.
    post_([&events = events_, function = std::move(function)] { function(events); });
}

void ListeningPlayer::postButtons() {
    // A copy of buttons_ is taken now, so later changes do not alter what the GUI receives.
    post([buttons = buttons_](PlayerEvents& e) { e.onButtons(buttons); });
}

bool ListeningPlayer::loadGenerated(const TMorse2& generator) {
    std::optional<PlaybackSequence> sequence = sequenceFromLists(generator);
    if (!sequence) {
        return false;
    }
    const int maximum = sequence->progressMaximum;
    load(std::move(*sequence));
    // The lock is taken only after load returns, because load locks mutex_ itself. A generated
    // sequence counts as restartable only with more than three elements, which replaces load's
    // non-empty rule.
    std::lock_guard lock(mutex_);
    restartable_ = sequence_.ms.size() > 3;
    post([maximum](PlayerEvents& e) { e.onProgress(0, maximum); });
    return true;
}

void ListeningPlayer::loadTimingText(std::string_view timingText) {
    load(sequenceFromTimingText(timingText));
}

void ListeningPlayer::load(PlaybackSequence sequence) {
    std::lock_guard lock(mutex_);
    ElementGenerator<double, float>& generator = tone_.generator();
    if (!generator.ended()) {
        // The arrays it steps through are about to go.
        generator.start({});
    }
    sequence_ = std::move(sequence);
    restartable_ = !sequence_.ms.empty();
    // This count enters every BandKey, so a band prepared ahead for an earlier sequence never
    // matches.
    ++sequenceLoads_;
}

void ListeningPlayer::setBandConditions(const BandConditions& conditions, std::uint64_t seed) {
    {
        std::lock_guard lock(mutex_);
        band_ = withinBandLimits(conditions);
        bandSeed_ = seed;
    }
    // The band is built outside the lock, so the audio callback does not wait while it is
    // prepared.
    prepareBandAhead();
}

std::optional<ListeningPlayer::BandKey> ListeningPlayer::bandKey() const {
    // Call this with mutex_ held. Exams and inactive band conditions get no band. Equal keys mean
    // that a band prepared ahead still fits.
    if (sequence_.exam || !band_.active()) {
        return std::nullopt;
    }
    return BandKey{band_,
                   bandSeed_,
                   sequenceLoads_,
                   sound_.pitch.load(std::memory_order_relaxed),
                   sound_.hardnessMs,
                   sound_.overtones};
}

ListeningPlayer::BandPlayback ListeningPlayer::buildBand(const BandKey& key,
                                                         const std::vector<int>& samples) const {
    BandPlayback playback;
    const Fist fist{key.conditions.jitter, key.conditions.dashWeight};
    if (fist.active()) {
        playback.keyed = keyedByFist(samples, fist, key.seed);
    }
    long long length = 0;
    for (int count : playback.keyed ? *playback.keyed : samples) {
        length += std::abs(count);
    }
    const BandSetup setup{kStreamRate,           key.pitch, key.hardnessMs, key.overtones,
                          shortestTone(samples), length};
    playback.mixer = bandMixerFor(key.conditions, key.seed, setup);
    return playback;
}

ListeningPlayer::BandPlayback ListeningPlayer::takeBand() {
    std::optional<BandKey> key;
    std::vector<int> samples;
    {
        std::lock_guard lock(mutex_);
        key = bandKey();
        if (!key) {
            return {};
        }
        // A matching band prepared ahead is handed over and its slot emptied. Otherwise the band
        // is built after the lock is released, on the caller's thread.
        if (aheadKey_ == key) {
            aheadKey_.reset();
            return std::exchange(aheadBand_, {});
        }
        samples = sequence_.samples;
    }
    return buildBand(*key, samples);
}

void ListeningPlayer::prepareBandAhead() {
    std::optional<BandKey> key;
    std::vector<int> samples;
    {
        std::lock_guard lock(mutex_);
        key = bandKey();
        if (!key || aheadKey_ == key) {
            return;
        }
        samples = sequence_.samples;
    }
    BandPlayback band = buildBand(*key, samples);
    // band is declared before the lock, so the band swapped out of aheadBand_ is destroyed after
    // the lock is released.
    std::lock_guard lock(mutex_);
    std::swap(aheadBand_, band);
    aheadKey_ = key;
}

void ListeningPlayer::setWords(std::vector<std::string> words) {
    std::lock_guard lock(mutex_);
    words_.setWords(std::move(words));
}

void ListeningPlayer::setWordDisplayBlocked(bool blocked) {
    std::lock_guard lock(mutex_);
    blocked_ = blocked;
}

void ListeningPlayer::setDisplayDelay(int ms) {
    std::lock_guard lock(mutex_);
    delayMs_ = ms;
}

ListeningButtons ListeningPlayer::buttons() const {
    std::lock_guard lock(mutex_);
    return buttons_;
}

void ListeningPlayer::start() {
    // On the user-interface thread, so that the stream never waits for it; the one it
    // replaces is freed here too, after the lock.
    BandPlayback band = takeBand();
    TimerId staleDisplay = 0;
    StreamHandle previous = 0;
    bool waitForPrevious = false;
    {
        std::lock_guard lock(mutex_);
        if (closing_) {
            return;
        }
        // The new band waits in preparedBand_ until beginPlayback. The band swapped out is freed
        // when start returns, outside the lock.
        std::swap(preparedBand_, band);
        post([](PlayerEvents& e) { e.onControlsLocked(true); });
        post([](PlayerEvents& e) { e.onWordDisplayCleared(); });
        buttons_ = ListeningButtons{false, true, true, false};
        postButtons();
        pauseRequest_ = false;
        stopRequest_ = false;
        jump_ = false;
        held_ = false;
        wordHeard_ = false;
        words_.restart();
        staleDisplay = std::exchange(displayTimer_, 0);
        // A display timer that fires anyway now finds a different generation and does nothing.
        ++displayGeneration_;
        hardnessMs_ = sound_.hardnessMs;
        overtones_ = sound_.overtones;
        const int maximum = sequence_.last();
        post([maximum](PlayerEvents& e) { e.onProgress(0, maximum); });
        playing_ = true;
        pending_ = true;
        previous = stream_;
        // starting_ means beginPlayback is still creating a stream, and start then waits for it
        // through the poll.
        waitForPrevious = starting_;
        // Whatever the previous stream still plays is no longer this playback's.
        previousEnding_ = previous != 0 || starting_;
    }
    if (staleDisplay != 0) {
        timers_.cancel(staleDisplay);
    }
    // A previous stream that is being created or is still active is waited out by the periodic
    // poll. Otherwise the playback begins at once.
    if (waitForPrevious || (previous != 0 && audio_.isActive(previous))) {
        std::lock_guard lock(mutex_);
        if (poll_ == 0) {
            poll_ = timers_.startPeriodic(1, [this] { pollPreviousStream(); });
        }
    } else {
        beginPlayback();
    }
    // The next start of the same practice gets its band ready while this one plays.
    prepareBandAhead();
}

void ListeningPlayer::pollPreviousStream() {
    StreamHandle previous = 0;
    {
        std::lock_guard lock(mutex_);
        // While starting_ is set, the stream being created is not yet in stream_, so the poll
        // waits for a later tick.
        if (!pending_ || closing_ || starting_) {
            return;
        }
        previous = stream_;
    }
    if (previous != 0 && audio_.isActive(previous)) {
        return;
    }
    TimerId poll = 0;
    {
        std::lock_guard lock(mutex_);
        poll = std::exchange(poll_, 0);
    }
    timers_.cancel(poll);
    beginPlayback();
}

void ListeningPlayer::beginPlayback() {
    {
        std::lock_guard lock(mutex_);
        // pending_ lets only one of start's direct call and the poll begin the playback.
        if (!pending_ || closing_) {
            return;
        }
        pending_ = false;
        previousEnding_ = false;
        starting_ = true;
        tone_.prepare(hardnessMs_, overtones_);
        std::swap(activeBand_, preparedBand_);
        // The generator steps through the fist-keyed timing when the band has one, and through the
        // sequence's samples otherwise.
        tone_.generator().start(activeBand_.keyed ? *activeBand_.keyed : sequence_.samples);
        bandTailLeft_ = activeBand_.mixer ? activeBand_.mixer->fadeSamples() : 0;
    }
    // Outside the lock: the output holds its own lock while it runs the stream callbacks,
    // which take the player's.
    const StreamHandle stream = audio_.createStream(&ListeningPlayer::streamCallback, this);
    const bool playing = stream != 0 && audio_.play(stream, true);
    std::lock_guard lock(mutex_);
    starting_ = false;
    stream_ = stream;
    // If a start arrived while the stream was being created, pending_ is set again and that start
    // begins its own playback. Only without such a start does this playback finish here.
    if (!playing && !pending_) {
        // No sound device: the playback is over before it began.
        tone_.generator().start({});
        bandTailLeft_ = 0;
        finish();
    }
}

std::uint32_t ListeningPlayer::streamCallback(StreamHandle, void* buffer, std::uint32_t length,
                                              void* user) {
    return static_cast<ListeningPlayer*>(user)->fill(buffer, length);
}

std::uint32_t ListeningPlayer::fill(void* buffer, std::uint32_t length) {
    std::lock_guard lock(mutex_);
    auto* out = static_cast<std::int16_t*>(buffer);
    // length counts bytes of 16-bit samples, so 4096 bytes are 2048 samples. Each return converts
    // samples back to bytes.
    const std::size_t count = length / 2;
    const int pitch = sound_.pitch.load(std::memory_order_relaxed);
    const int volume = sound_.volume.load(std::memory_order_relaxed);
    ElementGenerator<double, float>& generator = tone_.generator();
    // After the last element, the band's fade plays out first, possibly over several callbacks.
    // Only then does the stream end. A superseded playback ends without finish, because finish
    // belongs to the new playback.
    if (generator.ended()) {
        if (bandTailLeft_ > 0 && count > 0) {
            return static_cast<std::uint32_t>(bandTail(out, count, volume) * 2);
        }
        if (!previousEnding_) {
            finish();
        }
        return kStreamEnd;
    }
    Stepping stepping{*this};
    const std::size_t written = activeBand_.mixer
                                    ? fillOnTheBand(out, count, stepping, pitch, volume)
                                    : generator.fill(out, count, pitch, volume, stepping);
    return static_cast<std::uint32_t>(written * 2);
}

std::size_t ListeningPlayer::fillOnTheBand(std::int16_t* out, std::size_t count, Stepping& stepping,
                                           int pitch, int volume) {
    BandMixer& mixer = *activeBand_.mixer;
    std::size_t written = 0;
    while (written < count) {
        const std::size_t chunk = std::min(count - written, bandScratch_.size());
        // The generator renders each chunk at kBandVolume into the scratch buffer. The mixer then
        // adds the band and scales the result to the user's volume into out.
        const std::size_t got =
            tone_.generator().fill(bandScratch_.data(), chunk, pitch, kBandVolume, stepping);
        // While a pause holds the practice the band falls quiet with it.
        mixer.fadeBandTo(held_ ? 0.0f : 1.0f);
        mixer.mix(bandScratch_.data(), kBandWantedPeak, out + written, got, volume * 1000.0);
        written += got;
        if (got < chunk) {
            break; // the practice has ended
        }
    }
    return written;
}

// After the last element the band fades out instead of breaking off.
std::size_t ListeningPlayer::bandTail(std::int16_t* out, std::size_t count, int volume) {
    // Silence goes into the mixer, so only the fading band sounds. Example: count 512 with 300
    // tail samples left writes 300, and the next callback reaches the end.
    const std::size_t n = std::min({count, bandTailLeft_, bandScratch_.size()});
    std::fill_n(bandScratch_.begin(), n, std::int16_t{0});
    activeBand_.mixer->fadeBandTo(0);
    activeBand_.mixer->mix(bandScratch_.data(), kBandWantedPeak, out, n, volume * 1000.0);
    bandTailLeft_ -= n;
    return n;
}

void ListeningPlayer::finish() {
    // This runs under mutex_, from fill or beginPlayback. Progress returns to 0, and every button
    // is off except the first, which follows restartable_.
    playing_ = false;
    held_ = false;
    const int maximum = sequence_.last();
    post([maximum](PlayerEvents& e) { e.onProgress(0, maximum); });
    buttons_ = ListeningButtons{restartable_, false, false, false};
    postButtons();
    post([](PlayerEvents& e) { e.onControlsLocked(false); });
    post([](PlayerEvents& e) { e.onEnded(); });
}

void ListeningPlayer::startDisplayDelay(int position) {
    // This is called under mutex_ from closedSilence. Each delay gets a new generation, so only
    // its own timer can show words.
    if (closing_) {
        return;
    }
    displayStartedAt_ = position;
    const std::uint64_t generation = ++displayGeneration_;
    displayTimer_ =
        timers_.startOneShot(delayMs_, [this, generation] { displayDelayEnded(generation); });
}

void ListeningPlayer::displayDelayEnded(std::uint64_t generation) {
    std::lock_guard lock(mutex_);
    if (generation != displayGeneration_ || displayTimer_ == 0) {
        return; // cancelled by a new start
    }
    displayTimer_ = 0;
    const std::string text = words_.takeDue();
    // Handled up to the word end that started this delay, not to wherever the sound is
    // now: a word whose end the sound is just fading into must still get its turn.
    words_.handledUpTo(std::max(words_.lastHandled(), displayStartedAt_));
    if (!text.empty()) {
        post([text](PlayerEvents& e) { e.onWordsShown(text); });
    }
}

void ListeningPlayer::togglePause() {
    std::lock_guard lock(mutex_);
    if (!playing_) {
        return;
    }
    // buttons_.stop is on only while playing unpaused. A press then requests a pause, which takes
    // hold at the next hold place. A press while paused resumes and keeps jump_, so advancing
    // applies the chosen word. After stop, neither branch applies.
    if (buttons_.stop) {
        buttons_.stop = false;
        pauseRequest_ = true;
        jump_ = false;
        postButtons();
        post([](PlayerEvents& e) { e.onHardnessMenuEnabled(true); });
    } else if (pauseRequest_) {
        buttons_.steps = false;
        buttons_.stop = true;
        pauseRequest_ = false;
        held_ = false;
        postButtons();
        post([](PlayerEvents& e) { e.onHardnessMenuEnabled(false); });
    }
}

void ListeningPlayer::stop() {
    // This only requests the end: closedSilence ends the playback at the next hold place.
    std::lock_guard lock(mutex_);
    if (!playing_) {
        return;
    }
    buttons_.pause = false;
    buttons_.stop = false;
    buttons_.steps = false;
    postButtons();
    jump_ = false;
    stopRequest_ = true;
    // A held pause would keep the stream in its silence for good; leaving the tab while
    // paused must end the playback too.
    pauseRequest_ = false;
    held_ = false;
}

void ListeningPlayer::moveBack() {
    // Call this under mutex_. It moves jumpPosition_ down until it lands on a word end or reaches
    // 0. Example, with only ms[2] a word end: 5 goes to 4, then 3, and stops at 2.
    if (jumpPosition_ <= 0) {
        return;
    }
    int j = 0;
    do {
        j = jumpPosition_;
        jumpPosition_ = j - 1;
    } while (!(sequence_.ms[j - 1] < sequence_.word || jumpPosition_ == 0));
}

void ListeningPlayer::stepBack() {
    // This acts only while held. The first press starts from the generator's position and moves
    // back twice: first to the word end before the word in progress, then one word further. Each
    // later press moves back once.
    std::lock_guard lock(mutex_);
    if (!held_) {
        return;
    }
    if (!jump_) {
        // The first press also leaves the word in progress.
        jump_ = true;
        jumpPosition_ = static_cast<int>(tone_.generator().position());
        moveBack();
    }
    moveBack();
}

void ListeningPlayer::stepForward() {
    // This acts only while held. It moves to the next word end and shows that word if the display
    // has not reached it and words are left. Landing on the last element moves back to the word
    // end before it.
    std::lock_guard lock(mutex_);
    if (!held_) {
        return;
    }
    const int last = sequence_.last();
    if (jump_) {
        if (jumpPosition_ == last) {
            return;
        }
    } else {
        jump_ = true;
        jumpPosition_ = static_cast<int>(tone_.generator().position());
    }
    while (jumpPosition_ < last) {
        ++jumpPosition_;
        if (sequence_.ms[jumpPosition_] < sequence_.word) {
            if (jumpPosition_ > words_.lastHandled() && words_.wordsLeft()) {
                const std::string text = words_.takeNextWord();
                words_.handledUpTo(jumpPosition_);
                post([text](PlayerEvents& e) { e.onWordsShown(text); });
            }
            break;
        }
    }
    if (jumpPosition_ == last) {
        moveBack();
    }
}

} // namespace dittaro
