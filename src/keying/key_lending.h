// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The keying tab's key lent to another window while it is open (the echo trainer): the key
// sources of the tab (the Ctrl keys and the mouse as that window hands them on, the serial
// key, the sound input) key the tab's session with the tab's settings, decoding as
// "permanent decodieren" does, and the sidetone sounds; what is keyed goes to the borrower
// instead of the tab's fields. The sound input has a decoder of its own: its key changes are
// timed by the lengths it measured, and its text may take characters back.

#include "keying/key_mapping.h"

#include <string>
#include <string_view>

namespace dittaro {

// The borrower, told on the user-interface thread.
class KeyedListener {
public:
    virtual ~KeyedListener() = default;
    // The key went down or came up, at this time of the keying's clock (ns).
    virtual void keyed(bool down, long long atNs) = 0;
    // A decoded character, or the blank of a word gap.
    virtual void keyedText(std::string_view text) = 0;
    // The last `count` characters of the text are taken back: the sound input's decoder read
    // them again once it knew the speed better.
    virtual void keyedWithdrawn(int count) = 0;
};

// What keys while the key is lent.
struct KeySources {
    bool softwareKeyer = true; // paddles through the keyer; otherwise a straight key
    int keyerSpeed = 100;      // BpM
    int decoderSpeed = 100;    // BpM the decoder reads at (the keyer's speed with the keyer)
    // The serial key's device while its port is open with "DSR" or "CTS", else empty.
    std::string serialDevice;
    // The sound input ("Audio-Eingang") is open and keys too.
    bool soundInput = false;
};

class KeyLender {
public:
    virtual ~KeyLender() = default;

    virtual KeySources keySources() const = 0;
    // From now on until giveBack() the key keys for `listener`.
    virtual void lend(KeyedListener& listener) = 0;
    virtual void giveBack() = 0;
    // While the borrower plays its own sound, the key rests (events are dropped).
    virtual void setKeyOpen(bool open) = 0;
    // The borrowing window's Ctrl keys and mouse buttons on its key field.
    virtual void ctrlKey(bool left, bool pressed) = 0;
    virtual void mouseKey(MouseButton button, bool pressed) = 0;
};

} // namespace dittaro
