// SPDX-License-Identifier: GPL-3.0-or-later
// Work handed from other threads to the GUI thread: all of it runs there, each poster's in
// its order, and none of it after the owner is gone.

#include "platform/widgets/gui_thread_queue.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <vector>

namespace dittaro {
namespace {

QCoreApplication& application() {
    static int argc = 1;
    static char name[] = "gui_thread_queue_test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

bool processUntil(const std::function<bool()>& done) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 30000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return done();
}

TEST(GuiThreadQueue, RunsEveryPostOnTheGuiThreadInEachPostersOrder) {
    application();
    GuiThreadQueue queue;
    constexpr int kThreads = 4;
    constexpr int kPosts = 500;
    // Only the GUI thread touches these: no lock, so ThreadSanitizer checks the handoff.
    std::vector<std::vector<int>> seen(kThreads);
    int onOtherThreads = 0;
    const auto gui = std::this_thread::get_id();
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t) {
        posters.emplace_back([&, t] {
            for (int i = 0; i < kPosts; ++i) {
                queue.post([&, t, i] {
                    seen[t].push_back(i);
                    onOtherThreads += std::this_thread::get_id() != gui ? 1 : 0;
                });
            }
        });
    }
    ASSERT_TRUE(processUntil([&] {
        std::size_t total = 0;
        for (const auto& s : seen) {
            total += s.size();
        }
        return total == kThreads * kPosts;
    }));
    for (auto& poster : posters) {
        poster.join();
    }
    EXPECT_EQ(onOtherThreads, 0);
    for (const auto& s : seen) {
        for (int i = 0; i < kPosts; ++i) {
            ASSERT_EQ(s[static_cast<std::size_t>(i)], i);
        }
    }
}

TEST(GuiThreadQueue, WorkLeftWhenItsOwnerGoesIsDropped) {
    application();
    int ran = 0;
    {
        QObject owner;
        auto* queue = new GuiThreadQueue(&owner);
        queue->post([&] { ++ran; });
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(ran, 0);

    // A task that ends the queue's owner stops the tasks after it.
    auto owner = std::make_unique<QObject>();
    auto* queue = new GuiThreadQueue(owner.get());
    queue->post([&] {
        ++ran;
        owner.reset();
    });
    queue->post([&] { ran += 10; });
    ASSERT_TRUE(processUntil([&] { return owner == nullptr; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(ran, 1);
}

} // namespace
} // namespace dittaro
