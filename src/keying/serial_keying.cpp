// SPDX-License-Identifier: GPL-3.0-or-later
#include "keying/serial_keying.h"

#include "keying/keying_session.h"

#include <optional>

namespace dittaro {

SerialKeying::SerialKeying(SerialPorts& ports, std::vector<std::string> devices,
                           KeyingSession& session,
                           std::function<void(const std::string& message)> lost)
    : ports_(ports), devices_(std::move(devices)), session_(session), lost_(std::move(lost)) {}

SerialKeying::~SerialKeying() {
    closePort();
}

std::string SerialKeying::device(int number) const {
    // Port numbers start at 1, so number 1 is devices_[0]. Zero, negatives and numbers past the
    // end give an empty path, which open() reports as no serial device.
    return number >= 1 && number <= static_cast<int>(devices_.size())
               ? devices_[static_cast<std::size_t>(number - 1)]
               : std::string();
}

bool SerialKeying::option(SerialLine line) const {
    switch (line) {
    case SerialLine::Dsr:
        return dsr_;
    case SerialLine::Cts:
        return cts_;
    case SerialLine::Rts:
        return rts_;
    }
    return false;
}

std::string SerialKeying::setOption(SerialLine line, bool on) {
    switch (line) {
    case SerialLine::Dsr:
        dsr_ = on;
        break;
    case SerialLine::Cts:
        cts_ = on;
        break;
    case SerialLine::Rts:
        rts_ = on;
        break;
    }
    // Only when all three options are off does the port close. Unchecking one of several leaves it
    // open.
    if (!dsr_ && !cts_ && !rts_) {
        closePort();
        return {};
    }
    if (on) {
        return open();
    }
    return {};
}

std::string SerialKeying::open() {
    std::lock_guard lock(portLock_);
    // Already open: the lines are only set again, and last_ is not refreshed.
    if (open_) {
        open_->setRts(false);
        open_->setDtr(true);
        return {};
    }
    std::string error;
    const std::string path = device(port_);
    if (path.empty()) {
        error = "COM " + std::to_string(port_) + ": no serial device";
    } else {
        // The callbacks capture this. The watcher may call them until the port object is
        // destroyed, which closePort does outside portLock_.
        open_ = ports_.open(path,
                            {[this](ModemLines lines) { linesChanged(lines); },
                             [this](const std::string& message) { lost_(message); }},
                            error);
    }
    if (!open_) {
        // On failure every option is cleared and the message is returned, as setOption promises.
        dsr_ = cts_ = false;
        rts_ = false;
        return error;
    }
    open_->setRts(false);
    open_->setDtr(true);
    const ModemLines lines = open_->lines();
    std::lock_guard triggers(triggerLock_);
    // The levels at opening become last_, so the watcher's first report counts only real changes,
    // not the starting level.
    last_ = lines;
    return {};
}

void SerialKeying::closePort() {
    std::unique_ptr<SerialPort> closing;
    {
        std::lock_guard lock(portLock_);
        // Once the port is moved out under the lock, keyTransmitter sees no port at once.
        closing = std::move(open_);
    }
    if (closing) {
        closing->setRts(false);
        closing->setDtr(false);
    }
    // Destroyed outside the lock: its watcher may be delivering a key event that keys RTS.
    closing.reset();
}

void SerialKeying::choosePort(int number) {
    closePort();
    dsr_ = cts_ = false;
    rts_ = false;
    port_ = number;
}

std::string SerialKeying::start(int port, bool dsr, bool cts, bool rts) {
    port_ = port;
    dsr_ = dsr;
    cts_ = cts;
    rts_ = rts;
    return dsr || cts || rts ? open() : std::string();
}

void SerialKeying::close() {
    closePort();
}

bool SerialKeying::isOpen() const {
    std::lock_guard lock(portLock_);
    return open_ != nullptr;
}

void SerialKeying::portLost() {
    closePort();
    dsr_ = cts_ = false;
    rts_ = false;
}

void SerialKeying::registerTriggers(bool keyingTab, bool softwareKeyer) {
    std::lock_guard lock(triggerLock_);
    // Everything is cleared first, so outside the keying tab, or with neither DSR nor CTS checked,
    // no trigger is left. The checked options are copied here under the trigger lock for the
    // watcher thread.
    straightMask_ = 0;
    ctsTrigger_ = dsrTrigger_ = false;
    checkedCts_ = cts_;
    checkedDsr_ = dsr_;
    if (!keyingTab || (!dsr_ && !cts_)) {
        return;
    }
    if (softwareKeyer) {
        ctsTrigger_ = dsrTrigger_ = true;
    } else {
        // With only DSR checked the mask is 0x20, so a CTS change alone is ignored until the first
        // DSR change.
        straightMask_ = (dsr_ ? kDsr : 0) | (cts_ ? kCts : 0);
    }
}

void SerialKeying::setReverse(bool reverse) {
    std::lock_guard lock(triggerLock_);
    reverse_ = reverse;
}

void SerialKeying::linesChanged(ModemLines lines) {
    std::optional<bool> straight;
    std::optional<std::pair<Paddle, bool>> ctsPaddle;
    std::optional<std::pair<Paddle, bool>> dsrPaddle;
    {
        std::lock_guard lock(triggerLock_);
        // One bit per line whose level differs from the last report, e.g. only CTS toggling gives
        // 0x10.
        const int changed =
            (lines.cts != last_.cts ? kCts : 0) | (lines.dsr != last_.dsr ? kDsr : 0);
        last_ = lines;
        if ((straightMask_ & changed) != 0) {
            // The key is down while any checked line is high; an unchecked line's level never
            // counts.
            straight = (lines.cts && checkedCts_) || (lines.dsr && checkedDsr_);
            // Re-armed for both lines, whichever were chosen.
            straightMask_ = kCts | kDsr;
        }
        if (ctsTrigger_ && (changed & kCts) != 0) {
            // CTS is the dot paddle and DSR the dash, swapped when reversed.
            ctsPaddle = {{reverse_ ? Paddle::Dash : Paddle::Dot, lines.cts}};
        }
        if (dsrTrigger_ && (changed & kDsr) != 0) {
            dsrPaddle = {{reverse_ ? Paddle::Dot : Paddle::Dash, lines.dsr}};
        }
    }
    // Delivered outside the trigger lock: the session's lock comes after it, never before.
    if (straight) {
        session_.straightKey(*straight);
    }
    // The straight event goes first, then CTS before DSR.
    for (const auto& event : {ctsPaddle, dsrPaddle}) {
        if (event) {
            session_.paddle(event->first, event->second);
        }
    }
}

void SerialKeying::keyTransmitter(bool down) {
    // A key-up always goes through, even with the RTS option off, so the transmitter is not left
    // keyed after the option is unchecked. A key-down needs the option.
    if (!rts_ && down) {
        return;
    }
    std::lock_guard lock(portLock_);
    if (open_) {
        open_->setRts(down);
    }
}

} // namespace dittaro
