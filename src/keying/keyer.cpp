// SPDX-License-Identifier: GPL-3.0-or-later
#include "keying/keyer.h"

#include "keying/keyer_table.h"
#include "keying/keying_output.h"
#include "keying/keying_recording.h"

namespace dittaro {
namespace {

// Table lengths are whole milliseconds and the timer clock counts nanoseconds, so a 240 ms period
// becomes 240'000'000 ns.
constexpr long long kNsPerMs = 1'000'000;

} // namespace

Keyer::Keyer(TimerService& timers, std::mutex& lock, KeyingOutput& output,
             KeyingRecording& recording)
    : timers_(timers), lock_(lock), output_(output), recording_(recording) {}

// The contact is noted even while an element runs, so that endElement can choose the next element
// from it; only an idle, open keyer starts an element at once.
void Keyer::press(Paddle paddle) {
    pressed(paddle) = true;
    if (element_ != Element::Idle || closed_) {
        return;
    }
    const KeyerTiming& t = keyerTiming(speedId_);
    if (recording_.running()) {
        // Zeroing the deadline ends a pending word wait without cancelling its timer under the
        // lock: wordWaitDue sees 0 and returns. The gap token chosen just before is a letter gap
        // until that wait has fired, and a word gap otherwise, including before the first element.
        wordWaitNs_ = 0;
        recording_.append(gapState_ == GapState::Letter ? t.letterGapToken : t.wordGapToken);
    } else if (mode_ == KeyingMode::Decoding) {
        wordWaitNs_ = 0;
    }
    startElement(paddle == Paddle::Dot ? Element::Dot : Element::Dash, timers_.clockNs());
}

void Keyer::release(Paddle paddle) {
    pressed(paddle) = false;
    // MemoryMode's values are compared as numbers: 1 remembers the dot paddle, 2 the dash paddle,
    // 3 both.
    const int mode = static_cast<int>(memoryMode_);
    if (paddle == Paddle::Dot && (mode == 1 || mode == 3)) {
        dotMemory_ = true;
    } else if (paddle == Paddle::Dash && (mode == 2 || mode == 3)) {
        dashMemory_ = true;
    }
}

void Keyer::releaseAll() {
    // Clearing the memories as well as the contacts means endElement finds neither side active and
    // falls idle.
    dotPressed_ = dashPressed_ = false;
    dotMemory_ = dashMemory_ = false;
}

void Keyer::startElement(Element element, long long atNs) {
    const KeyerTiming& t = keyerTiming(speedId_);
    const bool dash = element == Element::Dash;
    element_ = element;
    // The tone ends after the element's length and the period one element gap later: at speed ID
    // 16 (100 BpM) a dot keys 60 ms within a 120 ms period, and a dash keys 180 ms within 240 ms.
    const long long toneEndNs = atNs + (dash ? t.dash : t.dot) * kNsPerMs;
    elementEndNs_ = atNs + (dash ? t.dashPeriod : t.dotPeriod) * kNsPerMs;
    output_.keyTransmitter(true);
    // The sidetone gets the element's end with its start: it then sounds its exact length
    // even when the timer thread runs late, as it does on a loaded machine.
    output_.toneOn(atNs);
    output_.toneOff(toneEndNs);
    // Each callback takes the lock and does nothing once close() has set closed_, because close()
    // cancels these timers only after leaving the lock.
    toneTimer_ = timers_.startExactAt(toneEndNs, [this] {
        std::lock_guard lock(lock_);
        if (!closed_) {
            output_.keyTransmitter(false);
        }
    });
    endTimer_ = timers_.startExactAt(elementEndNs_, [this] {
        std::lock_guard lock(lock_);
        if (!closed_) {
            endElement();
        }
    });
    // Beyond kLiveElementLimit, further elements are not collected, and the character is decoded
    // from those that were kept.
    if (mode_ == KeyingMode::Decoding && code_.count < kLiveElementLimit) {
        code_.add(dash);
    }
}

void Keyer::endElement() {
    const Element last = element_;
    const KeyerTiming& t = keyerTiming(speedId_);
    const bool dotSide = dotMemory_ || dotPressed_;
    const bool dashSide = dashMemory_ || dashPressed_;
    Element next = Element::Idle;
    // A side counts when it is held or remembered. When both count, the element alternates with
    // the one just sent, so a remembered dot after a dash yields a dot. When only one counts, a
    // paddle still held repeats its element; a memory alone starts nothing.
    if (dotSide && dashSide) {
        next = last == Element::Dash ? Element::Dot : Element::Dash;
    } else if (dashPressed_) {
        next = Element::Dash;
    } else if (dotPressed_) {
        next = Element::Dot;
    }
    if (next != Element::Idle) {
        // The next element starts at the ideal period end, not at the callback's time, so a late
        // timer does not stretch the gap.
        startElement(next, elementEndNs_);
    } else {
        fallIdle();
    }
    // The gap after an element is written here only when another element follows; otherwise press
    // writes it later as a letter or word gap.
    if (last == Element::Dot) {
        recording_.append(next != Element::Idle ? t.dotWithGapToken : t.dotToken);
    } else {
        recording_.append(next != Element::Idle ? t.dashWithGapToken : t.dashToken);
    }
    // Clearing the memories after every element makes one remembered release count for one element
    // only.
    dotMemory_ = dashMemory_ = false;
}

void Keyer::fallIdle() {
    element_ = Element::Idle;
    if (mode_ == KeyingMode::Decoding) {
        // In Decoding the letter ends when the keyer falls idle: the collected code is decoded in
        // lower case and then cleared.
        output_.decoded(decodeCharacter(code_, LetterCase::Lower));
        code_.reset();
    } else if (!recording_.running()) {
        return;
    }
    gapState_ = GapState::Letter;
    // At 100 BpM the word wait ends 390 ms after the period end, which is 450 ms after a dot's
    // tone stopped.
    armWordWait(elementEndNs_ + keyerTiming(speedId_).wordWait * kNsPerMs);
}

void Keyer::armWordWait(long long deadlineNs) {
    wordWaitNs_ = deadlineNs;
    // While a timer is pending only the deadline moves; that timer, when it fires for its earlier
    // deadline, re-arms itself for the later one.
    if (wordTimer_ != 0) {
        return;
    }
    wordTimer_ = timers_.startOneShotAt(deadlineNs, [this, deadlineNs] {
        std::lock_guard lock(lock_);
        if (!closed_) {
            wordWaitDue(deadlineNs);
        }
    });
}

void Keyer::wordWaitDue(long long firedFor) {
    // Clearing the id first lets armWordWait schedule a new timer from inside this callback.
    wordTimer_ = 0;
    if (wordWaitNs_ == 0) {
        return;
    }
    if (wordWaitNs_ > firedFor) {
        armWordWait(wordWaitNs_);
        return;
    }
    wordWaitNs_ = 0;
    gapState_ = GapState::Word;
    if (mode_ == KeyingMode::Decoding) {
        output_.decoded(" ");
    }
}

void Keyer::close() {
    TimerId timers[3];
    {
        std::lock_guard lock(lock_);
        // closed_ is set before the ids are copied, so a callback that gets the lock afterwards
        // does nothing even if its cancel comes too late.
        closed_ = true;
        timers[0] = toneTimer_;
        timers[1] = endTimer_;
        timers[2] = wordTimer_;
    }
    for (const TimerId id : timers) {
        timers_.cancel(id);
    }
}

} // namespace dittaro
