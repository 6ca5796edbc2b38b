// SPDX-License-Identifier: GPL-3.0-or-later
// The keying session on the real timer thread, with key events from two other threads at
// once (the user-interface thread and a serial watcher): the state stays whole, nothing
// deadlocks when the tab is left or the session ends while timers run.

#include "keying/keyer_table.h"
#include "keying/keying_output.h"
#include "keying/keying_session.h"
#include "keying/serial_keying.h"
#include "platform/serial/fake_serial_ports.h"
#include "platform/timers/steady_timer_service.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace dittaro {
namespace {

class CountingOutput : public KeyingOutput {
public:
    void toneOn(long long) override { ++tones; }
    void toneOff(long long) override {}
    void keyTransmitter(bool) override {}
    void decoded(std::string_view) override { ++characters; }

    std::atomic<int> tones{0};
    std::atomic<int> characters{0};
};

TEST(KeyingThreads, EventsFromSeveralThreadsAtAnyRate) {
    SteadyTimerService timers;
    CountingOutput output;
    KeyingSession session(timers, output);
    FakeSerialPorts ports;
    ports.addDevice("/dev/ttyTEST1");
    SerialKeying serial(ports, {"/dev/ttyTEST1"}, session, [](const std::string&) {});
    ASSERT_EQ(serial.setOption(SerialLine::Cts, true), "");
    serial.setOption(SerialLine::Dsr, true);
    serial.setOption(SerialLine::Rts, true);

    KeyingSettings settings;
    settings.keyerSpeedId = keyerIdFromBpm(200);
    settings.mode = KeyingMode::Decoding;
    session.enterTab(settings);
    serial.registerTriggers(true, true);
    session.startRecording();

    std::atomic<bool> stop{false};
    std::thread watcher([&] {
        // A contact bouncing at a thousand changes a second.
        for (int i = 0; !stop; ++i) {
            ports.setLines("/dev/ttyTEST1", {i % 2 == 0, i % 3 == 0});
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ports.setLines("/dev/ttyTEST1", {false, false});
    });
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 200; ++i) {
            session.paddle(i % 2 == 0 ? Paddle::Dot : Paddle::Dash, i % 4 < 2);
            std::this_thread::sleep_for(std::chrono::microseconds(700));
        }
        // Switching keys and leaving the tab while the timers run.
        session.setSoftwareKeyer(false);
        session.straightKey(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        session.straightKey(false);
        session.setSoftwareKeyer(true);
        session.leaveTab();
        session.enterTab(settings);
    }
    stop = true;
    watcher.join();
    session.paddle(Paddle::Dot, false);
    session.paddle(Paddle::Dash, false);
    EXPECT_GT(output.tones.load(), 0);
    // The keyer comes to rest once nothing is held.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (!session.keyerIdle() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(session.keyerIdle());
    EXPECT_FALSE(session.stopRecording().empty());
}

} // namespace
} // namespace dittaro
