// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The serial devices that "COM 1" … "COM 10" stand for: USB adapters first (ttyUSB, then
// ttyACM), then the built-in ports that have a UART behind them, each group in number order.

#include <string>
#include <vector>

namespace dittaro {

constexpr int kComPorts = 10;

// At most ten device paths. `devDir` holds the device nodes, `ttyClassDir` is the kernel's
// class directory of the terminals (the UART type of a ttyS is in its "type" file).
std::vector<std::string> findSerialDevices(const std::string& devDir = "/dev",
                                           const std::string& ttyClassDir = "/sys/class/tty");

} // namespace dittaro
