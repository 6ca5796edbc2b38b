// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/serial/serial_devices.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace dittaro {
namespace {

namespace fs = std::filesystem;

// The devices named prefix + number, in number order.
std::vector<std::string> numbered(const std::string& devDir, const std::string& prefix) {
    // Pairs sort by number first, so ttyUSB2 comes before ttyUSB10, which a plain name sort would
    // reverse.
    std::vector<std::pair<long, std::string>> found;
    // With an error_code, a missing or unreadable directory yields no entries instead of throwing.
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(devDir, error)) {
        const std::string name = entry.path().filename().string();
        // Accepts the prefix followed by one to six digits only. "ttyUSB" and "ttyUSB0a" are
        // skipped, and the six-digit cap keeps stol within range.
        if (name.size() <= prefix.size() || name.rfind(prefix, 0) != 0 ||
            name.find_first_not_of("0123456789", prefix.size()) != std::string::npos ||
            name.size() - prefix.size() > 6) {
            continue;
        }
        found.emplace_back(std::stol(name.substr(prefix.size())), entry.path().string());
    }
    std::sort(found.begin(), found.end());
    std::vector<std::string> paths;
    for (auto& [number, path] : found) {
        paths.push_back(std::move(path));
    }
    return paths;
}

bool hasUart(const std::string& ttyClassDir, const std::string& device) {
    // A missing "type" file or one without a number reads as no UART, as does type 0.
    std::ifstream type(ttyClassDir + "/" + fs::path(device).filename().string() + "/type");
    int uart = 0;
    return type >> uart && uart != 0;
}

} // namespace

std::vector<std::string> findSerialDevices(const std::string& devDir,
                                           const std::string& ttyClassDir) {
    std::vector<std::string> devices = numbered(devDir, "ttyUSB");
    for (std::string& device : numbered(devDir, "ttyACM")) {
        devices.push_back(std::move(device));
    }
    for (std::string& device : numbered(devDir, "ttyS")) {
        if (hasUart(ttyClassDir, device)) {
            devices.push_back(std::move(device));
        }
    }
    // Truncation keeps the first ten in group order, so USB adapters take the low COM numbers
    // before built-in ports.
    if (devices.size() > static_cast<std::size_t>(kComPorts)) {
        devices.resize(kComPorts);
    }
    return devices;
}

} // namespace dittaro
