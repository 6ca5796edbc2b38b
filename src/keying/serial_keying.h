// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The key on the serial port: the port's line options "DSR", "CTS" and "RTS", the choice of
// "COM 1" … "COM 10", and the status triggers that turn CTS and DSR changes into straight-key
// or paddle events while the "Gebeübung" tab shows. Reports arrive on the port's watcher
// thread and go to the keying session, never to widgets.

#include "platform/serial/serial_port.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace dittaro {

class KeyingSession;

enum class SerialLine { Dsr, Cts, Rts };

class SerialKeying {
public:
    // `devices`: the device of each port number from 1 on. `lost` is told, on the watcher
    // thread, when an open port stops working.
    SerialKeying(SerialPorts& ports, std::vector<std::string> devices, KeyingSession& session,
                 std::function<void(const std::string& message)> lost);
    ~SerialKeying();
    SerialKeying(const SerialKeying&) = delete;
    SerialKeying& operator=(const SerialKeying&) = delete;

    // A line option checked or unchecked. The first one checked opens the port, with RTS low
    // and DTR high; the last one unchecked closes it. When the port cannot be opened the
    // message is returned and every option is off.
    std::string setOption(SerialLine line, bool on);
    bool option(SerialLine line) const;
    // A port item chosen: the port closes and every option is off.
    void choosePort(int number);
    int port() const { return port_; }
    // The device of a port number, empty when there is none.
    std::string device(int number) const;
    // After the settings are loaded: opens the port if any option is on.
    std::string start(int port, bool dsr, bool cts, bool rts);
    // The port closes with RTS and DTR low; the options stay as they are.
    void close();
    bool isOpen() const;
    // The port stopped working: it closes and every option is off.
    void portLost();

    // Entering a tab removes the triggers; entering the keying tab (and switching "Software
    // Keyer" there) registers those that the options and the kind of key ask for.
    void registerTriggers(bool keyingTab, bool softwareKeyer);
    void setReverse(bool reverse);

    // The transmitter keyed through RTS, if that option is on. Any thread.
    void keyTransmitter(bool down);

private:
    static constexpr int kCts = 0x10;
    static constexpr int kDsr = 0x20;

    std::string open();
    void closePort();
    void linesChanged(ModemLines lines);

    SerialPorts& ports_;
    const std::vector<std::string> devices_;
    KeyingSession& session_;
    std::function<void(const std::string&)> lost_;

    int port_ = 1;
    bool dsr_ = false;
    bool cts_ = false;
    std::atomic<bool> rts_{false};

    // The triggers and the lines last reported, for the watcher thread.
    mutable std::mutex triggerLock_;
    int straightMask_ = 0;
    bool ctsTrigger_ = false;
    bool dsrTrigger_ = false;
    bool reverse_ = false;
    bool checkedCts_ = false;
    bool checkedDsr_ = false;
    ModemLines last_;

    // Taken by RTS keying from the timer thread, so a port is closed outside it.
    mutable std::mutex portLock_;
    std::unique_ptr<SerialPort> open_;
};

} // namespace dittaro
