// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Keyboard Morse: every accepted character typed is sent with the playback timing. A key press
// that finds nothing playing starts its sound at once; what is typed while a sound plays is
// handed to that sound and follows it without a break, so every gap is the timing's own. All
// calls come from one thread (the user-interface thread).

#include "engine/sequence_tone.h"
#include "engine/tmorse2.h"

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
    KeyboardMorse(AudioOutput& audio, const SoundSettings& sound);
    // A sound still playing is stopped.
    ~KeyboardMorse();
    KeyboardMorse(const KeyboardMorse&) = delete;
    KeyboardMorse& operator=(const KeyboardMorse&) = delete;

    // Space, ' ( ) + , - . / 0-9 : = ? @, A-Z, a-z and the accented letters that have a Morse
    // code, as Windows-1252 bytes.
    static bool accepted(unsigned char c);

    // Takes the timing to send with.
    void switchOn(const KeyboardMorseTiming& timing);
    // What sounds plays out; what was typed after it is not sent any more.
    void switchOff();
    bool on() const { return on_; }

    // One key stroke's character. True when it was taken (and is to be shown); a character
    // that is not accepted, a repeat of a held key, and any key while switched off are not.
    bool keyPressed(unsigned char c, bool autoRepeat);

    bool playing() const { return !tone_.ended(); }

private:
    void send(unsigned char c);

    AudioOutput& audio_;
    const SoundSettings& sound_;
    TMorse2 timing_{8000};
    SequenceTone tone_;
    bool on_ = false;
    // The last thing handed to the sound was a blank: a further one adds nothing.
    bool afterBlank_ = false;
};

} // namespace dittaro
