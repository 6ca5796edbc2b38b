// SPDX-License-Identifier: GPL-3.0-or-later
// What the program costs while "Gebeübung" shows and nothing is keyed: the real program,
// started offscreen with the silent audio device in a program directory of its own, with the
// straight key and with the keyer. After it has settled, the CPU time of all its threads over
// a stretch of idle time, as a share of one core, in all and for each thread that used any
// (in per cent, to the kernel's clock tick of usually 10 ms). Target: at most 1 % in all.
//
// Arguments of the benchmark: 1 with the keyer ("Software Keyer"), 0 with the straight key;
// then the sound: 0 the silent device, 1 a private headless PipeWire graph
// (scripts/headless-pipewire.sh), on which the keying tab waits at its waiting period from the
// first second on (the program's threads, and apart the sound server's).
//
// One command: build-release/bench/idle_keying_bench

#include "common/sqlite_database.h"
#include "platform/headless_pipewire.h"
#include "program_directory.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using dittaro::bench::ProgramDirectory;

// Long enough for the straight-key sampler (3 s of pause) and the sidetone (1 s) to rest.
constexpr std::chrono::seconds kSettle{6};
constexpr std::chrono::seconds kMeasured{20};

// The CPU time in clock ticks of each thread that exists now, by the thread's name, and of
// all of them together, from /proc/<pid>/task/*/stat (user and system time).
std::map<std::string, long long> ticksOf(pid_t pid) {
    std::map<std::string, long long> ticks;
    const fs::path tasks = fs::path("/proc") / std::to_string(pid) / "task";
    std::error_code error;
    for (const auto& task : fs::directory_iterator(tasks, error)) {
        std::ifstream file(task.path() / "stat");
        std::string stat;
        std::getline(file, stat);
        const std::size_t open = stat.find('(');
        const std::size_t close = stat.rfind(')');
        if (open == std::string::npos || close == std::string::npos) {
            continue;
        }
        // After the name: state, then 10 fields, then utime and stime.
        std::istringstream fields(stat.substr(close + 2));
        std::string field;
        long long utime = 0;
        long long stime = 0;
        for (int i = 0; i < 11 && fields >> field; ++i) {
        }
        fields >> utime >> stime;
        const std::string name = stat.substr(open + 1, close - open - 1);
        ticks[name] += utime + stime;
        ticks[""] += utime + stime;
    }
    return ticks;
}

class RunningProgram {
public:
    RunningProgram(const ProgramDirectory& dir, ProgramDirectory::Sound sound) {
        std::vector<std::string> environment = dir.environment(sound);
        std::vector<char*> envp;
        for (std::string& entry : environment) {
            envp.push_back(entry.data());
        }
        envp.push_back(nullptr);
        std::string program = (fs::path(DITTARO_DIST_DIR) / "dittaro").string();
        char* argv[] = {program.data(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The offscreen platform's notes would drown the figures.
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addchdir_np(&actions, dir.path().c_str());
        const int spawned =
            posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) {
            throw std::runtime_error("cannot start " + program);
        }
    }
    // The program closes as on a signal from the desktop, saving its settings.
    ~RunningProgram() {
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    pid_t pid() const { return pid_; }
    bool running() const { return waitpid(pid_, nullptr, WNOHANG) == 0; }

private:
    pid_t pid_ = 0;
};

void IdleOnTheKeyingTab(benchmark::State& state) {
    const bool keyer = state.range(0) != 0;
    const bool pipewire = state.range(1) != 0;
    state.SetLabel(std::string(keyer ? "keyer" : "straight key") +
                   (pipewire ? ", PipeWire" : ", silent device"));
    std::optional<dittaro::testing::HeadlessPipeWire> server;
    if (pipewire) {
        server.emplace();
        if (!server->running()) {
            state.SkipWithError(("no PipeWire server: " + server->error()).c_str());
            return;
        }
    }
    const ProgramDirectory dir("dittaro-idle-bench");
    {
        dittaro::SqliteDatabase db(dir.dataDatabase());
        db.execute(std::string("UPDATE voreinstellungen SET TabIndex = 3, Handtaste = ") +
                   (keyer ? "0" : "1") + ", DSR = 0, CTS = 0, RTS = 0");
    }
    try {
        for (auto _ : state) {
            const RunningProgram program(dir, pipewire ? ProgramDirectory::Sound::PipeWire
                                                       : ProgramDirectory::Sound::Silent);
            std::this_thread::sleep_for(kSettle);
            if (!program.running()) {
                state.SkipWithError("the program ended by itself");
                return;
            }
            const auto serverTicks = [&server] {
                long long ticks = 0;
                for (const char* name : {"pipewire.pid", "wireplumber.pid"}) {
                    pid_t pid = 0;
                    std::ifstream(server->folder() + "/" + name) >> pid;
                    ticks += pid > 0 ? ticksOf(pid)[""] : 0;
                }
                return ticks;
            };
            const long long serverBefore = server ? serverTicks() : 0;
            const auto before = ticksOf(program.pid());
            const auto from = std::chrono::steady_clock::now();
            std::this_thread::sleep_for(kMeasured);
            const auto after = ticksOf(program.pid());
            const long long serverUsed = server ? serverTicks() - serverBefore : 0;
            const double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
            const double tick = 1.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
            if (server) {
                state.counters["server_cpu_pct"] = 100.0 * serverUsed * tick / seconds;
            }
            for (const auto& [name, ticks] : after) {
                const auto old = before.find(name);
                const long long used = ticks - (old != before.end() ? old->second : 0);
                if (name.empty()) {
                    state.counters["cpu_pct_of_a_core"] = 100.0 * used * tick / seconds;
                } else if (used > 0) {
                    state.counters["thread " + name] = 100.0 * used * tick / seconds;
                }
            }
        }
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
    }
}
BENCHMARK(IdleOnTheKeyingTab)
    ->ArgNames({"keyer", "pipewire"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

} // namespace
