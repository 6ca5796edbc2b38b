// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A private PulseAudio server with a null sink, for machines without a sound card: PortAudio
// then gets a real, paced device.

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace dittaro::bench {

namespace fs = std::filesystem;

// Starts a pulseaudio daemon that keeps only its own runtime directory, loads the native protocol
// and a null sink named nullsink, and stops it on destruction; running() is true only if the
// daemon's pid could be read.
class PulseNullSink {
public:
    PulseNullSink() {
        // The pid in the directory name gives two bench processes running at once separate
        // servers. XDG_RUNTIME_DIR is set before fork, so the daemon and this process's later
        // clients both find the socket there.
        runtime_ = fs::temp_directory_path() / ("dittaro_bench_pulse_" + std::to_string(getpid()));
        fs::create_directories(runtime_);
        fs::permissions(runtime_, fs::perms::owner_all);
        setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
        const pid_t child = fork();
        // In the child, the daemon's output goes to /dev/null. If exec fails, exit code 127 makes
        // the parent see a failure.
        if (child == 0) {
            const int null = ::open("/dev/null", O_WRONLY);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
            execlp("pulseaudio", "pulseaudio", "-n", "--daemonize=yes", "--exit-idle-time=-1", "-L",
                   "module-native-protocol-unix", "-L", "module-null-sink sink_name=nullsink",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        // With --daemonize=yes the launched process exits once the daemon is up, so only a clean
        // exit with status 0 leads to reading the pid file the daemon leaves under the runtime
        // directory.
        if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
            WEXITSTATUS(status) == 0) {
            std::ifstream(runtime_ / "pulse" / "pid") >> pid_;
        }
    }
    ~PulseNullSink() {
        // SIGTERM is sent only if a pid was read. Errors while removing the directory are ignored
        // so the destructor never throws.
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
        }
        std::error_code ignored;
        fs::remove_all(runtime_, ignored);
    }
    bool running() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }

private:
    fs::path runtime_;
    pid_t pid_ = 0;
};

} // namespace dittaro::bench
