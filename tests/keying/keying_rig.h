// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A keying session on the manual clock with an output that keeps what it was told: the
// tones as (on, off) times in ms, the transmitter line and the decoded text.

#include "keying/keying_output.h"
#include "keying/keying_session.h"
#include "keying/keying_simulation.h"
#include "platform/timers/manual_timer_service.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace dittaro::test {

class RecordingOutput : public KeyingOutput {
public:
    void toneOn(long long atNs) override { tones.push_back({atNs / 1'000'000, -1}); }
    void toneOff(long long atNs) override {
        if (!tones.empty() && tones.back().second < 0) {
            tones.back().second = atNs / 1'000'000;
        }
    }
    void keyTransmitter(bool down) override { transmitter.push_back(down); }
    void decoded(std::string_view text) override { this->text += text; }

    std::vector<std::pair<long long, long long>> tones;
    std::vector<bool> transmitter;
    std::string text;
};

using Tones = std::vector<std::pair<long long, long long>>;

// "0:dot+ 60:dash+ ..." as events; an unreadable event fails the test that uses it.
inline std::vector<KeyEvent> events(const std::string& script, bool paddle) {
    std::vector<KeyEvent> result;
    std::istringstream in(script);
    for (std::string word; in >> word;) {
        if (auto event = parseKeyEvent(word, paddle)) {
            result.push_back(*event);
        } else {
            ADD_FAILURE() << "bad event " << word;
        }
    }
    return result;
}

struct KeyingRig {
    ManualTimerService timers;
    RecordingOutput output;
    KeyingSession session{timers, output};

    // Delivers each event at its time, then lets `runOnMs` more pass.
    void play(const std::vector<KeyEvent>& script, int runOnMs) {
        for (const KeyEvent& event : script) {
            timers.advance(static_cast<int>(event.timeMs - timers.nowMs()));
            deliver(session, event);
        }
        timers.advance(runOnMs);
    }
};

} // namespace dittaro::test
