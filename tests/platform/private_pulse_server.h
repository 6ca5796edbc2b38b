// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A private PulseAudio server with a null sink, for machines without a sound card: PortAudio
// then gets a real, paced device. The tests of the PortAudio output and the benchmarks that
// need a device start it the same way. It runs in a runtime folder of its own, found through
// XDG_RUNTIME_DIR (and PULSE_SERVER unset) while the object lives.

#include "audio_test_support.h"

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace dittaro::testing {

class PrivatePulseServer {
public:
    // `name` begins the runtime folder's name in the temporary folder.
    explicit PrivatePulseServer(const std::string& name)
        : runtime_(std::filesystem::temp_directory_path() /
                   (name + "_" + std::to_string(getpid()))) {
        std::error_code ignored;
        std::filesystem::remove_all(runtime_, ignored);
        std::filesystem::create_directories(runtime_);
        std::filesystem::permissions(runtime_, std::filesystem::perms::owner_all);
        runtimeDir_ = std::make_unique<ScopedEnvironment>("XDG_RUNTIME_DIR", runtime_.string());
        noServer_ = std::make_unique<ScopedEnvironment>("PULSE_SERVER", std::nullopt);
        running_ = start();
    }

    // Stops the server (killed if it does not go within 5 s) and removes its folder.
    ~PrivatePulseServer() {
        if (serverPid_ > 0) {
            kill(serverPid_, SIGTERM);
            if (!waitUntil([this] { return kill(serverPid_, 0) != 0; }, std::chrono::seconds(5))) {
                kill(serverPid_, SIGKILL);
            }
        }
        noServer_.reset();
        runtimeDir_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(runtime_, ignored);
    }

    PrivatePulseServer(const PrivatePulseServer&) = delete;
    PrivatePulseServer& operator=(const PrivatePulseServer&) = delete;

    // False when pulseaudio is missing or did not come up within 20 s.
    bool running() const { return running_; }
    pid_t pid() const { return serverPid_; }

private:
    // The daemon forks away; its pid comes from its pid file.
    bool start() {
        const pid_t child = fork();
        if (child == 0) {
            const int null = ::open("/dev/null", O_WRONLY);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
            execlp("pulseaudio", "pulseaudio", "-n", "--daemonize=yes", "--exit-idle-time=-1", "-L",
                   "module-native-protocol-unix", "-L", "module-null-sink sink_name=nullsink",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        if (child < 0) {
            return false;
        }
        int status = 0;
        // The parent process returns once the daemon is ready (or has failed).
        if (!waitUntil([&] { return waitpid(child, &status, WNOHANG) == child; },
                       std::chrono::seconds(20))) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return false;
        }
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            return false;
        }
        std::ifstream pidFile(runtime_ / "pulse" / "pid");
        pidFile >> serverPid_;
        return serverPid_ > 0 && std::filesystem::exists(runtime_ / "pulse" / "native");
    }

    std::filesystem::path runtime_;
    std::unique_ptr<ScopedEnvironment> runtimeDir_;
    std::unique_ptr<ScopedEnvironment> noServer_;
    pid_t serverPid_ = 0;
    bool running_ = false;
};

} // namespace dittaro::testing
