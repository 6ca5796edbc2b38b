// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/timers/manual_timer_service.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace dittaro {
namespace {

// "deadline:name" of every callback, in the order they ran.
struct Log {
    // The callback reads the service's clock when it runs, so the logged number shows what nowMs()
    // is at that moment; the cases expect advance() to move the clock to each timer's deadline
    // before calling it.
    ManualTimerService& timers;
    std::string text;

    TimerService::Callback entry(std::string name) {
        // The callback keeps a pointer to this Log, so the Log must stay alive and in place for as
        // long as its timers can fire.
        return [this, name] { text += std::to_string(timers.nowMs()) + ':' + name + ' '; };
    }
};

TEST(ManualTimers, CallbacksRunInDeadlineOrderAndPeriodicTimersKeepTheirSchedule) {
    struct Timer {
        int ms;
        bool periodic;
        const char* name;
    };
    // In each case the timers are started in the listed order at time 0, then the clock is
    // advanced step by step, and the log must match expected exactly.
    const struct {
        const char* label;
        std::vector<Timer> timers;
        std::vector<int> advances;
        std::string expected;
    } cases[] = {
        {"one-shots by deadline",
         {{5, false, "a"}, {2, false, "b"}, {9, false, "c"}},
         {10},
         "2:b 5:a 9:c "},
        {"not before the deadline", {{10, false, "a"}}, {9}, ""},
        {"exactly at the deadline", {{10, false, "a"}}, {9, 1}, "10:a "},
        {"a one-shot fires once", {{3, false, "a"}}, {5, 5, 5}, "3:a "},
        {"periodic between one-shots", {{3, true, "p"}, {7, false, "o"}}, {10}, "3:p 6:p 7:o 9:p "},
        {"catch-up ticks, each at its own deadline", {{1, true, "p"}}, {5}, "1:p 2:p 3:p 4:p 5:p "},
        {"the same ticks in small steps", {{1, true, "p"}}, {2, 1, 2}, "1:p 2:p 3:p 4:p 5:p "},
        {"equal deadlines in creation order",
         {{4, false, "a"}, {4, false, "b"}, {2, true, "p"}},
         {4},
         "2:p 4:a 4:b 4:p "},
        {"a delay of 0 counts as 1 ms", {{0, false, "a"}, {0, true, "p"}}, {3}, "1:a 1:p 2:p 3:p "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // A fresh service for each case starts its clock at 0, so the deadlines in expected are
        // absolute times.
        ManualTimerService timers;
        Log log{timers, {}};
        for (const Timer& t : c.timers) {
            if (t.periodic) {
                timers.startPeriodic(t.ms, log.entry(t.name));
            } else {
                timers.startOneShot(t.ms, log.entry(t.name));
            }
        }
        // The steps add up: for {9, 1} the clock reaches 9 without firing, and the 1 ms step fires
        // "a" at 10.
        for (int ms : c.advances) {
            timers.advance(ms);
        }
        EXPECT_EQ(log.text, c.expected);
    }
}

TEST(ManualTimers, TimerStartedInACallbackCountsFromThatCallbacksDeadline) {
    ManualTimerService timers;
    Log log{timers, {}};
    // "a" fires at 3, so "b" is due at 3+2=5 and "p" at 3+4=7, then 11; its next tick at 15 is
    // past 12.
    timers.startOneShot(3, [&] {
        log.entry("a")();
        timers.startOneShot(2, log.entry("b"));
        timers.startPeriodic(4, log.entry("p"));
    });
    timers.advance(12);
    EXPECT_EQ(log.text, "3:a 5:b 7:p 11:p ");
    EXPECT_EQ(timers.nowMs(), 12);
}

TEST(ManualTimers, CancelStopsATimerFromOutsideAndFromInsideCallbacks) {
    ManualTimerService timers;
    Log log{timers, {}};
    int ticks = 0;
    TimerId periodic = 0;
    // The lambda takes `periodic` by reference, so it sees the id assigned after startPeriodic
    // returns and cancels itself on its third tick.
    periodic = timers.startPeriodic(1, [&] {
        if (++ticks == 3) {
            timers.cancel(periodic); // its own timer, while it runs
        }
    });
    // Due at the same time as `victim`, but created first: cancels it before it runs.
    TimerId victim = 0;
    timers.startOneShot(5, [&] { timers.cancel(victim); });
    victim = timers.startOneShot(5, log.entry("victim"));
    const TimerId outside = timers.startOneShot(6, log.entry("outside"));
    timers.startOneShot(7, log.entry("survivor"));
    // At time 2 the timer due at 6 has not fired yet, so cancelling it here leaves only the one
    // due at 7 to log.
    timers.advance(2);
    timers.cancel(outside);
    timers.cancel(outside); // twice, and ids never issued: ignored
    timers.cancel(0);
    timers.cancel(9999);
    timers.advance(20);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(log.text, "7:survivor ");
}

} // namespace
} // namespace dittaro
