// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Serial ports in memory, for tests: devices that exist or refuse to open, lines the test
// sets (reported at once on the caller's thread), and an adapter that can be pulled out.

#include "platform/serial/serial_port.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace dittaro {

class FakeSerialPorts : public SerialPorts {
public:
    struct Device {
        bool open = false;
        bool dtr = false;
        bool rts = false;
        ModemLines lines;
        std::string refusal; // when set, opening fails with this reason
        SerialHandlers handlers;
        // Every RTS level set, in order.
        std::vector<bool> rtsHistory;
    };

    void addDevice(const std::string& path, const std::string& refusal = {});
    // Sets the lines and reports the change, as the watcher thread would.
    void setLines(const std::string& path, ModemLines lines);
    void pullOut(const std::string& path);
    Device device(const std::string& path);

    std::unique_ptr<SerialPort> open(const std::string& path, SerialHandlers handlers,
                                     std::string& error) override;

private:
    class Port;

    std::mutex mutex_;
    std::map<std::string, Device> devices_;
};

} // namespace dittaro
