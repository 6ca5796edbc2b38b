// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Hands work from the audio, timer and serial threads to the GUI thread. Unlike a queued
// Qt call, every handoff goes through a std::mutex and an eventfd, which ThreadSanitizer
// sees: a functor allocated on one thread and run and freed on the GUI thread is never
// reported as a race, so no suppression has to hide such reports (and real races with
// them). Work still queued when the owner goes is dropped, as Qt drops queued calls to a
// deleted receiver.

#include <QObject>
#include <functional>
#include <mutex>
#include <vector>

class QSocketNotifier;

namespace dittaro {

class GuiThreadQueue : public QObject {
public:
    // Created on the GUI thread, usually as a child of the object whose work it carries.
    explicit GuiThreadQueue(QObject* parent = nullptr);
    ~GuiThreadQueue() override;
    GuiThreadQueue(const GuiThreadQueue&) = delete;
    GuiThreadQueue& operator=(const GuiThreadQueue&) = delete;

    // From any thread: `task` runs on the GUI thread soon, after the tasks posted before it.
    void post(std::function<void()> task);

private:
    void runPosted();

    int wakeUp_ = -1; // eventfd
    QSocketNotifier* notifier_ = nullptr;
    std::mutex mutex_;
    std::vector<std::function<void()>> tasks_;
};

} // namespace dittaro
