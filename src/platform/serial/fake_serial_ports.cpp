// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/serial/fake_serial_ports.h"

namespace dittaro {

// Each handle keeps only its device path and looks the device up in the owner's map under the
// owner's mutex on every call, so the FakeSerialPorts must outlive every port it opened.
class FakeSerialPorts::Port : public SerialPort {
public:
    Port(FakeSerialPorts& owner, std::string path) : owner_(owner), path_(std::move(path)) {}
    // Closing marks the device closed and drops its handlers, so later setLines and pullOut calls
    // report nothing until open installs new handlers.
    ~Port() override {
        std::lock_guard lock(owner_.mutex_);
        Device& d = owner_.devices_[path_];
        d.open = false;
        d.handlers = {};
    }
    void setDtr(bool high) override {
        std::lock_guard lock(owner_.mutex_);
        owner_.devices_[path_].dtr = high;
    }
    void setRts(bool high) override {
        std::lock_guard lock(owner_.mutex_);
        Device& d = owner_.devices_[path_];
        d.rts = high;
        // Every call is recorded, including a repeat of the level already set, in call order.
        d.rtsHistory.push_back(high);
    }
    ModemLines lines() override {
        std::lock_guard lock(owner_.mutex_);
        return owner_.devices_[path_].lines;
    }

private:
    FakeSerialPorts& owner_;
    std::string path_;
};

// Creates the device if it is absent. Calling it again replaces only the refusal, and an empty
// refusal lets the device open again after pullOut.
void FakeSerialPorts::addDevice(const std::string& path, const std::string& refusal) {
    std::lock_guard lock(mutex_);
    devices_[path].refusal = refusal;
}

void FakeSerialPorts::setLines(const std::string& path, ModemLines lines) {
    // The handlers are copied under the lock and called after it is released, so a handler may
    // call lines() or setRts() on this port without deadlocking on mutex_.
    SerialHandlers handlers;
    {
        std::lock_guard lock(mutex_);
        Device& d = devices_[path];
        const bool changed = d.lines != lines;
        d.lines = lines;
        // A change is stored even while the device is closed, so the next open starts from it. An
        // unchanged value, or a closed device, produces no report.
        if (!d.open || !changed) {
            return;
        }
        handlers = d.handlers;
    }
    handlers.changed(lines);
}

// Only an open device is pulled. It stays marked open until its Port is destroyed, but every later
// open fails with "No such device" until addDevice sets another refusal.
void FakeSerialPorts::pullOut(const std::string& path) {
    SerialHandlers handlers;
    {
        std::lock_guard lock(mutex_);
        Device& d = devices_[path];
        if (!d.open) {
            return;
        }
        d.refusal = "No such device";
        handlers = d.handlers;
    }
    handlers.lost(path + ": the device is gone (No such device)");
}

// Returns a copy taken under the lock. Like the other lookups that use operator[], it creates an
// empty device for an unknown path.
FakeSerialPorts::Device FakeSerialPorts::device(const std::string& path) {
    std::lock_guard lock(mutex_);
    return devices_[path];
}

std::unique_ptr<SerialPort> FakeSerialPorts::open(const std::string& path, SerialHandlers handlers,
                                                  std::string& error) {
    std::lock_guard lock(mutex_);
    const auto it = devices_.find(path);
    // An unknown path fails with "No such file or directory", and a refused one fails with its
    // refusal, for example "/dev/ttyUSB0: No such device" after pullOut.
    if (it == devices_.end() || !it->second.refusal.empty()) {
        error =
            path + ": " + (it == devices_.end() ? "No such file or directory" : it->second.refusal);
        return nullptr;
    }
    Device& d = it->second;
    d.open = true;
    // Opening resets DTR and RTS low, as SerialPorts::open promises. The stored lines and
    // rtsHistory are kept.
    d.dtr = d.rts = false;
    d.handlers = std::move(handlers);
    return std::make_unique<Port>(*this, path);
}

} // namespace dittaro
