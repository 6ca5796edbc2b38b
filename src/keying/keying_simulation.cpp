// SPDX-License-Identifier: GPL-3.0-or-later
#include "keying/keying_simulation.h"

#include "keying/keyer_table.h"
#include "keying/keying_output.h"
#include "platform/timers/manual_timer_service.h"

#include <algorithm>
#include <charconv>

namespace dittaro {
namespace {

// Collects only the decoder text; tone and transmitter calls are ignored, since the simulation
// makes no sound.
class TextOutput : public KeyingOutput {
public:
    void toneOn(long long) override {}
    void toneOff(long long) override {}
    void keyTransmitter(bool) override {}
    void decoded(std::string_view text) override { text_ += text; }

    std::string text_;
};

// A paddle held past the last event would key without end; the run-on after the events is capped
// at one minute.
constexpr long long kMaxRunOnMs = 60'000;

} // namespace

std::optional<KeyEvent> parseKeyEvent(std::string_view text, bool paddle) {
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0) {
        return std::nullopt;
    }
    KeyEvent event;
    // from_chars must consume everything before the colon: "12x:up" fails, "+5:up" fails, and
    // "-5:up" parses but is refused as negative.
    const auto [end, error] = std::from_chars(text.data(), text.data() + colon, event.timeMs);
    if (error != std::errc() || end != text.data() + colon || event.timeMs < 0 ||
        event.timeMs > kMaxKeyEventMs) {
        return std::nullopt;
    }
    const std::string_view name = text.substr(colon + 1);
    using Kind = KeyEvent::Kind;
    const struct {
        std::string_view name;
        Kind kind;
        bool paddle;
    } names[] = {{"dot+", Kind::DotPressed, true},   {"dot-", Kind::DotReleased, true},
                 {"dash+", Kind::DashPressed, true}, {"dash-", Kind::DashReleased, true},
                 {"down", Kind::KeyDown, false},     {"up", Kind::KeyUp, false}};
    for (const auto& entry : names) {
        // The event name must belong to the requested key kind: with paddle set, "250:dot+" gives
        // DotPressed at 250 ms, but "250:down" gives nothing.
        if (entry.name == name && entry.paddle == paddle) {
            event.kind = entry.kind;
            return event;
        }
    }
    return std::nullopt;
}

void deliver(KeyingSession& session, const KeyEvent& event) {
    using Kind = KeyEvent::Kind;
    switch (event.kind) {
    case Kind::DotPressed:
    case Kind::DotReleased:
        session.paddle(Paddle::Dot, event.kind == Kind::DotPressed);
        break;
    case Kind::DashPressed:
    case Kind::DashReleased:
        session.paddle(Paddle::Dash, event.kind == Kind::DashPressed);
        break;
    case Kind::KeyDown:
    case Kind::KeyUp:
        session.straightKey(event.kind == Kind::KeyDown);
        break;
    }
}

KeyingResult simulateKeying(const KeyingSettings& settings, const std::vector<KeyEvent>& events) {
    ManualTimerService timers;
    TextOutput output;
    KeyingResult result;
    {
        // output is declared outside this block, so it outlives the session, whose destructor
        // still stops timers that refer to it.
        KeyingSession session(timers, output);
        session.enterTab(settings);
        session.startRecording();
        for (const KeyEvent& event : events) {
            // An event timed before the clock is delivered at once, because max clamps the step to
            // 0.
            timers.advance(static_cast<int>(std::max(0LL, event.timeMs - timers.nowMs())));
            deliver(session, event);
        }
        // The sampler saturates after 3000 ms, beyond every decoder limit; the keyer rests
        // one word wait after its last element.
        const KeyerTiming& t = keyerTiming(settings.keyerSpeedId);
        // The keyer's step is longer than a dash period plus the word wait (631 ms at 100 BpM), so
        // a step that begins and ends idle has let the word wait fire. With the straight key the
        // keyer stays idle, and one step of 3001 ms ends the loop.
        const int rest = settings.softwareKeyer ? t.dashPeriod + t.wordWait + 1
                                                : StraightKeySampler::kCounterLimit + 1;
        for (long long ran = 0; ran < kMaxRunOnMs; ran += rest) {
            const bool wasIdle = session.keyerIdle();
            timers.advance(rest);
            if (wasIdle && session.keyerIdle()) {
                break;
            }
        }
        // The recording is taken before the session is destroyed; the decoded text is moved only
        // after that, so no late callback can add to it.
        result.timingText = session.stopRecording();
    }
    result.decoded = std::move(output.text_);
    return result;
}

} // namespace dittaro
