// SPDX-License-Identifier: GPL-3.0-or-later
#include "keying/keyboard_morse.h"

#include "engine/sound_settings.h"

#include <algorithm>
#include <cstring>

namespace dittaro {

KeyboardMorse::KeyboardMorse(AudioOutput& audio, const SoundSettings& sound)
    : audio_(audio), sound_(sound), tone_(sound.pitch, SequenceTone::Phase::Continue) {}

KeyboardMorse::~KeyboardMorse() {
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
    timing_.setRatio(timing.ratio);
    timing_.setFarnsworthSpeed(timing.farnsworthSpeed);
    timing_.setFarnsworth(timing.farnsworth);
    timing_.setSpeed(timing.speed);
    on_ = true;
}

void KeyboardMorse::switchOff() {
    on_ = false;
    afterBlank_ = false;
    tone_.dropFollowing();
}

bool KeyboardMorse::keyPressed(unsigned char c, bool autoRepeat) {
    if (!on_ || !accepted(c) || autoRepeat) {
        return false;
    }
    send(c);
    return true;
}

void KeyboardMorse::send(unsigned char c) {
    const TMorseSpeed2& entry = timing_.groupEntry();
    if (c == ' ') {
        // The sound that plays ends with a character gap, which the blank lengthens to a word
        // gap; blanks after it add nothing, as a run of blanks in a converted text. A blank
        // alone makes no sound.
        const int extra = entry.wordGap[0].samples - entry.characterGap.samples;
        if (!afterBlank_ && extra < 0 && tone_.follow({extra})) {
            afterBlank_ = true;
        }
        return;
    }
    const char text[] = {static_cast<char>(c), '\0'};
    if (timing_.convertString(text) == 0) {
        return;
    }
    afterBlank_ = false;
    // The conversion ends with its character gap: what follows the sound begins exactly one
    // gap after its last element.
    const std::vector<int>& samples = timing_.sampleList();
    if (tone_.follow(samples)) {
        return;
    }
    tone_.prepare(sound_.hardnessMs, sound_.overtones, sound_.volume.load());
    tone_.play(audio_, samples);
}

} // namespace dittaro
