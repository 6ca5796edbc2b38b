// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The serial ports of the machine through termios and ioctl. A watcher thread per open port
// waits in TIOCMIWAIT for CTS and DSR changes; where a driver lacks it the thread reads the
// lines every millisecond instead. USB adapters are put into low-latency mode, so that they
// report a contact within about a millisecond instead of their default 16.

#include "platform/serial/serial_port.h"

namespace dittaro {

class PosixSerialPorts : public SerialPorts {
public:
    std::unique_ptr<SerialPort> open(const std::string& device, SerialHandlers handlers,
                                     std::string& error) override;
};

// The message for a port that cannot be opened: the device, the reason, and for a missing
// permission the way to get it.
std::string serialOpenError(const std::string& device, int error);

} // namespace dittaro
