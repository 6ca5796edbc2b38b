// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The iambic keyer: forms timed dots and dashes from the paddle contacts, with a selectable
// dot/dash memory. Element times are absolute deadlines on the timer clock, so each element
// lasts its table length however late a callback runs, and the sidetone is told the ideal
// times. Every method except close() is called under the keying lock; the keyer's own timer
// callbacks take that lock. Timers are never cancelled under the lock (a callback waiting
// for it would deadlock the cancel): a superseded timer finds itself stale and does nothing.

#include "keying/character_code.h"
#include "keying/keying_types.h"
#include "platform/timers/timer_service.h"

#include <mutex>

namespace dittaro {

class KeyingOutput;
class KeyingRecording;

class Keyer {
public:
    Keyer(TimerService& timers, std::mutex& lock, KeyingOutput& output, KeyingRecording& recording);

    void setSpeedId(int id) { speedId_ = id; }
    void setMemoryMode(MemoryMode mode) { memoryMode_ = mode; }
    void setMode(KeyingMode mode) { mode_ = mode; }

    void press(Paddle paddle);
    void release(Paddle paddle);
    // The paddles count as let go and the memories as empty, for when their release cannot
    // arrive any more (the tab was left); a running element ends as it would.
    void releaseAll();
    bool idle() const { return element_ == Element::Idle; }

    // Without the lock: stops every timer for good.
    void close();

private:
    enum class Element { Idle, Dot, Dash };
    enum class GapState { None, Letter, Word };

    void startElement(Element element, long long atNs);
    void endElement();
    void fallIdle();
    void armWordWait(long long deadlineNs);
    void wordWaitDue(long long firedFor);
    bool& pressed(Paddle paddle) { return paddle == Paddle::Dot ? dotPressed_ : dashPressed_; }

    TimerService& timers_;
    std::mutex& lock_;
    KeyingOutput& output_;
    KeyingRecording& recording_;

    int speedId_ = 16;
    MemoryMode memoryMode_ = MemoryMode::Both;
    KeyingMode mode_ = KeyingMode::Normal;

    Element element_ = Element::Idle;
    bool dotPressed_ = false;
    bool dashPressed_ = false;
    bool dotMemory_ = false;
    bool dashMemory_ = false;
    GapState gapState_ = GapState::None;
    ElementCode code_;

    // The running element: its tone and period deadlines.
    long long elementEndNs_ = 0;
    TimerId toneTimer_ = 0;
    TimerId endTimer_ = 0;
    // One word-wait timer at most: a newer wait moves the deadline, and the timer scheduled
    // for an earlier one reschedules itself when it fires. 0: no word wait.
    long long wordWaitNs_ = 0;
    TimerId wordTimer_ = 0;
    bool closed_ = false;
};

} // namespace dittaro
