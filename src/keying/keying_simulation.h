// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The keying of the "Gebeübung" tab run on a simulated millisecond clock: key events at
// given times, a recording from time 0, the decoder text as the text field would show it.
// dittaro-cli keying is this and an argument reader.

#include "keying/keying_session.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dittaro {

struct KeyEvent {
    enum class Kind { DotPressed, DotReleased, DashPressed, DashReleased, KeyDown, KeyUp };
    long long timeMs = 0;
    Kind kind = Kind::DotPressed;
};

// The simulation counts every millisecond; an hour is as far as an event may lie.
constexpr long long kMaxKeyEventMs = 3'600'000;

// "T:E" with E one of dot+ dot- dash+ dash- (paddle) or down up (straight key), T at most
// kMaxKeyEventMs.
std::optional<KeyEvent> parseKeyEvent(std::string_view text, bool paddle);

// Hands one event to the session as the key inputs would.
void deliver(KeyingSession& session, const KeyEvent& event);

struct KeyingResult {
    std::string timingText; // as "Stop" leaves it
    std::string decoded;    // Windows-1252
};

// Events in time order. Runs until every timer has come to rest after the last event; a
// paddle still held at the end keys for at most a minute more.
KeyingResult simulateKeying(const KeyingSettings& settings, const std::vector<KeyEvent>& events);

} // namespace dittaro
