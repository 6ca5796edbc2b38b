// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Keyboard Morse: every accepted character typed is queued and sent with the playback timing
// as soon as nothing plays. A key press that finds nothing playing starts its sound at once;
// what is typed meanwhile waits for a one-shot check timer. All calls come from one thread
// (the user-interface thread); the timer's expiry is handed back to it through `post`.

#include "engine/sequence_tone.h"
#include "engine/tmorse2.h"
#include "platform/timers/timer_service.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace dittaro {

class AudioOutput;
struct SoundSettings;

// The playback timing keyboard Morse sends with, taken when it is switched on.
struct KeyboardMorseTiming {
    int speed = 60;           // characters per minute
    int farnsworthSpeed = 60; // characters per minute
    bool farnsworth = false;
    double ratio = 3;
};

class KeyboardMorse {
public:
    // Runs a task on the thread that calls this object.
    using Post = std::function<void(std::function<void()> task)>;

    // Margins of the check timer after the sound's duration: from a key press, and from the
    // check itself. While the sound still plays, the check comes back after kRecheckMs.
    static constexpr int kKeyPressMarginMs = 100;
    static constexpr int kCheckMarginMs = 50;
    static constexpr int kRecheckMs = 50;

    KeyboardMorse(AudioOutput& audio, const SoundSettings& sound, TimerService& timers, Post post);
    // Cancels the check timer; a sound still playing is stopped.
    ~KeyboardMorse();
    KeyboardMorse(const KeyboardMorse&) = delete;
    KeyboardMorse& operator=(const KeyboardMorse&) = delete;

    // Space, ' ( ) + , - . / 0-9 : = ? @, A-Z, a-z and the accented letters that have a Morse
    // code, as Windows-1252 bytes.
    static bool accepted(unsigned char c);

    // Empties the queue left from before and takes the timing to send with.
    void switchOn(const KeyboardMorseTiming& timing);
    // What still plays plays out; what is queued is not sent any more.
    void switchOff();
    bool on() const { return on_; }

    // One key stroke's character. True when it was taken (and is to be shown); a character
    // that is not accepted, a repeat of a held key, and any key while switched off are not.
    bool keyPressed(unsigned char c, bool autoRepeat);

    const std::string& queue() const { return queue_; }
    bool startInProgress() const { return startInProgress_; }
    bool playing() const { return !tone_.ended(); }

private:
    // Sends the whole queue as one sound; the check timer follows after its duration plus
    // `marginMs`.
    void startQueue(int marginMs);
    void startCheck(long long delayMs);
    void cancelCheck();
    void checkDue(std::uint64_t generation);

    AudioOutput& audio_;
    const SoundSettings& sound_;
    TimerService& timers_;
    Post post_;
    TMorse2 timing_{8000};
    SequenceTone tone_;

    bool on_ = false;
    std::string queue_;
    bool startInProgress_ = false;
    bool checkPending_ = false;
    TimerId check_ = 0;
    // Tells a check that was already on its way when a newer one replaced it.
    std::uint64_t checkGeneration_ = 0;
    // Posted checks find out whether this object still exists.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace dittaro
