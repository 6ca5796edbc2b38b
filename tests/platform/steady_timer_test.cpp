// SPDX-License-Identifier: GPL-3.0-or-later
// The real timer thread. No timing is asserted here: the machine is shared and noisy; the
// schedule itself is tested on the manual clock, which shares its queue.

#include "audio_test_support.h"
#include "platform/timers/steady_timer_service.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace dittaro {
namespace {

using testing::waitUntil;

TEST(SteadyTimers, OneShotAndPeriodicFireOnTheTimerThreadAndStopAfterCancel) {
    SteadyTimerService timers;
    std::atomic<int> ticks{0};
    std::atomic<bool> fired{false};
    std::atomic<bool> onCallerThread{false};
    const auto caller = std::this_thread::get_id();
    // The periodic callback runs every 1 ms and counts ticks; the 5 ms one-shot must also fire
    // before the wait ends.
    const TimerId periodic = timers.startPeriodic(1, [&] {
        // Once true it stays true, so a single tick on the test's own thread is enough to fail the
        // check at the end.
        onCallerThread = onCallerThread || std::this_thread::get_id() == caller;
        ++ticks;
    });
    timers.startOneShot(5, [&] { fired = true; });
    ASSERT_TRUE(waitUntil([&] { return ticks >= 5 && fired; }));
    timers.cancel(periodic);
    const int atCancel = ticks;
    // 20 ms, about twenty periods, in which no further tick may arrive after cancel has returned.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(ticks, atCancel);
    EXPECT_FALSE(onCallerThread);
}

TEST(SteadyTimers, CancelFromAnotherThreadWaitsForTheRunningCallback) {
    SteadyTimerService timers;
    std::atomic<bool> entered{false};
    std::atomic<bool> returned{false};
    // The callback sets entered, then keeps running for 50 ms before it sets returned.
    const TimerId id = timers.startOneShot(1, [&] {
        entered = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        returned = true;
    });
    ASSERT_TRUE(waitUntil([&] { return entered.load(); }));
    // Called while the callback is still inside its sleep. If cancel did not wait for it, returned
    // would still be false here.
    timers.cancel(id);
    EXPECT_TRUE(returned) << "cancel returned while the callback still ran";
}

TEST(SteadyTimers, CancelFromInsideItsOwnCallbackDoesNotWaitForItself) {
    SteadyTimerService timers;
    std::atomic<int> ticks{0};
    // Atomic because the timer thread may run the first tick before startPeriodic has returned and
    // its id has been stored. The callback spins until the id is visible.
    std::atomic<TimerId> id{0};
    std::atomic<bool> later{false};
    id = timers.startPeriodic(1, [&] {
        while (id == 0) {
            std::this_thread::yield();
        }
        // Cancels from inside the second tick and then starts a one-shot. If cancel waited for its
        // own running callback it would deadlock, and later would never be set.
        if (++ticks == 2) {
            timers.cancel(id);
            timers.startOneShot(1, [&] { later = true; });
        }
    });
    ASSERT_TRUE(waitUntil([&] { return later.load(); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Exactly two: after the cancel inside the second tick, no third tick may run.
    EXPECT_EQ(ticks, 2);
}

TEST(SteadyTimers, ATimerAddedWhileTheThreadWaitsForALaterOneIsNotHeldBack) {
    SteadyTimerService timers;
    std::atomic<bool> early{false};
    std::atomic<bool> late{false};
    // The thread now waits for a timer that is due in 60 s. The 1 ms timer added afterwards must
    // wake it early.
    timers.startOneShot(60'000, [&] { late = true; });
    timers.startOneShot(1, [&] { early = true; });
    EXPECT_TRUE(waitUntil([&] { return early.load(); }));
    EXPECT_FALSE(late);
}

TEST(SteadyTimers, DestroyingTheServiceDropsPendingTimers) {
    std::atomic<int> calls{0};
    {
        SteadyTimerService timers;
        timers.startOneShot(1, [&] { ++calls; });
        timers.startPeriodic(1, [&] { ++calls; });
        timers.startOneShot(60'000, [&] { ++calls; });
        // 5 ms lets some callbacks fire before the destructor runs at the closing brace.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const int atDestruction = calls;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Once destruction has ended, neither the periodic timer nor the 60 s one-shot may call again.
    EXPECT_EQ(calls, atDestruction);
}

} // namespace
} // namespace dittaro
