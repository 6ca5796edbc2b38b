// SPDX-License-Identifier: GPL-3.0-or-later
#include "keying/keyboard_morse.h"

#include "engine/sound_settings.h"

#include <algorithm>
#include <cstring>

namespace dittaro {

KeyboardMorse::KeyboardMorse(AudioOutput& audio, const SoundSettings& sound, TimerService& timers,
                             Post post)
    : audio_(audio), sound_(sound), timers_(timers), post_(std::move(post)),
      tone_(sound.pitch, SequenceTone::Phase::Continue) {}

KeyboardMorse::~KeyboardMorse() {
    cancelCheck();
    tone_.stop();
}

bool KeyboardMorse::accepted(unsigned char c) {
    // The accented letters in Windows-1252: À Á Ä Å È É Ö Ü ß à á ä å è é ö ü.
    static constexpr unsigned char kAccented[] = {0xC0, 0xC1, 0xC4, 0xC5, 0xC8, 0xC9,
                                                  0xD6, 0xDC, 0xDF, 0xE0, 0xE1, 0xE4,
                                                  0xE5, 0xE8, 0xE9, 0xF6, 0xFC};
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
        return true;
    }
    if (c != 0 && std::strchr(" '()+,-./:=?@", c) != nullptr) {
        return true;
    }
    return std::find(std::begin(kAccented), std::end(kAccented), c) != std::end(kAccented);
}

void KeyboardMorse::switchOn(const KeyboardMorseTiming& timing) {
    cancelCheck();
    queue_.clear();
    startInProgress_ = false;
    timing_.setRatio(timing.ratio);
    timing_.setFarnsworthSpeed(timing.farnsworthSpeed);
    timing_.setFarnsworth(timing.farnsworth);
    timing_.setSpeed(timing.speed);
    on_ = true;
}

void KeyboardMorse::switchOff() {
    on_ = false;
    cancelCheck();
    startInProgress_ = false;
}

bool KeyboardMorse::keyPressed(unsigned char c, bool autoRepeat) {
    if (!on_ || !accepted(c) || autoRepeat) {
        return false;
    }
    queue_.push_back(static_cast<char>(c));
    if (!playing() && !startInProgress_) {
        startInProgress_ = true;
        startQueue(kKeyPressMarginMs);
    } else if (!checkPending_) {
        // A sound outlived its check (a stalled output): the queue must not wait for the
        // next key press.
        startCheck(kRecheckMs);
    }
    return true;
}

void KeyboardMorse::startQueue(int marginMs) {
    const long long durationMs = timing_.convertString(queue_);
    queue_.clear();
    const std::vector<int>& samples = timing_.sampleList();
    // Blanks alone make no sound: nothing is started and nothing waits for them.
    const bool sounds = durationMs > 0 && std::any_of(samples.begin(), samples.end(),
                                                      [](int length) { return length > 0; });
    if (!sounds) {
        startInProgress_ = false;
        return;
    }
    tone_.prepare(sound_.hardnessMs, sound_.overtones, sound_.volume.load());
    tone_.play(audio_, samples);
    startCheck(durationMs + marginMs);
}

void KeyboardMorse::startCheck(long long delayMs) {
    cancelCheck();
    const std::uint64_t generation = checkGeneration_;
    const std::weak_ptr<bool> alive = alive_;
    checkPending_ = true;
    check_ = timers_.startOneShot(static_cast<int>(std::clamp<long long>(delayMs, 1, 1 << 30)),
                                  [this, generation, alive] {
                                      post_([this, generation, alive] {
                                          if (!alive.expired()) {
                                              checkDue(generation);
                                          }
                                      });
                                  });
}

void KeyboardMorse::cancelCheck() {
    ++checkGeneration_;
    checkPending_ = false;
    if (check_ != 0) {
        timers_.cancel(check_);
        check_ = 0;
    }
}

void KeyboardMorse::checkDue(std::uint64_t generation) {
    if (generation != checkGeneration_) {
        return;
    }
    checkPending_ = false;
    check_ = 0;
    if (queue_.empty()) {
        startInProgress_ = false;
    } else if (playing()) {
        startCheck(kRecheckMs);
    } else {
        startQueue(kCheckMarginMs);
        startInProgress_ = false;
    }
}

} // namespace dittaro
