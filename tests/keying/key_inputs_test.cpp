// SPDX-License-Identifier: GPL-3.0-or-later
#include "keying/key_mapping.h"
#include "keying/keyer_table.h"
#include "keying/serial_keying.h"
#include "keying_rig.h"
#include "platform/serial/fake_serial_ports.h"

#include <gtest/gtest.h>

namespace dittaro::test {
namespace {

// The tests reach this path as port 1, the first in the list given to SerialKeying; setOption
// without choosePort opens it.
constexpr const char* kCom1 = "/dev/ttyUSB0";
// Port 2: the fake knows this device, but opening it fails with "Permission denied", which
// APortThatWillNotOpenNamesTheDevice expects to find in the error.
constexpr const char* kCom2 = "/dev/ttyS0";

// The rig with a serial port whose lines the test sets.
struct SerialRig : KeyingRig {
    FakeSerialPorts ports;
    // Messages SerialKeying passes to its loss callback; pulling out kCom1 must add exactly one,
    // naming the device.
    std::vector<std::string> lost;
    // Built in the constructor body, once both devices exist in ports; its callback captures this,
    // so the rig must stay where it was built.
    std::unique_ptr<SerialKeying> serial;

    SerialRig() {
        ports.addDevice(kCom1);
        ports.addDevice(kCom2, "Permission denied");
        serial = std::make_unique<SerialKeying>(
            ports, std::vector<std::string>{kCom1, kCom2}, session,
            [this](const std::string& message) { lost.push_back(message); });
    }

    // At 100 BpM the keyer's dot is 60 ms and its dash 180 ms; with MemoryMode::None a released
    // paddle leaves no remembered element behind.
    void enterKeyingTab(bool keyer) {
        KeyingSettings settings;
        settings.softwareKeyer = keyer;
        settings.keyerSpeedId = keyerIdFromBpm(100);
        settings.memoryMode = MemoryMode::None;
        session.enterTab(settings);
        // Called after enterTab; TriggersExistOnlyOnTheKeyingTab calls it again with false before
        // leaving the tab.
        serial->registerTriggers(true, keyer);
    }
    // Sets both inputs of kCom1 at once; a tone's length comes only from the rig's timers being
    // advanced between changes.
    void lines(bool cts, bool dsr) { ports.setLines(kCom1, {cts, dsr}); }
};

TEST(SerialKeying, OnlyDsrCheckedReadsTheStraightKeyOnDsr) {
    SerialRig rig;
    // An empty string means success; DSR alone raises DTR on the opened port and leaves RTS low.
    ASSERT_EQ(rig.serial->setOption(SerialLine::Dsr, true), "");
    EXPECT_TRUE(rig.ports.device(kCom1).dtr);
    EXPECT_FALSE(rig.ports.device(kCom1).rts);
    rig.enterKeyingTab(false);
    rig.lines(true, false); // CTS alone: the trigger does not watch it yet
    rig.timers.advance(10);
    rig.lines(true, true); // DSR: key down
    rig.timers.advance(10);
    rig.lines(false, true); // CTS again: read afresh, DSR still holds the key down
    rig.timers.advance(10);
    rig.lines(false, false);
    rig.timers.advance(10);
    // The key went down at 10 ms when DSR rose and came up at 30 ms when it fell; the CTS change
    // at 20 ms did not split the tone.
    EXPECT_EQ(rig.output.tones, (Tones{{10, 30}}));
}

TEST(SerialKeying, PaddleOnCtsAndDsrAndReversed) {
    for (const bool reverse : {false, true}) {
        SerialRig rig;
        rig.serial->setOption(SerialLine::Cts, true);
        rig.serial->setReverse(reverse);
        rig.enterKeyingTab(true);
        // CTS is held for only 5 ms, yet the keyer plays the whole element from 0; reversing turns
        // the dot into a dash.
        rig.lines(true, false);
        rig.timers.advance(5);
        rig.lines(false, false);
        rig.timers.advance(1000);
        // Dot at 100 BpM is 60 ms, the dash 180.
        EXPECT_EQ(rig.output.tones, (Tones{{0, reverse ? 180 : 60}})) << reverse;
    }
}

TEST(SerialKeying, ChoosingAPortClosesItAndClearsTheOptions) {
    SerialRig rig;
    rig.serial->setOption(SerialLine::Dsr, true);
    rig.serial->setOption(SerialLine::Rts, true);
    // Only two paths were given, so port 3 has no device behind it.
    rig.serial->choosePort(3);
    EXPECT_FALSE(rig.serial->isOpen());
    EXPECT_FALSE(rig.ports.device(kCom1).open);
    for (const SerialLine line : {SerialLine::Dsr, SerialLine::Cts, SerialLine::Rts}) {
        EXPECT_FALSE(rig.serial->option(line));
    }
    // COM 3 has no device: checking an option says so and leaves it off.
    const std::string error = rig.serial->setOption(SerialLine::Dsr, true);
    EXPECT_NE(error.find("COM 3"), std::string::npos) << error;
    EXPECT_FALSE(rig.serial->option(SerialLine::Dsr));
    EXPECT_FALSE(rig.serial->isOpen());
}

TEST(SerialKeying, APortThatWillNotOpenNamesTheDevice) {
    SerialRig rig;
    rig.serial->choosePort(2);
    const std::string error = rig.serial->setOption(SerialLine::Cts, true);
    EXPECT_NE(error.find(kCom2), std::string::npos) << error;
    EXPECT_NE(error.find("Permission denied"), std::string::npos) << error;
    EXPECT_FALSE(rig.serial->option(SerialLine::Cts));
    // At start the same.
    EXPECT_NE(rig.serial->start(2, true, false, false), "");
    EXPECT_FALSE(rig.serial->option(SerialLine::Dsr));
    EXPECT_EQ(rig.serial->start(1, true, false, true), "");
    EXPECT_TRUE(rig.serial->isOpen());
}

TEST(SerialKeying, TheLastOptionOffClosesThePort) {
    SerialRig rig;
    rig.serial->setOption(SerialLine::Dsr, true);
    rig.serial->setOption(SerialLine::Cts, true);
    rig.serial->setOption(SerialLine::Dsr, false);
    // The port stays open while any option is still on.
    EXPECT_TRUE(rig.serial->isOpen());
    rig.serial->setOption(SerialLine::Cts, false);
    EXPECT_FALSE(rig.serial->isOpen());
}

TEST(SerialKeying, TriggersExistOnlyOnTheKeyingTab) {
    SerialRig rig;
    rig.serial->setOption(SerialLine::Dsr, true);
    rig.enterKeyingTab(false);
    rig.serial->registerTriggers(false, false);
    rig.session.leaveTab();
    // DSR is an option here, but its triggers were unregistered and the tab left, so the change
    // makes no tone.
    rig.lines(false, true);
    rig.timers.advance(10);
    rig.lines(false, false);
    EXPECT_TRUE(rig.output.tones.empty());
    // Neither DSR nor CTS: no trigger, though the port is open for RTS.
    SerialRig rtsOnly;
    rtsOnly.serial->setOption(SerialLine::Rts, true);
    rtsOnly.enterKeyingTab(false);
    rtsOnly.lines(true, true);
    EXPECT_TRUE(rtsOnly.output.tones.empty());
}

TEST(SerialKeying, RtsKeysOnlyWithItsOption) {
    for (const bool rts : {false, true}) {
        SerialRig rig;
        rig.serial->setOption(SerialLine::Dsr, true);
        rig.serial->setOption(SerialLine::Rts, rts);
        rig.serial->keyTransmitter(true);
        rig.serial->keyTransmitter(false);
        // Both runs record two low RTS states before any keying; only with the RTS option does
        // keyTransmitter add its high and then low state.
        const std::vector<bool> expected =
            rts ? std::vector<bool>{false, false, true, false} : std::vector<bool>{false, false};
        EXPECT_EQ(rig.ports.device(kCom1).rtsHistory, expected) << rts;
    }
}

TEST(SerialKeying, APulledAdapterIsReportedAndSwitchesTheOptionsOff) {
    SerialRig rig;
    rig.serial->setOption(SerialLine::Dsr, true);
    rig.enterKeyingTab(true);
    rig.ports.pullOut(kCom1);
    ASSERT_EQ(rig.lost.size(), 1u);
    EXPECT_NE(rig.lost[0].find(kCom1), std::string::npos);
    rig.serial->portLost();
    // The loss callback only reports; portLost is what closes the port and clears the options.
    EXPECT_FALSE(rig.serial->isOpen());
    EXPECT_FALSE(rig.serial->option(SerialLine::Dsr));
    // Nothing else broke: the mouse still keys.
    rig.session.paddle(Paddle::Dot, true);
    rig.session.paddle(Paddle::Dot, false);
    rig.timers.advance(500);
    EXPECT_EQ(rig.output.tones.size(), 1u);
}

TEST(SerialKeying, ABouncingContactKeepsTheKeyerWhole) {
    SerialRig rig;
    rig.serial->setOption(SerialLine::Cts, true);
    rig.serial->setOption(SerialLine::Dsr, true);
    rig.enterKeyingTab(true);
    // A thousand changes a second on both contacts for a second, then both let go.
    for (int ms = 0; ms < 1000; ++ms) {
        // CTS changes every millisecond and DSR is high every third one, so the keyer sees both
        // paddles chatter.
        rig.lines(ms % 2 == 0, ms % 3 == 0);
        rig.timers.advance(1);
    }
    rig.lines(false, false);
    rig.timers.advance(1000);
    EXPECT_TRUE(rig.session.keyerIdle());
    for (std::size_t i = 1; i < rig.output.tones.size(); ++i) {
        // Each tone starts at least 60 ms, one element gap at 100 BpM, after the previous one
        // ends.
        EXPECT_GE(rig.output.tones[i].first, rig.output.tones[i - 1].second + 60);
    }
}

TEST(KeyMapping, MouseButtonsAndCtrlKeysFollowRev) {
    // Left is the dot and right the dash, swapped when reversed; the middle button maps to no
    // paddle.
    EXPECT_EQ(paddleForMouse(MouseButton::Left, false), Paddle::Dot);
    EXPECT_EQ(paddleForMouse(MouseButton::Right, false), Paddle::Dash);
    EXPECT_EQ(paddleForMouse(MouseButton::Right, true), Paddle::Dot);
    EXPECT_EQ(paddleForMouse(MouseButton::Left, true), Paddle::Dash);
    EXPECT_EQ(paddleForMouse(MouseButton::Middle, false), std::nullopt);
    // The second argument reverses, so (false, true) gives the dot, just as (true, false) does.
    EXPECT_EQ(paddleForCtrl(true, false), Paddle::Dot);
    EXPECT_EQ(paddleForCtrl(false, false), Paddle::Dash);
    EXPECT_EQ(paddleForCtrl(false, true), Paddle::Dot);
}

} // namespace
} // namespace dittaro::test
