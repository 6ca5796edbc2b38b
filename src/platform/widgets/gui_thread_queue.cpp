// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/gui_thread_queue.h"

#include <QPointer>
#include <QSocketNotifier>
#include <cstdint>
#include <stdexcept>
#include <sys/eventfd.h>
#include <unistd.h>

namespace dittaro {

GuiThreadQueue::GuiThreadQueue(QObject* parent) : QObject(parent) {
    wakeUp_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeUp_ < 0) {
        throw std::runtime_error("cannot create an eventfd for the GUI thread queue");
    }
    notifier_ = new QSocketNotifier(wakeUp_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { runPosted(); });
}

GuiThreadQueue::~GuiThreadQueue() {
    delete notifier_;
    ::close(wakeUp_);
}

void GuiThreadQueue::post(std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    const std::uint64_t one = 1;
    // A full counter (never reached) or EAGAIN still leaves the notifier readable.
    [[maybe_unused]] const ssize_t written = ::write(wakeUp_, &one, sizeof one);
}

void GuiThreadQueue::runPosted() {
    std::uint64_t count = 0;
    [[maybe_unused]] const ssize_t got = ::read(wakeUp_, &count, sizeof count);
    std::vector<std::function<void()>> tasks;
    {
        std::lock_guard lock(mutex_);
        tasks.swap(tasks_);
    }
    // A task may end the owner, and this queue with it: the rest are then dropped.
    const QPointer<GuiThreadQueue> alive(this);
    for (auto& task : tasks) {
        if (alive.isNull()) {
            return;
        }
        task();
    }
}

} // namespace dittaro
