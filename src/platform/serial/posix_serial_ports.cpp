// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/serial/posix_serial_ports.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <linux/serial.h>
#include <mutex>
#include <pthread.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace dittaro {
namespace {

// Interrupts a watcher blocked in TIOCMIWAIT; the handler itself does nothing.
const int kWakeSignal = SIGRTMIN + 3;

// The handler must be installed before the first pthread_kill, since the default action of a
// real-time signal ends the process. call_once installs it once per process, however many ports
// are opened.
void installWakeHandler() {
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction action {};
        action.sa_handler = [](int) {};
        sigemptyset(&action.sa_mask);
        action.sa_flags = 0; // no SA_RESTART: the ioctl returns EINTR
        sigaction(kWakeSignal, &action, nullptr);
    });
}

// These errors mean the driver does not implement TIOCMIWAIT. The watcher then polls instead of
// reporting the port as lost.
bool driverLacksWait(int error) {
    return error == EINVAL || error == ENOTTY || error == ENOSYS || error == EOPNOTSUPP;
}

void sleepOneMs() {
    const timespec ms{0, 1'000'000};
    nanosleep(&ms, nullptr);
}

class PosixSerialPort : public SerialPort {
public:
    PosixSerialPort(int fd, std::string device, SerialHandlers handlers)
        : fd_(fd), device_(std::move(device)), handlers_(std::move(handlers)) {
        installWakeHandler();
        thread_ = std::thread([this] { watch(); });
    }

    // stopping_ is set before signalling. When the interrupted ioctl returns EINTR, the continue
    // goes back to the loop test, which then exits. finished_ is set last by the watcher, so the
    // signal is repeated every 2 ms until it is.
    ~PosixSerialPort() override {
        stopping_ = true;
        // A signal that comes just before the thread enters the ioctl is lost; repeat it.
        while (!finished_) {
            pthread_kill(thread_.native_handle(), kWakeSignal);
            const timespec pause{0, 2'000'000};
            nanosleep(&pause, nullptr);
        }
        // The thread is joined before the lines are lowered and the descriptor is closed, so the
        // watcher never uses a closed fd.
        thread_.join();
        // HUPCL is cleared at open, so closing the descriptor would leave DTR and RTS as they are;
        // they are lowered explicitly here.
        setModemBits(TIOCM_DTR | TIOCM_RTS, false);
        ::close(fd_);
    }

    void setDtr(bool high) override { setModemBits(TIOCM_DTR, high); }
    void setRts(bool high) override { setModemBits(TIOCM_RTS, high); }
    ModemLines lines() override {
        int bits = 0;
        // If the ioctl fails, bits stays 0 and both lines read low.
        ioctl(fd_, TIOCMGET, &bits);
        return toLines(bits);
    }

private:
    static ModemLines toLines(int bits) {
        return {(bits & TIOCM_CTS) != 0, (bits & TIOCM_DSR) != 0};
    }

    void setModemBits(int bits, bool high) { ioctl(fd_, high ? TIOCMBIS : TIOCMBIC, &bits); }

    // False when the port stopped working.
    bool readAndReport(ModemLines& last) {
        int bits = 0;
        if (ioctl(fd_, TIOCMGET, &bits) != 0) {
            return false;
        }
        const ModemLines now = toLines(bits);
        if (now != last) {
            last = now;
            handlers_.changed(now);
        }
        return true;
    }

    void watch() {
        ModemLines last;
        bool ok = readAndReport(last);
        bool wait = true;
        while (ok && !stopping_) {
            if (wait) {
                // Blocks until CTS or DSR changes. DTR and RTS changes made by this program do not
                // wake it.
                if (ioctl(fd_, TIOCMIWAIT, TIOCM_CTS | TIOCM_DSR) != 0) {
                    const int error = errno;
                    if (error == EINTR) {
                        continue;
                    }
                    if (!driverLacksWait(error)) {
                        ok = false;
                        break;
                    }
                    // The switch to polling is permanent: from then on the lines are read every
                    // millisecond.
                    wait = false;
                }
            } else {
                sleepOneMs();
            }
            // A change between this read and the next wait would be missed; a second read
            // narrows that window to the moment between two system calls.
            ok = readAndReport(last) && readAndReport(last);
        }
        // A failure caused by shutting down is not reported. The message takes its reason from
        // errno as left by the failed call.
        if (!ok && !stopping_) {
            handlers_.lost(device_ + ": the port stopped working (" + std::strerror(errno) + ")");
        }
        finished_ = true;
    }

    int fd_;
    std::string device_;
    SerialHandlers handlers_;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> finished_{false};
    std::thread thread_;
};

// Failures are ignored: a port without TIOCGSERIAL or without permission to set it keeps its
// default latency.
void requestLowLatency(int fd) {
    serial_struct serial{};
    if (ioctl(fd, TIOCGSERIAL, &serial) == 0) {
        serial.flags |= ASYNC_LOW_LATENCY;
        ioctl(fd, TIOCSSERIAL, &serial);
    }
}

} // namespace

std::string serialOpenError(const std::string& device, int error) {
    std::string message = device + ": " + std::strerror(error);
    // For example, EACCES on /dev/ttyUSB0 gives "/dev/ttyUSB0: Permission denied. Your user needs
    // to be in the group …".
    if (error == EACCES || error == EPERM) {
        message += ". Your user needs to be in the group \"dialout\" (sudo usermod -aG dialout "
                   "$USER, then log in again).";
    } else if (error == EBUSY || error == EWOULDBLOCK) {
        message += ". Another program uses the port.";
    }
    return message;
}

std::unique_ptr<SerialPort> PosixSerialPorts::open(const std::string& device,
                                                   SerialHandlers handlers, std::string& error) {
    // O_NONBLOCK keeps open from waiting for a carrier, and O_NOCTTY keeps the port from becoming
    // the process's controlling terminal.
    const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = serialOpenError(device, errno);
        return nullptr;
    }
    termios tty{};
    if (flock(fd, LOCK_EX | LOCK_NB) != 0 || ioctl(fd, TIOCEXCL) != 0 || tcgetattr(fd, &tty) != 0) {
        // A flock already held elsewhere fails with EWOULDBLOCK, which is turned into EBUSY so the
        // message says that another program uses the port.
        const int reason = errno == EWOULDBLOCK ? EBUSY : errno;
        ::close(fd);
        error = serialOpenError(device, reason);
        return nullptr;
    }
    cfmakeraw(&tty);
    cfsetispeed(&tty, B9600);
    cfsetospeed(&tty, B9600);
    // CLOCAL ignores the carrier line. Clearing CRTSCTS leaves RTS under the program's control
    // instead of the driver's flow control.
    tty.c_cflag |= CLOCAL | CREAD;
    tty.c_cflag &= ~static_cast<tcflag_t>(CRTSCTS | HUPCL);
    tcsetattr(fd, TCSANOW, &tty);
    // The lines are lowered before the watcher starts, so its first read sees the port as it is
    // opened.
    int low = TIOCM_DTR | TIOCM_RTS;
    ioctl(fd, TIOCMBIC, &low);
    requestLowLatency(fd);
    return std::make_unique<PosixSerialPort>(fd, device, std::move(handlers));
}

} // namespace dittaro
