// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where keying goes: the sidetone, the transmitter line RTS and the decoder text field.
// Called from the timer thread and from whichever thread delivers key events, always under
// the keying lock; an implementation must neither block nor touch widgets (it posts).

#include <string_view>

namespace dittaro {

class KeyingOutput {
public:
    virtual ~KeyingOutput() = default;

    // The tone is to start or stop at this time of the timer clock (ns): in the past when the
    // call comes late, in the future when the keyer gives an element's end with its start.
    // Calls come in the order of their times.
    virtual void toneOn(long long atNs) = 0;
    virtual void toneOff(long long atNs) = 0;
    // RTS keys the transmitter; the output knows whether the line option is on.
    virtual void keyTransmitter(bool down) = 0;
    // Text for the decoder field: a decoded character or a space.
    virtual void decoded(std::string_view text) = 0;
    // The straight key went down: the window may take the decoder field or graph back from
    // what "Decodieren" showed.
    virtual void straightKeyWentDown() {}
    // A bar was added to the timing graph; `grown` when the graph is longer than it shows.
    virtual void graphChanged(bool /*grown*/) {}
};

} // namespace dittaro
