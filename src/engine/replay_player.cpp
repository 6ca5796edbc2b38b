// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/replay_player.h"

#include <utility>

namespace dittaro {
namespace {

// The sound ends in the last 249 samples (about 31 ms) of a silence.
constexpr int kStopWithinSamples = -249;

} // namespace

// These callbacks are handed to the generator in fill(), which holds mutex_, so they read the
// player's state under that lock.
struct ReplayPlayer::Stepping {
    ReplayPlayer& player;

    void advancing(std::size_t&) {}
    void advanced(std::size_t position) {
        // Progress is posted only at positions divisible by 5: 0, 5, 10 and so on.
        if (position % 5 == 0 && player.hooks_.progress) {
            const int value = static_cast<int>(position);
            const int maximum = player.sequence_.progressMaximum;
            player.post(
                [&hooks = player.hooks_, value, maximum] { hooks.progress(value, maximum); });
        }
    }
    void toneSample() {}
    // Stop ends the sound only inside a silence whose duration is below hold, and only within its
    // last 249 samples. With hold 1 from the replay builders, any silence qualifies. Otherwise the
    // silence runs on.
    SilenceAction closedSilence(std::size_t index, int remaining) {
        if (player.stopRequest_ && player.sequence_.ms[index] < player.sequence_.hold &&
            remaining >= kStopWithinSamples) {
            return SilenceAction::End;
        }
        return SilenceAction::Run;
    }
};

ReplayPlayer::ReplayPlayer(AudioOutput& audio, TimerService& timers, const SoundSettings& sound,
                           ReplayHooks hooks, PostToGui post)
    : audio_(audio), timers_(timers), sound_(sound), hooks_(std::move(hooks)),
      post_(std::move(post)) {}

ReplayPlayer::~ReplayPlayer() {
    halt();
}

template <typename Function> void ReplayPlayer::post(Function function) {
    post_(std::move(function));
}

// Takes the timer and the stream out under the lock and bumps generation_, so any tick or end post
// of the earlier replay returns without effect. The cancel and the stop then run outside the lock,
// because the tick and the stream callback take the lock themselves.
void ReplayPlayer::halt() {
    TimerId timer = 0;
    StreamHandle stream = 0;
    {
        std::lock_guard lock(mutex_);
        timer = std::exchange(rtsTimer_, 0);
        stream = std::exchange(stream_, 0);
        ++generation_;
        soundPlaying_ = linePlaying_ = false;
    }
    if (timer != 0) {
        timers_.cancel(timer);
    }
    if (stream != 0) {
        audio_.stop(stream);
    }
}

// The tables are prepared after the old stream is stopped and before the new one is created, so
// the generator is idle, as prepare() requires.
void ReplayPlayer::start(PlaybackSequence sequence) {
    halt();
    std::uint64_t generation = 0;
    {
        std::lock_guard lock(mutex_);
        sequence_ = std::move(sequence);
        pauseRequest_ = false;
        stopRequest_ = false;
        tone_.prepare(sound_.hardnessMs, sound_.overtones);
        tone_.generator().start(sequence_.samples);
        soundPlaying_ = linePlaying_ = !sequence_.ms.empty();
        rtsPosition_ = 0;
        // RTS starts low for the first element, and rtsTick changes it only when it moves on to
        // the next element.
        rtsRemaining_ = sequence_.ms.empty() ? 0 : sequence_.ms.front();
        if (hooks_.rts) {
            hooks_.rts(false);
        }
        if (!linePlaying_) {
            // Nothing to play: over before it began.
            postEnded();
            return;
        }
        generation = generation_;
        // Each tick carries the generation it was started under, so a tick of an earlier replay
        // does nothing.
        rtsTimer_ = timers_.startPeriodic(1, [this, generation] { rtsTick(generation); });
    }
    const StreamHandle stream = audio_.createStream(&ReplayPlayer::streamCallback, this);
    const bool playing = stream != 0 && audio_.play(stream, true);
    {
        std::lock_guard lock(mutex_);
        // A changed generation means halt() ran while the lock was released, so this stream
        // belongs to no replay.
        if (generation == generation_) {
            stream_ = stream;
            if (!playing) {
                // No sound device: the line still follows the recording, and its end is the
                // replay's end.
                tone_.generator().start({});
                // With soundPlaying_ false, endSound() never posts, so only endLine() reports the
                // end.
                soundPlaying_ = false;
            }
            return;
        }
    }
    // Halted while the stream was being created; stopped outside the lock, which its
    // callback takes.
    if (stream != 0) {
        audio_.stop(stream);
    }
}

std::uint32_t ReplayPlayer::streamCallback(StreamHandle, void* buffer, std::uint32_t length,
                                           void* user) {
    return static_cast<ReplayPlayer*>(user)->fill(buffer, length);
}

// length counts bytes of 16-bit samples: 4096 bytes ask for 2048 samples, and the count written is
// returned in bytes again.
std::uint32_t ReplayPlayer::fill(void* buffer, std::uint32_t length) {
    std::lock_guard lock(mutex_);
    ElementGenerator<double, float>& generator = tone_.generator();
    if (generator.ended()) {
        // endSound() posts at most once per start, guarded by soundPlaying_, and kStreamEnd tells
        // the output that the stream is over.
        endSound();
        return kStreamEnd;
    }
    Stepping stepping{*this};
    const std::size_t written =
        generator.fill(static_cast<std::int16_t*>(buffer), length / 2,
                       sound_.pitch.load(std::memory_order_relaxed),
                       sound_.volume.load(std::memory_order_relaxed), stepping);
    return static_cast<std::uint32_t>(written * 2);
}

// Walks the elements at one millisecond per tick. rtsRemaining_ counts a tone down and a silence
// up toward 0. At 0 the next element is loaded and RTS is set high for a tone. For example, -3
// reaches 0 after three ticks, and the fourth tick switches to the next element.
void ReplayPlayer::rtsTick(std::uint64_t generation) {
    std::lock_guard lock(mutex_);
    // While paused, the count stands still, so the line resumes where it stopped.
    if (generation != generation_ || !linePlaying_ || pauseRequest_) {
        return;
    }
    if (rtsRemaining_ == 0) {
        if (rtsPosition_ + 1 >= sequence_.ms.size()) {
            endLine();
            // From its own callback the cancel does not wait, and under the lock nobody can
            // destroy the player before the timer is known to be gone.
            timers_.cancel(std::exchange(rtsTimer_, 0));
            return;
        }
        ++rtsPosition_;
        rtsRemaining_ = sequence_.ms[rtsPosition_];
        if (hooks_.rts) {
            hooks_.rts(rtsRemaining_ >= 0);
        }
    }
    rtsRemaining_ += rtsRemaining_ < 0 ? 1 : -1;
}

void ReplayPlayer::endLine() {
    linePlaying_ = false;
    if (hooks_.rts) {
        hooks_.rts(false);
    }
    postEnded();
}

void ReplayPlayer::endSound() {
    if (!soundPlaying_) {
        return;
    }
    soundPlaying_ = false;
    postEnded();
}

// Every caller holds mutex_, so generation_ is read under the lock, and hooks_.ended runs only
// after the posted function has released it again.
void ReplayPlayer::postEnded() {
    // An end that arrives after the next start belongs to the replay before and is dropped.
    post([this, generation = generation_] {
        {
            std::lock_guard lock(mutex_);
            if (generation != generation_) {
                return;
            }
        }
        hooks_.ended();
    });
}

// RTS drops both on pause and on resume; after a resume it stays low until rtsTick moves to the
// next element.
bool ReplayPlayer::togglePause() {
    StreamHandle stream = 0;
    bool pausing = false;
    {
        std::lock_guard lock(mutex_);
        if (!soundPlaying_ && !linePlaying_) {
            return false;
        }
        if (hooks_.rts) {
            hooks_.rts(false);
        }
        pausing = !pauseRequest_;
        pauseRequest_ = pausing;
        stream = stream_;
    }
    if (stream != 0) {
        if (pausing) {
            audio_.pause(stream);
        } else {
            audio_.play(stream, false);
        }
    }
    return pausing;
}

// Unlike halt(), this keeps generation_ and leaves the stream running, so the sound ends in the
// next qualifying silence through Stepping::closedSilence, and endSound() then posts the end.
void ReplayPlayer::stop() {
    TimerId timer = 0;
    StreamHandle stream = 0;
    bool resume = false;
    {
        std::lock_guard lock(mutex_);
        timer = std::exchange(rtsTimer_, 0);
        linePlaying_ = false;
        if (hooks_.rts) {
            hooks_.rts(false);
        }
        stopRequest_ = true;
        // A paused stream would never reach its next silence.
        resume = pauseRequest_;
        pauseRequest_ = false;
        stream = stream_;
    }
    if (timer != 0) {
        timers_.cancel(timer);
    }
    if (resume && stream != 0) {
        audio_.play(stream, false);
    }
}

bool ReplayPlayer::playing() const {
    std::lock_guard lock(mutex_);
    return soundPlaying_ || linePlaying_;
}

bool ReplayPlayer::paused() const {
    std::lock_guard lock(mutex_);
    return pauseRequest_;
}

} // namespace dittaro
