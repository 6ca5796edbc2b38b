// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The modem-status lines of a serial port, the only part of it the keying uses: DTR and RTS
// out, CTS and DSR in with reports of their changes. No data is sent or received.

#include <functional>
#include <memory>
#include <string>

namespace dittaro {

struct ModemLines {
    bool cts = false;
    bool dsr = false;

    bool operator==(const ModemLines&) const = default;
};

struct SerialHandlers {
    // Every change of CTS or DSR, on the port's watcher thread.
    std::function<void(ModemLines)> changed;
    // The port stopped working (an adapter pulled out); no report follows. Watcher thread.
    std::function<void(const std::string& message)> lost;
};

class SerialPort {
public:
    virtual ~SerialPort() = default;
    virtual void setDtr(bool high) = 0;
    virtual void setRts(bool high) = 0;
    virtual ModemLines lines() = 0;
};

class SerialPorts {
public:
    virtual ~SerialPorts() = default;
    // Opens at 9600 baud without handshake, DTR and RTS low. Null with a message naming the
    // device and the reason when it cannot be opened.
    virtual std::unique_ptr<SerialPort> open(const std::string& device, SerialHandlers handlers,
                                             std::string& error) = 0;
};

} // namespace dittaro
