// SPDX-License-Identifier: GPL-3.0-or-later
// The keying tab's sound on the two real backends, side by side in one run: PipeWire on a
// private headless graph (scripts/headless-pipewire.sh) at its smallest period, and PortAudio
// on a private PulseAudio null sink, both through the audio library as the program uses it.
// (a) From a straight-key event to the time the backend's clock gives for its first tone
// sample at the converter. (b) Elements of the keyer at 200 BpM as heard: captured from the
// default source (the sink's monitor on both servers), |heard - table| per element, and the
// periods the device went on without our samples; run for 30 s and for ten minutes. (a) also
// with rests of 0.5, 1.5 and 5 s before each group of five keyings, as a learner pauses: the
// first keying after each rest apart, the period the output ends at and the underruns while
// keying. (c) The CPU the audio side takes while the keying tab shows and nothing is keyed:
// this process (the library and the silent sidetone) and the sound server, from the first
// seconds on the tab, and after a single element for comparison.
//
// One command: build-release/bench/sound_output_bench (the rows with rests alone:
// --benchmark_filter=KeyToSound/backend:0/keyings:200)

#include "cli/audio_check/key_to_sound.h"
#include "engine/keyed_sidetone.h"
#include "keying/keyer_table.h"
#include "keying/keying_output.h"
#include "keying/keying_session.h"
#include "platform/audio/audio_library.h"
#include "platform/headless_pipewire.h"
#include "platform/private_pulse_server.h"
#include "platform/timers/steady_timer_service.h"
#include "support/tone_spans.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <ctime>
#include <fstream>
#include <limits>
#include <mutex>
#include <sstream>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace dittaro;
using namespace std::chrono_literals;

constexpr int kBpm = 200;
constexpr int kVolume = 10;
constexpr int kPitch = 800;

enum Which { kPipeWire = 0, kPortAudio = 1 };

// A backend and the private server it plays to.
class Backend {
public:
    explicit Backend(Which which) {
        if (which == kPipeWire) {
            pipewire_ = std::make_unique<testing::HeadlessPipeWire>();
            choice_ = std::make_unique<testing::ScopedEnvironment>("DITTARO_AUDIO", "pipewire");
            ready_ = pipewire_->running();
            label_ = "PipeWire, headless graph";
        } else {
            pulse_ = std::make_unique<testing::PrivatePulseServer>("dittaro_bench_pulse");
            choice_ = std::make_unique<testing::ScopedEnvironment>("DITTARO_AUDIO", "portaudio");
            ready_ = pulse_->running();
            label_ = "PortAudio, PulseAudio null sink";
            std::this_thread::sleep_for(500ms);
        }
    }
    ~Backend() {
        choice_.reset();
        pulse_.reset();
    }

    bool ready() const { return ready_; }
    const std::string& label() const { return label_; }

    // The sound server's processes, for their CPU time.
    std::vector<pid_t> serverPids() const {
        std::vector<pid_t> pids;
        if (pulse_) {
            pids.push_back(pulse_->pid());
        }
        if (pipewire_) {
            for (const char* name : {"pipewire.pid", "wireplumber.pid"}) {
                pid_t pid = 0;
                std::ifstream(pipewire_->folder() + "/" + name) >> pid;
                if (pid > 0) {
                    pids.push_back(pid);
                }
            }
        }
        return pids;
    }

private:
    std::unique_ptr<testing::PrivatePulseServer> pulse_;
    std::unique_ptr<testing::HeadlessPipeWire> pipewire_;
    std::unique_ptr<testing::ScopedEnvironment> choice_;
    bool ready_ = false;
    std::string label_;
};

// The library at the keying tab's latency; nullptr (and the bench skipped) when it does not
// open the backend.
std::unique_ptr<AudioLibrary> openLibrary(benchmark::State& state, const Backend& backend) {
    if (!backend.ready()) {
        state.SkipWithError("the sound server does not start here");
        return nullptr;
    }
    auto library = std::make_unique<AudioLibrary>();
    if (!library->load(DITTARO_DIST_DIR)) {
        state.SkipWithError(library->error().c_str());
        return nullptr;
    }
    library->setKeyingLatency(true);
    if (!library->init()) {
        state.SkipWithError(("no output: " + library->errorText()).c_str());
        return nullptr;
    }
    state.SetLabel(backend.label());
    // The device settles at its period.
    std::this_thread::sleep_for(1500ms);
    return library;
}

void deviceCounters(benchmark::State& state, const AudioLibrary& library) {
    if (const auto device = library.device()) {
        state.counters["rate"] = device->rate;
        state.counters["period"] = device->period;
        state.counters["underruns"] = device->underruns;
    }
}

// Arguments: the backend, the keyings, and the rest before each group of five keyings in ms
// (0: none, the keyings a few hundred ms apart).
void KeyToSound(benchmark::State& state) {
    const Backend backend(static_cast<Which>(state.range(0)));
    const auto library = openLibrary(state, backend);
    if (!library) {
        return;
    }
    const cli::KeyingPlan plan{static_cast<int>(state.range(1)), static_cast<int>(state.range(2))};
    cli::KeyToSound measured;
    int underruns = 0;
    for (auto _ : state) {
        const int before = library->device()->underruns;
        measured = cli::measureKeyToSound(*library, plan);
        underruns = library->device()->underruns - before;
    }
    const cli::Spread spread = cli::spreadOf(measured.delaysMs);
    state.counters["median_ms"] = spread.median;
    state.counters["p99_ms"] = spread.p99;
    state.counters["max_ms"] = spread.max;
    state.counters["silent_keyings"] = measured.silentKeyings;
    state.counters["underruns_while_keying"] = underruns;
    deviceCounters(state, *library);
    if (plan.restMs > 0) {
        const cli::Spread afterRest = cli::spreadOf(measured.afterRestMs);
        state.counters["after_rest_median_ms"] = afterRest.median;
        state.counters["after_rest_p99_ms"] = afterRest.p99;
        return;
    }
    // The first keyings after a long silence, when the device waits at its waiting period.
    std::this_thread::sleep_for(32s);
    const cli::KeyToSound afterSilence = cli::measureKeyToSound(*library, {3});
    if (afterSilence.delaysMs.size() == 3) {
        state.counters["first_after_silence_ms"] = afterSilence.delaysMs[0];
        state.counters["third_after_silence_ms"] = afterSilence.delaysMs[2];
    }
}
BENCHMARK(KeyToSound)
    ->ArgNames({"backend", "keyings", "rest_ms"})
    ->Args({kPipeWire, 300, 0})
    ->Args({kPortAudio, 300, 0})
    ->Args({kPipeWire, 200, 500})
    ->Args({kPipeWire, 200, 1500})
    ->Args({kPipeWire, 200, 5000})
    ->Iterations(1)
    ->Repetitions(1)
    ->Unit(benchmark::kSecond);

// The captured default source, as 16-bit samples, and when each buffer of it was at the
// converter.
struct Capture {
    std::mutex mutex;
    std::vector<std::int16_t> samples;
    std::vector<std::pair<std::size_t, long long>> bufferNs; // first sample, its time

    static void proc(const float* data, std::uint32_t count, std::int64_t adcNs, void* user) {
        auto& self = *static_cast<Capture*>(user);
        std::lock_guard lock(self.mutex);
        self.bufferNs.emplace_back(self.samples.size(), adcNs);
        for (std::uint32_t i = 0; i < count; ++i) {
            self.samples.push_back(static_cast<std::int16_t>(
                std::lround(std::clamp(data[i], -1.0f, 1.0f) * 32767.0f)));
        }
    }

    // When a sample was at the converter: its buffer's time, so that samples the capture lost
    // move nothing after them.
    long long timeOf(long sample, int rate) const {
        auto buffer = std::upper_bound(bufferNs.begin(), bufferNs.end(),
                                       std::make_pair(static_cast<std::size_t>(sample),
                                                      std::numeric_limits<long long>::max()));
        if (buffer == bufferNs.begin()) {
            return 0;
        }
        --buffer;
        return buffer->second +
               (sample - static_cast<long>(buffer->first)) * 1'000'000'000LL / rate;
    }
};

// The keyer's tone times, given to the sidetone as the keying tab does.
class TimedOutput : public KeyingOutput {
public:
    explicit TimedOutput(KeyedSidetone& sidetone) : sidetone_(sidetone) { tones.reserve(40000); }
    void toneOn(long long atNs) override {
        tones.push_back(atNs);
        sidetone_.toneOn(atNs);
    }
    void toneOff(long long atNs) override {
        tones.push_back(atNs);
        sidetone_.toneOff(atNs);
    }
    void keyTransmitter(bool) override {}
    void decoded(std::string_view) override {}

    // A start and a stop in turn; written under the keying lock.
    std::vector<long long> tones;

private:
    KeyedSidetone& sidetone_;
};

struct Figures {
    double p50 = 0, p99 = 0, max = 0, overOneMsPercent = 0;
};

Figures figuresOf(std::vector<double> errors) {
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

// Each keyed element against the captured tone that starts when it should, one latency after
// its event (taken from the element found before it); an element without its own tone counts
// with its whole length.
std::vector<double> heardErrors(const std::vector<long long>& tones, const Capture& capture,
                                int rate, int& missing) {
    int peak = 0;
    for (const std::int16_t s : capture.samples) {
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    }
    const auto spans = test::toneSpans(capture.samples, peak, rate / kPitch);
    std::vector<double> errors;
    missing = 0;
    if (spans.empty() || tones.size() < 2) {
        return errors;
    }
    constexpr long long kWindowNs = 15'000'000;
    std::size_t next = 0;
    long long latencyNs = capture.timeOf(spans[0].first, rate) - tones[0];
    for (std::size_t i = 0; i + 1 < tones.size(); i += 2) {
        const double lengthMs = (tones[i + 1] - tones[i]) / 1e6;
        const long long expected = tones[i] + latencyNs;
        while (next < spans.size() &&
               capture.timeOf(spans[next].first, rate) < expected - kWindowNs) {
            ++next;
        }
        const long long at = next < spans.size() ? capture.timeOf(spans[next].first, rate) : 0;
        if (next < spans.size() && std::abs(at - expected) <= kWindowNs) {
            const double heardMs = (capture.timeOf(spans[next].second, rate) - at) / 1e6;
            errors.push_back(std::abs(heardMs - lengthMs));
            latencyNs = at - tones[i];
            ++next;
        } else {
            errors.push_back(lengthMs);
            ++missing;
        }
    }
    return errors;
}

void HeardElements(benchmark::State& state) {
    const Backend backend(static_cast<Which>(state.range(0)));
    const auto library = openLibrary(state, backend);
    if (!library) {
        return;
    }
    const auto seconds = state.range(1);
    Capture capture;
    // Growing it on the server's real-time thread would cost the playback its periods.
    capture.samples.reserve(static_cast<std::size_t>(48000 * (seconds + 10)));
    const int rate = library->startCapture(DITTARO_RECORD_DEFAULT, &Capture::proc, &capture);
    if (rate == 0) {
        state.SkipWithError("no capture from the default source");
        return;
    }
    SoundSettings sound;
    sound.volume = kVolume;
    sound.pitch = kPitch;
    SteadyTimerService service;
    KeyedSidetone sidetone(*library, sound, [&service] { return service.clockNs(); });
    sidetone.prepare();
    sidetone.activate();
    TimedOutput output(sidetone);
    int underrunsBefore = library->device()->underruns;
    for (auto _ : state) {
        KeyingSession session(service, output);
        KeyingSettings settings;
        settings.keyerSpeedId = keyerIdFromBpm(kBpm);
        settings.memoryMode = MemoryMode::None;
        session.enterTab(settings);
        std::this_thread::sleep_for(1s);
        underrunsBefore = library->device()->underruns;
        session.paddle(Paddle::Dot, true);
        session.paddle(Paddle::Dash, true);
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        session.paddle(Paddle::Dot, false);
        session.paddle(Paddle::Dash, false);
        std::this_thread::sleep_for(500ms);
        session.leaveTab();
    }
    const int underruns = library->device()->underruns - underrunsBefore;
    sidetone.deactivate();
    library->stopCapture();
    int missing = 0;
    const Figures f = figuresOf(heardErrors(output.tones, capture, rate, missing));
    state.counters["heard_p50_ms"] = f.p50;
    state.counters["heard_p99_ms"] = f.p99;
    state.counters["heard_max_ms"] = f.max;
    state.counters["over_1ms_pct"] = f.overOneMsPercent;
    state.counters["elements"] = static_cast<double>(output.tones.size() / 2);
    state.counters["missing"] = missing;
    state.counters["underruns_while_keying"] = underruns;
    deviceCounters(state, *library);
}
BENCHMARK(HeardElements)
    ->ArgNames({"backend", "seconds"})
    ->Args({kPipeWire, 30})
    ->Args({kPortAudio, 30})
    ->Args({kPipeWire, 600})
    ->Args({kPortAudio, 600})
    ->Iterations(1)
    ->Repetitions(1)
    ->Unit(benchmark::kSecond);

long long cpuNsOf(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The fields after the command name in parentheses; utime and stime are 14 and 15.
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    long long ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i >= 14) {
            ticks += std::stoll(field);
        }
    }
    return ticks * 1'000'000'000LL / sysconf(_SC_CLK_TCK);
}

long long processCpuNs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1'000'000'000LL + t.tv_nsec;
}

struct CpuShare {
    double own = 0;    // this process, % of a core
    double server = 0; // the sound server's processes
};

CpuShare cpuOver(std::chrono::seconds span, const std::vector<pid_t>& serverPids) {
    const auto serverNs = [&serverPids] {
        long long sum = 0;
        for (const pid_t pid : serverPids) {
            sum += cpuNsOf(pid);
        }
        return sum;
    };
    const long long serverBefore = serverNs();
    const long long ownBefore = processCpuNs();
    const long long wallBefore = SteadyTimerService::nowNs();
    std::this_thread::sleep_for(span);
    const double wall = static_cast<double>(SteadyTimerService::nowNs() - wallBefore);
    return {100.0 * static_cast<double>(processCpuNs() - ownBefore) / wall,
            100.0 * static_cast<double>(serverNs() - serverBefore) / wall};
}

// Right after the tab is entered and half a minute later, with nothing keyed (the device waits
// at its waiting period), and for a few seconds after a single element (the smallest period).
void IdleKeyingTabCpu(benchmark::State& state) {
    const Backend backend(static_cast<Which>(state.range(0)));
    const auto library = openLibrary(state, backend);
    if (!library) {
        return;
    }
    SoundSettings sound;
    KeyedSidetone sidetone(*library, sound, &SteadyTimerService::nowNs);
    sidetone.prepare();
    sidetone.activate();
    CpuShare entered;
    CpuShare later;
    CpuShare afterKeying;
    int enteredPeriod = 0;
    int keyingPeriod = 0;
    for (auto _ : state) {
        entered = cpuOver(7s, backend.serverPids());
        enteredPeriod = library->device()->period;
        std::this_thread::sleep_for(23s);
        later = cpuOver(std::chrono::seconds(state.range(1)), backend.serverPids());
        const long long now = SteadyTimerService::nowNs();
        sidetone.toneOn(now + 10'000'000);
        sidetone.toneOff(now + 70'000'000);
        std::this_thread::sleep_for(1s);
        keyingPeriod = library->device()->period;
        afterKeying = cpuOver(5s, backend.serverPids());
    }
    sidetone.deactivate();
    state.counters["entered_period"] = enteredPeriod;
    state.counters["entered_dittaro_cpu_pct"] = entered.own;
    state.counters["entered_server_cpu_pct"] = entered.server;
    state.counters["later_dittaro_cpu_pct"] = later.own;
    state.counters["later_server_cpu_pct"] = later.server;
    state.counters["keying_period"] = keyingPeriod;
    state.counters["keying_dittaro_cpu_pct"] = afterKeying.own;
    state.counters["keying_server_cpu_pct"] = afterKeying.server;
    deviceCounters(state, *library);
}
BENCHMARK(IdleKeyingTabCpu)
    ->ArgNames({"backend", "seconds"})
    ->Args({kPipeWire, 20})
    ->Args({kPortAudio, 20})
    ->Iterations(1)
    ->Repetitions(1)
    ->Unit(benchmark::kSecond);

} // namespace
