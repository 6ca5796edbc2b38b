// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/serial/posix_serial_ports.h"
#include "platform/serial/serial_devices.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace dittaro {
namespace {

namespace fs = std::filesystem;

TEST(SerialDevices, UsbAdaptersFirstThenPortsWithAUart) {
    const fs::path root =
        fs::temp_directory_path() / ("dittaro-serial-" + std::to_string(getpid()));
    fs::create_directories(root / "dev");
    for (const char* name : {"ttyS0", "ttyS1", "ttyS10", "ttyS2", "ttyUSB10", "ttyUSB2", "ttyACM0",
                             "ttyUSBx", "tty0", "ttyprintk"}) {
        std::ofstream(root / "dev" / name);
    }
    for (const auto& [name, type] : {std::pair{"ttyS0", "4"}, {"ttyS1", "0"}, {"ttyS10", "4"}}) {
        fs::create_directories(root / "class" / name);
        std::ofstream(root / "class" / name / "type") << type << '\n';
    }
    const std::string dev = (root / "dev").string();
    // USB adapters come first, in numeric order (ttyUSB2 before ttyUSB10), then ACM. Then come
    // only the ttyS ports whose type is not 0: ttyS1 (type 0) and ttyS2 (no class entry) drop out,
    // as do ttyUSBx, tty0 and ttyprintk.
    EXPECT_EQ(findSerialDevices(dev, (root / "class").string()),
              (std::vector<std::string>{dev + "/ttyUSB2", dev + "/ttyUSB10", dev + "/ttyACM0",
                                        dev + "/ttyS0", dev + "/ttyS10"}));
    // A device folder that does not exist gives an empty list.
    EXPECT_TRUE(findSerialDevices((root / "none").string(), (root / "class").string()).empty());
    fs::remove_all(root);
}

TEST(PosixSerialPorts, OpenErrorsNameTheDeviceAndTheWayOut) {
    PosixSerialPorts ports;
    std::string error;
    // A failed open returns null and fills `error` as the device path, a colon and the system's
    // error text.
    EXPECT_EQ(ports.open("/dev/ttyUSB-none", {}, error), nullptr);
    EXPECT_EQ(error, "/dev/ttyUSB-none: No such file or directory");
    const std::string denied = serialOpenError("/dev/ttyS0", EACCES);
    EXPECT_NE(denied.find("/dev/ttyS0: Permission denied"), std::string::npos);
    // A permission error also points to the dialout group.
    EXPECT_NE(denied.find("dialout"), std::string::npos);
    // A file that is no terminal is refused too.
    EXPECT_EQ(ports.open("/dev/null", {}, error), nullptr);
    EXPECT_NE(error.find("/dev/null: "), std::string::npos);
}

} // namespace
} // namespace dittaro
