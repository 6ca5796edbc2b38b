// SPDX-License-Identifier: GPL-3.0-or-later
#include "progress/history_worker.h"

namespace dittaro {

// Opens the database only on the first call that gets past the check below; from then on every
// call returns the same one, whatever `create` says. A failed existence check counts as missing.
HistoryDatabase* HistoryWorker::Access::history(bool create) {
    if (!history_) {
        std::error_code ignored;
        if (!create && !std::filesystem::exists(file_, ignored)) {
            return nullptr;
        }
        history_.emplace(file_);
    }
    return &*history_;
}

std::optional<SetAsideFile> HistoryWorker::Access::takeSetAside() {
    return history_ ? history_->takeSetAside() : std::nullopt;
}

HistoryWorker::HistoryWorker(std::filesystem::path file)
    : file_(std::move(file)), thread_([this] { run(); }) {}

HistoryWorker::~HistoryWorker() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void HistoryWorker::post(Work work) {
    {
        const std::lock_guard lock(mutex_);
        queue_.push_back(std::move(work));
    }
    wake_.notify_one();
}

void HistoryWorker::drain() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

// Access is built here, so the database is opened, used and closed on this thread only. Once
// `stopping_` is set, the loop still takes every queued work and returns only when the queue is
// empty, which is what the destructor's join waits for.
void HistoryWorker::run() {
    Access access(file_);
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) {
            return; // stopping, and everything done
        }
        Work work = std::move(queue_.front());
        queue_.pop_front();
        busy_ = true;
        // Posting and draining are not blocked while a work runs, since the lock is released for
        // it.
        lock.unlock();
        work(access);
        // The work's own captures go here, on this thread, not under the lock.
        work = nullptr;
        lock.lock();
        busy_ = false;
        // `idle_` is signalled only when nothing is left, so `drain()` wakes once after the last
        // queued work and not after each one.
        if (queue_.empty()) {
            idle_.notify_all();
        }
    }
}

} // namespace dittaro
