// SPDX-License-Identifier: GPL-3.0-or-later
// Key to sound in the real window: the program runs on a virtual X server (Xvfb) with the
// keying tab and the straight key, and plays through a private headless PipeWire graph
// (scripts/headless-pipewire.sh). A left Ctrl key event is put into the X server (XTest); the
// program takes it as any key press and keys its sidetone. The sound is captured from the
// sink's monitor, with the graph's time of each buffer; key to sound is the time from the
// event to the first sample of its tone there. The whole way, X server, Qt, keying session,
// sidetone, library and graph, beside sound_output_bench's figure for the sidetone path alone.
//
// Arguments: the keyings, and the rest before each group of five in ms (0: none, the keyings a
// few hundred ms apart).
//
// The capture of the sink's monitor keeps the graph running at its own period, as another
// client playing or recording would: the output then wakes from a rest at that client's next
// cycle, until it finds so and stays awake.
//
// One command: build-release/bench/window_key_to_sound_bench

#include "common/sqlite_database.h"
#include "platform/audio/audio_library.h"
#include "platform/headless_pipewire.h"
#include "program_directory.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <random>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using dittaro::AudioLibrary;
using dittaro::bench::ProgramDirectory;
using dittaro::testing::HeadlessPipeWire;
using dittaro::testing::ScopedEnvironment;

constexpr int kKeyingsPerGroup = 5;
constexpr auto kHold = 40ms;
// Below this the monitor is silent: the graph carries exact zeros between tones.
constexpr float kSoundLevel = 2e-4f;
// A sound this long after its key event belongs to no key event.
constexpr long long kLongestWayNs = 500'000'000;

long long nowNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1'000'000'000LL + now.tv_nsec;
}

pid_t spawn(const std::vector<std::string>& arguments, std::vector<std::string> environment,
            const std::optional<fs::path>& folder, int displayFd = -1) {
    std::vector<char*> argv;
    std::vector<std::string> args = arguments;
    for (std::string& argument : args) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& entry : environment) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The servers' and the program's notes would drown the figures.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    if (folder) {
        posix_spawn_file_actions_addchdir_np(&actions, folder->c_str());
    }
    if (displayFd >= 0) {
        posix_spawn_file_actions_adddup2(&actions, displayFd, 3);
    }
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        throw std::runtime_error("cannot start " + arguments[0]);
    }
    return pid;
}

void end(pid_t pid) {
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
}

std::vector<std::string> environmentNow() {
    std::vector<std::string> result;
    for (char** e = environ; *e != nullptr; ++e) {
        result.emplace_back(*e);
    }
    return result;
}

// An X server of its own; it names its display on a pipe once it listens.
class VirtualDisplay {
public:
    VirtualDisplay() {
        int ready[2];
        if (pipe(ready) != 0) {
            throw std::runtime_error("pipe");
        }
        pid_ =
            spawn({"Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"},
                  environmentNow(), std::nullopt, ready[1]);
        close(ready[1]);
        std::string number;
        char c = 0;
        while (read(ready[0], &c, 1) == 1 && c != '\n') {
            number += c;
        }
        close(ready[0]);
        if (number.empty()) {
            end(pid_);
            throw std::runtime_error("Xvfb did not start");
        }
        name_ = ":" + number;
    }
    ~VirtualDisplay() { end(pid_); }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    const std::string& name() const { return name_; }

private:
    pid_t pid_ = 0;
    std::string name_;
};

// The program in its own directory, on the keying tab with the straight key, its window on
// `display`, its sound through the PipeWire server of this process's environment.
class RunningWindow {
public:
    RunningWindow(const ProgramDirectory& dir, const std::string& display) {
        {
            dittaro::SqliteDatabase db(dir.dataDatabase());
            db.execute("UPDATE voreinstellungen SET TabIndex = 3, Handtaste = 1, DSR = 0, "
                       "CTS = 0, RTS = 0");
        }
        std::vector<std::string> environment;
        for (const std::string& entry : dir.environment(ProgramDirectory::Sound::PipeWire)) {
            if (entry.rfind("QT_QPA_PLATFORM=", 0) != 0 && entry.rfind("DISPLAY=", 0) != 0 &&
                entry.rfind("WAYLAND_DISPLAY=", 0) != 0) {
                environment.push_back(entry);
            }
        }
        environment.push_back("QT_QPA_PLATFORM=xcb");
        environment.push_back("DISPLAY=" + display);
        pid_ = spawn({(fs::path(DITTARO_DIST_DIR) / "dittaro").string()}, environment, dir.path());
    }
    ~RunningWindow() { end(pid_); }
    RunningWindow(const RunningWindow&) = delete;
    RunningWindow& operator=(const RunningWindow&) = delete;

    bool running() const { return waitpid(pid_, nullptr, WNOHANG) == 0; }

private:
    pid_t pid_ = 0;
};

// The X server side: finds the program's main window, gives it the keyboard, and presses and
// lets go the left Ctrl key there.
class Keyboard {
public:
    explicit Keyboard(const std::string& display) : display_(XOpenDisplay(display.c_str())) {
        if (display_ == nullptr) {
            throw std::runtime_error("cannot open display " + display);
        }
        int event = 0, error = 0, major = 0, minor = 0;
        if (!XTestQueryExtension(display_, &event, &error, &major, &minor)) {
            throw std::runtime_error("the X server has no XTest");
        }
        ctrl_ = XKeysymToKeycode(display_, XK_Control_L);
    }
    ~Keyboard() { XCloseDisplay(display_); }
    Keyboard(const Keyboard&) = delete;
    Keyboard& operator=(const Keyboard&) = delete;

    // True once a large top-level window shows; it then has the keyboard.
    bool focusMainWindow() {
        const Window root = DefaultRootWindow(display_);
        Window rootReturn = 0, parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (XQueryTree(display_, root, &rootReturn, &parent, &children, &count) == 0) {
            return false;
        }
        std::optional<Window> main;
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes attributes{};
            if (XGetWindowAttributes(display_, children[i], &attributes) != 0 &&
                attributes.map_state == IsViewable && attributes.width > 300 &&
                attributes.height > 200) {
                main = children[i];
            }
        }
        XFree(children);
        if (!main) {
            return false;
        }
        XSetInputFocus(display_, *main, RevertToParent, CurrentTime);
        XWarpPointer(display_, None, *main, 0, 0, 0, 0, 40, 40);
        XSync(display_, False);
        return true;
    }

    // The time the event was handed to the X server.
    long long ctrl(bool press) {
        const long long at = nowNs();
        XTestFakeKeyEvent(display_, ctrl_, press ? True : False, CurrentTime);
        XSync(display_, False);
        return at;
    }

private:
    Display* display_;
    KeyCode ctrl_ = 0;
};

// The sink's monitor as captured, with the graph's time of each buffer's first sample.
struct Monitor {
    std::mutex mutex;
    std::vector<std::pair<long long, std::uint32_t>> onsets; // time, samples of silence before
    std::uint32_t silent = 0;
    long long lastNs = 0;
    int rate = 48000;

    static void proc(const float* data, std::uint32_t count, std::int64_t adcNs, void* user) {
        auto& self = *static_cast<Monitor*>(user);
        std::lock_guard lock(self.mutex);
        const long long bufferNs = adcNs != 0 ? adcNs : nowNs();
        for (std::uint32_t i = 0; i < count; ++i) {
            if (std::abs(data[i]) <= kSoundLevel) {
                ++self.silent;
                continue;
            }
            // A tone starts after 20 ms of silence; its later samples are no onsets.
            if (self.silent > static_cast<std::uint32_t>(self.rate / 50)) {
                self.onsets.emplace_back(bufferNs + i * 1'000'000'000LL / self.rate, self.silent);
            }
            self.silent = 0;
        }
    }

    std::vector<long long> onsetTimes() {
        std::lock_guard lock(mutex);
        std::vector<long long> times;
        for (const auto& onset : onsets) {
            times.push_back(onset.first);
        }
        return times;
    }
};

struct Figures {
    double median = 0, p99 = 0, max = 0;
};

Figures figuresOf(std::vector<double> values) {
    Figures f;
    if (values.empty()) {
        return f;
    }
    std::sort(values.begin(), values.end());
    const auto at = [&values](double q) {
        return values[std::min(values.size() - 1,
                               static_cast<std::size_t>(q * static_cast<double>(values.size())))];
    };
    f.median = at(0.5);
    f.p99 = at(0.99);
    f.max = values.back();
    return f;
}

void KeyToSoundInTheWindow(benchmark::State& state) {
    const int keyings = static_cast<int>(state.range(0));
    const int restMs = static_cast<int>(state.range(1));
    try {
        HeadlessPipeWire server;
        if (!server.running()) {
            state.SkipWithError(("no PipeWire server: " + server.error()).c_str());
            return;
        }
        const VirtualDisplay display;
        const ProgramDirectory dir("dittaro-window-key-bench");
        const RunningWindow window(dir, display.name());
        Keyboard keyboard(display.name());
        const auto giveUp = std::chrono::steady_clock::now() + 60s;
        while (!keyboard.focusMainWindow()) {
            if (std::chrono::steady_clock::now() > giveUp || !window.running()) {
                state.SkipWithError("the program's window did not show");
                return;
            }
            std::this_thread::sleep_for(200ms);
        }
        // The program opens its output and the keying tab asks for its period.
        std::this_thread::sleep_for(3s);

        const ScopedEnvironment pipewire("DITTARO_AUDIO", "pipewire");
        AudioLibrary library;
        if (!library.load(DITTARO_DIST_DIR) || !library.init()) {
            state.SkipWithError("the bench's own capture does not open");
            return;
        }
        Monitor monitor;
        monitor.rate = library.startCapture(DITTARO_RECORD_OUTPUT, &Monitor::proc, &monitor);
        if (monitor.rate == 0) {
            state.SkipWithError("no capture of the sink's monitor");
            return;
        }
        std::this_thread::sleep_for(1s);

        std::vector<long long> keyed;
        std::mt19937 random(11);
        std::uniform_int_distribution<int> pause(250, 400);
        for (auto _ : state) {
            for (int i = 0; i < keyings; ++i) {
                if (restMs > 0 && i % kKeyingsPerGroup == 0) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(restMs));
                }
                keyed.push_back(keyboard.ctrl(true));
                std::this_thread::sleep_for(kHold);
                keyboard.ctrl(false);
                std::this_thread::sleep_for(std::chrono::milliseconds(pause(random)));
            }
        }
        std::this_thread::sleep_for(500ms);
        library.stopCapture();
        library.free();

        // Each key event and the first tone to start after it.
        const std::vector<long long> onsets = monitor.onsetTimes();
        std::vector<double> all;
        std::vector<double> afterRest;
        int silent = 0;
        for (std::size_t i = 0; i < keyed.size(); ++i) {
            const auto next = std::lower_bound(onsets.begin(), onsets.end(), keyed[i]);
            if (next == onsets.end() || *next - keyed[i] > kLongestWayNs ||
                (i + 1 < keyed.size() && *next > keyed[i + 1])) {
                ++silent;
                continue;
            }
            const double ms = static_cast<double>(*next - keyed[i]) / 1e6;
            all.push_back(ms);
            if (restMs > 0 && i % kKeyingsPerGroup == 0) {
                afterRest.push_back(ms);
            }
        }
        const Figures f = figuresOf(all);
        state.counters["median_ms"] = f.median;
        state.counters["p99_ms"] = f.p99;
        state.counters["max_ms"] = f.max;
        state.counters["unheard_keyings"] = silent;
        if (restMs > 0) {
            const Figures r = figuresOf(afterRest);
            state.counters["after_rest_median_ms"] = r.median;
            state.counters["after_rest_p99_ms"] = r.p99;
        }
        state.SetLabel("X server to PipeWire monitor");
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
    }
}
BENCHMARK(KeyToSoundInTheWindow)
    ->ArgNames({"keyings", "rest_ms"})
    ->Args({200, 0})
    ->Args({100, 5000})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

} // namespace
