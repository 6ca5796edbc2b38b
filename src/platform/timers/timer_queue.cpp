// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/timers/timer_queue.h"

namespace dittaro::timers {

// Ids count up from 1 and are not reused. Ordering by deadline, then id, runs timers with equal
// deadlines in the order they were added.
TimerId TimerQueue::add(long long firstDeadlineNs, long long periodNs,
                        TimerService::Callback callback, bool exact) {
    std::lock_guard lock(mutex_);
    const TimerId id = nextId_++;
    timers_[id] = Timer{firstDeadlineNs, periodNs,
                        std::make_shared<TimerService::Callback>(std::move(callback)), exact};
    order_[{firstDeadlineNs, id}] = id;
    exactTimers_ += exact ? 1 : 0;
    return id;
}

// Removes the timer only from timers_; the caller removes or has already removed its entry in
// order_.
void TimerQueue::erase(std::map<TimerId, Timer>::iterator timer) {
    exactTimers_ -= timer->second.exact ? 1 : 0;
    timers_.erase(timer);
}

void TimerQueue::cancel(TimerId id) {
    if (id == 0) {
        return; // never issued; also the value of `running_` while nothing runs
    }
    std::unique_lock lock(mutex_);
    const auto it = timers_.find(id);
    if (it != timers_.end()) {
        order_.erase({it->second.deadlineNs, id});
        erase(it);
    }
    // From the thread that is running this timer's callback, waiting for running_ to change would
    // never end, so the wait is skipped there.
    if (runningThread_ != std::this_thread::get_id()) {
        finished_.wait(lock, [this, id] { return running_ != id; });
    }
}

bool TimerQueue::runOneDue(long long nowNs) {
    std::unique_lock lock(mutex_);
    // False when nothing is scheduled or the earliest deadline is still ahead of nowNs.
    if (order_.empty() || order_.begin()->first.first > nowNs) {
        return false;
    }
    const TimerId id = order_.begin()->second;
    order_.erase(order_.begin());
    const auto found = timers_.find(id);
    Timer& timer = found->second;
    // Shared, so that a cancel from inside the callback does not free the running function.
    const std::shared_ptr<TimerService::Callback> callback = timer.callback;
    if (timer.periodNs > 0) {
        // The next deadline counts from the previous deadline, not from now. With a 10 ms period,
        // a tick due at 100 that runs at 125 is followed by ticks due at 110 and 120, both already
        // due.
        timer.deadlineNs += timer.periodNs;
        order_[{timer.deadlineNs, id}] = id;
    } else {
        erase(found);
    }
    // These are set before unlocking, so a cancel of this id on another thread waits until the
    // callback has returned.
    running_ = id;
    runningThread_ = std::this_thread::get_id();
    lock.unlock();
    (*callback)();
    lock.lock();
    // Cleared and notified under the lock, so every waiting cancel sees the callback finished.
    running_ = 0;
    runningThread_ = {};
    finished_.notify_all();
    return true;
}

std::optional<long long> TimerQueue::nextDeadline() {
    std::lock_guard lock(mutex_);
    if (order_.empty()) {
        return std::nullopt;
    }
    return order_.begin()->first.first;
}

std::size_t TimerQueue::size() {
    std::lock_guard lock(mutex_);
    return timers_.size();
}

bool TimerQueue::exactPending() {
    std::lock_guard lock(mutex_);
    return exactTimers_ > 0;
}

} // namespace dittaro::timers
