// SPDX-License-Identifier: GPL-3.0-or-later
// Keying as the operator hears it. (a, b) Both paddles squeezed at 200 BpM on the real timer
// thread, the sidetone keyed on the sample clock into the null device at its low latency with a
// capture of the mixed output. Two figures per run: how far each element on the transmitter line
// (switched by the timer thread) is from the table length, and how far each element as heard
// (half-amplitude points of the captured tone) is from it. |difference| in ms, p50 / p99 / max. (c)
// From a straight-key event to the time PortAudio gives for its first tone sample reaching the
// converter, on a real device or a private PulseAudio null sink, at the keying tab's low latency;
// keyings during which the device stalled are counted apart, not timed. The same on PipeWire
// beside PortAudio, through the audio library: sound_output_bench.
//
// One command: build-release/bench/keying_bench (the timer alone:
// --benchmark_filter='KeyerElementTiming|MachineTimerFloor')

#include "engine/keyed_sidetone.h"
#include "keying/keyer_table.h"
#include "keying/keying_output.h"
#include "keying/keying_session.h"
#include "platform/audio/audio_library.h"
#include "platform/audio/portaudio_device.h"
#include "platform/audio/stream_mixer.h"
#include "platform/private_pulse_server.h"
#include "platform/timers/steady_timer_service.h"
#include "support/tone_spans.h"

#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <pthread.h>
#include <random>
#include <sched.h>
#include <string>
#include <sys/prctl.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace dittaro;
namespace fs = std::filesystem;

constexpr int kBpm = 200;
constexpr int kVolume = 10;

// The keyer's calls: when the transmitter line was switched (the timer thread's timing) and
// the times the sidetone was given, which it keys on the sample clock.
class TimedOutput : public KeyingOutput {
public:
    explicit TimedOutput(KeyedSidetone& sidetone) : sidetone_(sidetone) {
        transmitter.reserve(20000);
        tones.reserve(20000);
    }

    void toneOn(long long atNs) override {
        tones.push_back(atNs);
        sidetone_.toneOn(atNs);
    }
    void toneOff(long long atNs) override {
        tones.push_back(atNs);
        sidetone_.toneOff(atNs);
    }
    void keyTransmitter(bool) override { transmitter.push_back(SteadyTimerService::nowNs()); }
    void decoded(std::string_view) override {}

    // Written under the keying lock only; a start and a stop in turn.
    std::vector<long long> transmitter;
    std::vector<long long> tones;

private:
    KeyedSidetone& sidetone_;
};

struct Figures {
    double p50 = 0, p99 = 0, max = 0;
    double overOneMsPercent = 0; // the share of elements more than 1 ms off
};

Figures figures(std::vector<double> errors) {
    Figures f;
    if (errors.empty()) {
        return f;
    }
    std::sort(errors.begin(), errors.end());
    const auto at = [&](double q) {
        return errors[std::min(errors.size() - 1, static_cast<std::size_t>(q * errors.size()))];
    };
    f.p50 = at(0.5);
    f.p99 = at(0.99);
    f.max = errors.back();
    const auto over = std::count_if(errors.begin(), errors.end(), [](double e) { return e > 1; });
    f.overOneMsPercent = 100.0 * static_cast<double>(over) / static_cast<double>(errors.size());
    return f;
}

void KeyerElementTiming(benchmark::State& state) {
    const int elements = static_cast<int>(state.range(0));
    const fs::path capture =
        fs::temp_directory_path() / ("keying_bench_" + std::to_string(getpid()) + ".wav");
    setenv("DITTARO_AUDIO", ("capture:" + capture.string()).c_str(), 1);
    Figures timers;
    Figures heard;
    std::size_t heardCount = 0;
    for (auto _ : state) {
        AudioLibrary library;
        if (!library.load(DITTARO_DIST_DIR) || !library.init()) {
            state.SkipWithError("the audio library does not load or start");
            return;
        }
        library.setBufferMs(AudioLibrary::kKeyboardBufferMs);
        SoundSettings sound;
        sound.volume = kVolume;
        SteadyTimerService service;
        KeyedSidetone sidetone(library, sound, [&service] { return service.clockNs(); });
        sidetone.prepare();
        sidetone.activate();
        TimedOutput output(sidetone);
        const KeyerTiming& t = keyerTiming(keyerIdFromBpm(kBpm));
        {
            KeyingSession session(service, output);
            KeyingSettings settings;
            settings.keyerSpeedId = keyerIdFromBpm(kBpm);
            settings.memoryMode = MemoryMode::None;
            session.enterTab(settings);
            // The device's clock settles before the first element.
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            session.paddle(Paddle::Dot, true);
            session.paddle(Paddle::Dash, true);
            const long long squeezeMs = elements / 2LL * (t.dotPeriod + t.dashPeriod);
            std::this_thread::sleep_for(std::chrono::milliseconds(squeezeMs));
            session.paddle(Paddle::Dot, false);
            session.paddle(Paddle::Dash, false);
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
        sidetone.deactivate();
        library.free();

        // The transmitter line's elements against the table lengths they were given.
        std::vector<double> timerErrors;
        for (std::size_t i = 0; i + 1 < output.transmitter.size() && i + 1 < output.tones.size();
             i += 2) {
            const long long line = output.transmitter[i + 1] - output.transmitter[i];
            const long long table = output.tones[i + 1] - output.tones[i];
            timerErrors.push_back(std::abs(line - table) / 1e6);
        }
        timers = figures(timerErrors);

        // Each element as heard: the captured tone that starts where the element's start
        // falls, counted from the first one; an element without its own tone (merged with
        // another or lost) counts with its whole length.
        const auto spans = test::toneSpans(test::captureSamples(capture), kVolume * 1000);
        std::vector<double> heardErrors;
        if (!spans.empty() && !output.tones.empty()) {
            const long long firstAt = output.tones[0];
            std::size_t next = 0;
            for (std::size_t i = 0; i + 1 < output.tones.size(); i += 2) {
                const double lengthMs = (output.tones[i + 1] - output.tones[i]) / 1e6;
                const long expected =
                    spans[0].first + static_cast<long>((output.tones[i] - firstAt) / 125'000);
                while (next < spans.size() && spans[next].first < expected - 80) {
                    ++next;
                }
                if (next < spans.size() && std::abs(spans[next].first - expected) <= 80) {
                    const double heardMs = (spans[next].second - spans[next].first) / 8.0;
                    heardErrors.push_back(std::abs(heardMs - lengthMs));
                } else {
                    heardErrors.push_back(lengthMs);
                }
            }
        }
        heard = figures(heardErrors);
        heardCount = spans.size();
        fs::remove(capture);
    }
    state.counters["timer_p50_ms"] = timers.p50;
    state.counters["timer_p99_ms"] = timers.p99;
    state.counters["timer_max_ms"] = timers.max;
    state.counters["timer_over_1ms_pct"] = timers.overOneMsPercent;
    state.counters["heard_p50_ms"] = heard.p50;
    state.counters["heard_p99_ms"] = heard.p99;
    state.counters["heard_max_ms"] = heard.max;
    state.counters["heard_over_1ms_pct"] = heard.overOneMsPercent;
    state.counters["elements_heard"] = static_cast<double>(heardCount);
}
BENCHMARK(KeyerElementTiming)->Arg(2000)->Iterations(1)->Unit(benchmark::kSecond);

// What this machine allows any thread: a bare real-time thread sleeping to the same element
// ends with clock_nanosleep, measured the same way. The keyer's timer figures cannot be better
// than this; on a virtual machine whose processors the host deschedules they are far worse
// than on real hardware. Argument step_us: the thread sleeps at most this long at a time while
// an element is timed, as the timer thread does; 0: straight to the element's end (a processor
// idle for long may wake its thread late). cpu_pct: what the waiting costs the thread, as a
// share of one core.
void MachineTimerFloor(benchmark::State& state) {
    const int elements = static_cast<int>(state.range(0));
    const long long stepNs = state.range(1) * 1000LL;
    state.SetLabel(stepNs > 0 ? "sleeping in steps" : "sleeping to the element's end");
    const KeyerTiming& t = keyerTiming(keyerIdFromBpm(kBpm));
    std::vector<double> errors;
    errors.reserve(static_cast<std::size_t>(elements));
    const auto sleepUntil = [](long long ns) {
        const timespec deadline{static_cast<time_t>(ns / 1'000'000'000),
                                static_cast<long>(ns % 1'000'000'000)};
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
        }
    };
    const auto threadCpuNs = [] {
        timespec used{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used);
        return used.tv_sec * 1'000'000'000LL + used.tv_nsec;
    };
    double cpuShare = 0;
    for (auto _ : state) {
        std::thread sleeper([&] {
            prctl(PR_SET_TIMERSLACK, 1UL);
            const sched_param realTime{10};
            pthread_setschedparam(pthread_self(), SCHED_FIFO, &realTime);
            const long long first = SteadyTimerService::nowNs();
            const long long cpuBefore = threadCpuNs();
            long long start = first;
            for (int i = 0; i < elements; ++i) {
                const long long lengthNs = (i % 2 == 0 ? t.dot : t.dash) * 1'000'000LL;
                const long long end = start + lengthNs;
                if (stepNs > 0) {
                    for (long long now = SteadyTimerService::nowNs(); end - now > stepNs * 13 / 10;
                         now = SteadyTimerService::nowNs()) {
                        sleepUntil(now + stepNs);
                    }
                }
                sleepUntil(end);
                const long long woke = SteadyTimerService::nowNs();
                errors.push_back(std::abs((woke - start) - lengthNs) / 1e6);
                start = woke;
            }
            cpuShare = static_cast<double>(threadCpuNs() - cpuBefore) /
                       static_cast<double>(SteadyTimerService::nowNs() - first);
        });
        sleeper.join();
    }
    const Figures f = figures(errors);
    state.counters["p50_ms"] = f.p50;
    state.counters["p99_ms"] = f.p99;
    state.counters["max_ms"] = f.max;
    state.counters["over_1ms_pct"] = f.overOneMsPercent;
    state.counters["cpu_pct"] = 100 * cpuShare;
}
BENCHMARK(MachineTimerFloor)
    ->ArgNames({"elements", "step_us"})
    ->Args({1000, 0})
    ->Args({1000, 1000})
    ->Args({1000, 200})
    ->Args({1000, 100})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

// The mixer as the sound code's audio output, watching for the first tone sample: the time the
// device gives for its callback's block reaching the converter (the callback's time and the
// lead PortAudio reports), and the sample's place in that block. It also keeps the longest time the
// device let pass between two of its callbacks since arm(): a device that stalls shows there,
// however soon it goes on.
class WatchedMixer : public AudioOutput {
public:
    explicit WatchedMixer(audio::StreamMixer& mixer) : mixer_(mixer) {}

    StreamHandle createStream(StreamProc proc, void* user) override {
        proc_ = proc;
        user_ = user;
        return mixer_.create(&WatchedMixer::watch, this);
    }
    bool play(StreamHandle s, bool restart) override { return mixer_.play(s, restart); }
    bool stop(StreamHandle s) override { return mixer_.stop(s); }
    bool pause(StreamHandle s) override { return mixer_.pause(s); }
    bool isActive(StreamHandle s) override { return mixer_.activity(s) == 1; }

    // `resting`: the sidetone's stream rests (after a second without keying), so the device
    // has not called it for a while by design; its first call must come soon after the key.
    void arm(bool resting) {
        longestGapNs_.store(0);
        if (resting) {
            lastCallNs_.store(SteadyTimerService::nowNs());
        }
        sounded_.store(false);
    }
    bool sounded() const { return sounded_.load(std::memory_order_acquire); }
    // The steady time at which the first tone sample reaches the converter.
    long long soundedNs() const { return soundedNs_; }
    long long longestGapNs() const { return longestGapNs_.load(); }

private:
    static std::uint32_t watch(StreamHandle handle, void* buffer, std::uint32_t length,
                               void* user) {
        auto& self = *static_cast<WatchedMixer*>(user);
        const long long now = SteadyTimerService::nowNs();
        const long long previous = self.lastCallNs_.exchange(now);
        if (previous > 0 && now - previous > self.longestGapNs_.load()) {
            self.longestGapNs_.store(now - previous);
        }
        const std::uint32_t result = self.proc_(handle, buffer, length, self.user_);
        const auto* samples = static_cast<const std::int16_t*>(buffer);
        const std::uint32_t count = (result & ~kStreamEnd) / 2;
        if (!self.sounded_.load(std::memory_order_relaxed)) {
            const auto first = std::find_if(samples, samples + count,
                                            [](std::int16_t v) { return std::abs(v) > 200; });
            if (first != samples + count) {
                // The lead PortAudio gave this very callback: a later one may differ.
                const audio::OutputTime heard = self.mixer_.outputTime();
                self.soundedNs_ = (heard.kind != DITTARO_TIME_NONE ? heard.ns : now) +
                                  (first - samples) * 1'000'000'000LL / kStreamRate;
                self.sounded_.store(true, std::memory_order_release);
            }
        }
        return result;
    }

    audio::StreamMixer& mixer_;
    StreamProc proc_ = nullptr;
    void* user_ = nullptr;
    std::atomic<bool> sounded_{false};
    std::atomic<long long> lastCallNs_{0};
    std::atomic<long long> longestGapNs_{0};
    long long soundedNs_ = 0;
};

// Longer than this between two callbacks while a key waits for its sound, and the device has
// stalled (its buffers are a few tens of milliseconds at the low latency).
constexpr long long kStallGapNs = 150'000'000;

void KeyToSoundAtTheDevice(benchmark::State& state) {
    audio::StreamMixer mixer;
    std::unique_ptr<testing::PrivatePulseServer> pulse;
    std::string deviceName = "default device";
    auto device = audio::PortAudioDevice::open(mixer, true, 44100);
    if (!device) {
        pulse = std::make_unique<testing::PrivatePulseServer>("dittaro_bench_pulse");
        if (pulse->running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            device = audio::PortAudioDevice::open(mixer, true, 44100);
            deviceName = "private PulseAudio null sink";
        }
    }
    if (!device) {
        state.SkipWithError("no output device");
        return;
    }
    WatchedMixer watched(mixer);
    SoundSettings sound;
    sound.volume = kVolume;
    SteadyTimerService service;
    KeyedSidetone sidetone(watched, sound, [&service] { return service.clockNs(); });
    sidetone.prepare();
    sidetone.activate();
    TimedOutput output(sidetone);
    KeyingSession session(service, output);
    KeyingSettings settings;
    settings.softwareKeyer = false;
    session.enterTab(settings);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    std::mt19937 random(11);
    // Argument 1: pauses long enough for the sidetone's stream to rest before each key.
    const bool resting = state.range(0) != 0;
    state.SetLabel(deviceName + (resting ? ", after a rest" : ", keying on"));
    std::uniform_int_distribution<int> pause(resting ? 1200 : 150, resting ? 1400 : 250);
    std::vector<double> delays;
    int stalls = 0;
    double longestStallMs = 0;
    double longestTimedGapMs = 0; // the device's longest pause in the keyings timed
    for (auto _ : state) {
        watched.arm(sidetone.resting());
        const long long keyed = SteadyTimerService::nowNs();
        session.straightKey(true);
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (!watched.sounded() && std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        // The device stopped asking for samples for a while (ALSA's PulseAudio plugin does
        // so after an underrun on a loaded virtual machine): counted, not timed, whether or
        // not the sound came within the wait.
        if (!watched.sounded() || watched.longestGapNs() > kStallGapNs) {
            ++stalls;
            longestStallMs = std::max(longestStallMs, watched.longestGapNs() / 1e6);
            session.straightKey(false);
            std::this_thread::sleep_for(std::chrono::milliseconds(pause(random)));
            continue;
        }
        const double ms = (watched.soundedNs() - keyed) / 1e6;
        delays.push_back(ms);
        longestTimedGapMs = std::max(longestTimedGapMs, watched.longestGapNs() / 1e6);
        state.SetIterationTime(ms / 1000);
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
        session.straightKey(false);
        std::this_thread::sleep_for(std::chrono::milliseconds(pause(random)));
    }
    session.leaveTab();
    sidetone.deactivate();
    state.counters["device_stalls"] = stalls;
    state.counters["longest_stall_ms"] = longestStallMs;
    state.counters["timed_longest_gap_ms"] = longestTimedGapMs;
    if (delays.empty()) {
        state.SkipWithError("the device never sounded");
        return;
    }
    std::sort(delays.begin(), delays.end());
    state.counters["median_ms"] = delays[delays.size() / 2];
    state.counters["worst_ms"] = delays.back();
    state.counters["device_latency_ms"] = device->latencySeconds() * 1000;
    state.counters["sidetone_latency_ms"] = sidetone.latencyNs() / 1e6;
}
BENCHMARK(KeyToSoundAtTheDevice)
    ->Arg(0)
    ->UseManualTime()
    ->Iterations(200)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(KeyToSoundAtTheDevice)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(40)
    ->Unit(benchmark::kMillisecond);

} // namespace
