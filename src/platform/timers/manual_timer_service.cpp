// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/timers/manual_timer_service.h"

#include <algorithm>

namespace dittaro {

TimerId ManualTimerService::startOneShot(int delayMs, Callback callback) {
    return start(delayMs, false, std::move(callback));
}

TimerId ManualTimerService::startPeriodic(int periodMs, Callback callback) {
    return start(periodMs, true, std::move(callback));
}

TimerId ManualTimerService::start(int ms, bool periodic, Callback callback) {
    // A delay below 1 ms counts as 1 ms, so startOneShot(0) gets a deadline of now plus 1,000,000
    // ns and needs an advance to run.
    const long long stepNs = std::max(ms, 1) * timers::kNsPerMs;
    return queue_.add(nowNs_ + stepNs, periodic ? stepNs : 0, std::move(callback));
}

// The deadline may already have passed; the next advance, even advance(0), runs it.
TimerId ManualTimerService::startOneShotAt(long long deadlineNs, Callback callback) {
    return queue_.add(deadlineNs, 0, std::move(callback));
}

TimerId ManualTimerService::startExactAt(long long deadlineNs, Callback callback) {
    return queue_.add(deadlineNs, 0, std::move(callback), true);
}

long long ManualTimerService::clockNs() const {
    return nowNs_.load();
}

void ManualTimerService::cancel(TimerId id) {
    queue_.cancel(id);
}

void ManualTimerService::advance(int ms) {
    // A negative ms counts as 0, so the clock never moves back.
    const long long target = nowNs_ + std::max(ms, 0) * timers::kNsPerMs;
    while (true) {
        // The next deadline is read again each round, so timers started by callbacks also run if
        // they fall before the target. For example, a 3 ms periodic timer runs at 3, 6 and 9
        // during advance(10).
        const std::optional<long long> next = queue_.nextDeadline();
        if (!next || *next > target) {
            break;
        }
        // max keeps the clock from moving back when an overdue deadline lies before the current
        // time.
        nowNs_ = std::max<long long>(nowNs_, *next);
        queue_.runOneDue(nowNs_);
    }
    nowNs_ = target;
}

} // namespace dittaro
