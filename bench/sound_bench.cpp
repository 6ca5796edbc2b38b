// SPDX-License-Identifier: GPL-3.0-or-later
// Tone synthesis and audio export: how fast the export renders compared with computing a
// sine per sample, what the live sample callbacks cost, and how quickly a keyed sidetone
// reaches the device.

#include "common/numeric.h"
#include "engine/element_sequence.h"
#include "engine/playback_tone.h"
#include "engine/sequence_tone.h"
#include "engine/sidetone.h"
#include "engine/tmorse.h"
#include "engine/wav_file.h"
#include "engine/wav_render.h"
#include "platform/audio/audio_library.h"
#include "platform/audio/portaudio_device.h"
#include "platform/private_pulse_server.h"
#include "ten_minute_practice.h"

#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace dittaro;
using dittaro::bench::tenMinutePractice;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The x_real_time counters divide these practice seconds, times the iterations, by the run's
// elapsed time. For example, one iteration taking 0.5 s gives 600 / 0.5 = 1200 times real time.
constexpr double kPracticeSeconds = 600;

// The renderer is built with the same pitch 800 and table parameters 1.1 and 5 as the WAV export.
// Its block sink only counts samples, and DoNotOptimize keeps the blocks from being optimised
// away. flush() hands over the last partial block.
void renderWithTables(const std::string& timing, std::int64_t& samples) {
    const RenderTables tables = buildRenderTables(1.1, 5);
    SampleRenderer renderer(tables, 800, [&samples](std::span<const std::int16_t> block) {
        benchmark::DoNotOptimize(block.data());
        samples += static_cast<std::int64_t>(block.size());
    });
    for (long long count : renderSampleCounts(timing)) {
        renderer.element(count);
    }
    renderer.flush();
}

// The same envelope and phase rules, with the tone computed by sin() for every sample.
void renderWithSine(const std::string& timing, std::int64_t& samples) {
    const RenderTables tables = buildRenderTables(1.1, 5);
    // e indexes the envelope ramp. It climbs from 0 to n during a tone and falls back to 0 after
    // it.
    const int n = tables.rampLength;
    // Samples gather in a block of at least 65536 samples that is counted and cleared whenever it
    // fills, so the cost resembles block-wise output rather than one call per sample.
    std::vector<std::int16_t> block;
    block.reserve(1 << 16);
    auto put = [&](std::int16_t value) {
        block.push_back(value);
        if (block.size() == block.capacity()) {
            benchmark::DoNotOptimize(block.data());
            samples += static_cast<std::int64_t>(block.size());
            block.clear();
        }
    };
    // phase counts in steps of 800 per sample, so phase / kRenderRate is the number of 800 Hz
    // cycles. The sine has amplitude 11000 and is clamped to plus or minus kRenderPeak.
    auto tone = [](int phase) {
        const double value = std::sin(phase * (2 * std::numbers::pi) / kRenderRate) * 11000;
        return std::clamp(value, -kRenderPeak, kRenderPeak);
    };
    int phase = 0;
    int e = 0;
    // A count of 0 or more is tone: each sample raises e by one until it reaches n. A negative
    // count is a gap: while e > 0 the tone goes on with e falling by one per sample, which ramps
    // it down. Only after that do zeros follow, with phase reset to 0 so every tone starts at
    // phase 0. For example, a gap of 100 samples after a full tone gives n ramp-down samples and
    // then 100 − n zeros.
    for (long long count : renderSampleCounts(timing)) {
        for (long long k = 0; k < std::llabs(count); ++k) {
            if (count >= 0 || e > 0) {
                // Wrapping only once phase passes kRenderRate keeps the int small without a modulo
                // on every sample.
                if (phase > kRenderRate) {
                    phase %= kRenderRate;
                }
                put(static_cast<std::int16_t>(nearest(tables.ramp[e] * tone(phase))));
                phase += 800;
                e += count >= 0 ? (e < n ? 1 : 0) : -1;
            } else {
                phase = 0;
                put(0);
            }
        }
    }
    // The last, partly filled block is counted here, since put only counts full blocks.
    samples += static_cast<std::int64_t>(block.size());
}

// Items are the samples summed over all iterations, so items per second is the render rate.
void reportRender(benchmark::State& state, std::int64_t samples) {
    state.SetItemsProcessed(samples);
    state.counters["x_real_time"] = benchmark::Counter(
        kPracticeSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void RenderTenMinutesWithTables(benchmark::State& state) {
    const std::string& timing = tenMinutePractice();
    std::int64_t samples = 0;
    for (auto _ : state) {
        renderWithTables(timing, samples);
    }
    reportRender(state, samples);
}
BENCHMARK(RenderTenMinutesWithTables)->Unit(benchmark::kMillisecond);

void RenderTenMinutesWithSinPerSample(benchmark::State& state) {
    const std::string& timing = tenMinutePractice();
    std::int64_t samples = 0;
    for (auto _ : state) {
        renderWithSine(timing, samples);
    }
    reportRender(state, samples);
}
BENCHMARK(RenderTenMinutesWithSinPerSample)->Unit(benchmark::kMillisecond);

// Both renderers in turn, so that their ratio comes from one run on one machine state.
void RenderSpeedupOverSinPerSample(benchmark::State& state) {
    // Both timings are summed over all iterations and compared once. For example, 0.2 s for the
    // tables and 1.0 s for sin() give a ratio of 5. samples is local because the counts are not
    // reported here.
    const std::string& timing = tenMinutePractice();
    double tables = 0;
    double sine = 0;
    for (auto _ : state) {
        std::int64_t samples = 0;
        const auto t0 = Clock::now();
        renderWithTables(timing, samples);
        const auto t1 = Clock::now();
        renderWithSine(timing, samples);
        const auto t2 = Clock::now();
        tables += std::chrono::duration<double>(t1 - t0).count();
        sine += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["ratio"] = sine / tables;
}
BENCHMARK(RenderSpeedupOverSinPerSample)->Unit(benchmark::kMillisecond);

// The whole export of the ten minutes to a WAV file (53 MB).
void ExportTenMinutesToWavFile(benchmark::State& state) {
    const std::string& timing = tenMinutePractice();
    // The pid keeps the file name apart from other bench processes. Each iteration overwrites the
    // file, which is removed after the loop. The first failed render skips the benchmark with its
    // reason and ends the loop.
    const fs::path file =
        fs::temp_directory_path() / ("sound_bench_" + std::to_string(getpid()) + ".wav");
    for (auto _ : state) {
        const RenderOutcome outcome = renderWavFile(file, timing, {800, 1.1, 5});
        if (outcome.status != RenderStatus::Written) {
            state.SkipWithError(outcome.reason.c_str());
            break;
        }
    }
    state.counters["x_real_time"] = benchmark::Counter(
        kPracticeSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    fs::remove(file);
}
BENCHMARK(ExportTenMinutesToWavFile)->Unit(benchmark::kMillisecond);

// One second of live sound (8000 samples) pulled in 10 ms blocks, as a device does.
template <typename Fill> void oneSecondOfCallbacks(benchmark::State& state, Fill fill) {
    // 80 samples make the 10 ms block. The 100 calls per iteration together make one second of
    // sound, so the time per iteration is the cost of one second.
    std::int16_t block[80];
    double seconds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        for (int i = 0; i < 100; ++i) {
            fill(block);
            benchmark::DoNotOptimize(block);
        }
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    // The share of one core that a second of sound costs, in per cent.
    state.counters["core_percent"] = 100 * seconds / static_cast<double>(state.iterations());
}

// 100000 values with signs alternating, even indices positive and odd ones negative. For example,
// i = 0 to 3 give 800, -1600, 2400, -3200.
std::vector<int> endlessPractice() {
    std::vector<int> samples;
    for (int i = 0; i < 100000; ++i) {
        samples.push_back(i % 2 == 0 ? 800 * (1 + i % 3) : -800 * (1 + i % 4));
    }
    return samples;
}

void PlaybackCallbackPerSecondOfSound(benchmark::State& state) {
    // The generator is started once, outside the timing, so each iteration carries on where the
    // previous one stopped.
    const std::vector<int> samples = endlessPractice();
    PlaybackTone tone;
    tone.prepare(5, true);
    tone.generator().start(samples);
    oneSecondOfCallbacks(state, [&tone](std::int16_t* block) {
        // 160 is the 80-sample block in bytes, the same unit that watch halves to get a sample
        // count.
        fillStreamBuffer(tone.generator(), block, 160, 800, 4);
    });
}
BENCHMARK(PlaybackCallbackPerSecondOfSound)->Unit(benchmark::kMicrosecond);

// An output that calls the stream back on the benchmark's own thread.
class DirectOutput : public AudioOutput {
public:
    // createStream only stores the callback and its user pointer and returns handle 1. The
    // benchmark then calls proc itself, so the sidetone's sample callback runs synchronously with
    // no device in between. The other calls do nothing and report success.
    StreamProc proc = nullptr;
    void* user = nullptr;
    StreamHandle createStream(StreamProc p, void* u) override {
        proc = p;
        user = u;
        return 1;
    }
    bool play(StreamHandle, bool) override { return true; }
    bool stop(StreamHandle) override { return true; }
    bool pause(StreamHandle) override { return true; }
    bool isActive(StreamHandle) override { return true; }
};

void SidetoneCallbackPerSecondOfSound(benchmark::State& state) {
    DirectOutput output;
    SoundSettings settings;
    Sidetone sidetone(output, settings);
    sidetone.prepare();
    sidetone.start();
    oneSecondOfCallbacks(
        state, [&output](std::int16_t* block) { output.proc(1, block, 160, output.user); });
}
BENCHMARK(SidetoneCallbackPerSecondOfSound)->Unit(benchmark::kMicrosecond);

// Wraps the real output and notes when a stream first hands over a sound sample.
class WatchedOutput : public AudioOutput {
public:
    explicit WatchedOutput(AudioOutput& inner) : inner_(inner) {}

    // The inner output is given watch, with this as user, in place of the real callback. The
    // device therefore calls watch, which runs the real callback and then inspects what it wrote.
    StreamHandle createStream(StreamProc proc, void* user) override {
        proc_ = proc;
        user_ = user;
        return inner_.createStream(&WatchedOutput::watch, this);
    }
    bool play(StreamHandle s, bool restart) override { return inner_.play(s, restart); }
    bool stop(StreamHandle s) override { return inner_.stop(s); }
    bool pause(StreamHandle s) override { return inner_.pause(s); }
    bool isActive(StreamHandle s) override { return inner_.isActive(s); }

    // Resets the flag before each keying so that only the first sound after the next start is
    // timed.
    void arm() { sounded_.store(false); }
    bool sounded() const { return sounded_.load(std::memory_order_acquire); }
    Clock::time_point soundedAt() const { return soundedAt_; }

private:
    // The returned length is in bytes, possibly with the kStreamEnd flag set. Masking the flag and
    // halving gives the number of samples to search for a non-zero one. The time is stamped in the
    // device's callback, before the release store. The acquire load in sounded() then lets the
    // benchmark thread read soundedAt_ once it sees true.
    static std::uint32_t watch(StreamHandle handle, void* buffer, std::uint32_t length,
                               void* user) {
        auto& self = *static_cast<WatchedOutput*>(user);
        const std::uint32_t result = self.proc_(handle, buffer, length, self.user_);
        const auto* samples = static_cast<const std::int16_t*>(buffer);
        if (!self.sounded_.load(std::memory_order_relaxed) &&
            std::any_of(samples, samples + (result & ~kStreamEnd) / 2,
                        [](std::int16_t v) { return v != 0; })) {
            self.soundedAt_ = Clock::now();
            self.sounded_.store(true, std::memory_order_release);
        }
        return result;
    }

    AudioOutput& inner_;
    StreamProc proc_ = nullptr;
    void* user_ = nullptr;
    std::atomic<bool> sounded_{false};
    Clock::time_point soundedAt_;
};

// From the start call to the first sound sample handed to the null device.
void SidetoneStartLatencyOnNullDevice(benchmark::State& state) {
    // The null device is chosen through the environment before the library loads. If loading or
    // init fails, the benchmark is skipped.
    setenv("DITTARO_AUDIO", "null", 1);
    AudioLibrary library;
    if (!library.load(DITTARO_DIST_DIR) || !library.init()) {
        state.SkipWithError("the audio library does not load or start");
        return;
    }
    WatchedOutput watched(library);
    SoundSettings settings;
    Sidetone sidetone(watched, settings);
    sidetone.prepare();
    double worst = 0;
    for (auto _ : state) {
        // Stopping and re-arming each iteration makes every start begin from silence. The
        // following delay varies from 300 to 999 µs with the iteration count.
        sidetone.stop();
        watched.arm();
        // Keying falls anywhere within the device's block.
        std::this_thread::sleep_for(std::chrono::microseconds(300 + state.iterations() % 700));
        const auto start = Clock::now();
        sidetone.start();
        // The yield loop only waits. The latency uses the time stamped inside the callback, so how
        // soon this loop notices does not add to it.
        while (!watched.sounded()) {
            std::this_thread::yield();
        }
        const double latency = std::chrono::duration<double>(watched.soundedAt() - start).count();
        worst = std::max(worst, latency);
        state.SetIterationTime(latency);
    }
    sidetone.stop();
    state.counters["worst_ms"] = worst * 1000;
}
BENCHMARK(SidetoneStartLatencyOnNullDevice)
    ->UseManualTime()
    ->Iterations(300)
    ->Unit(benchmark::kMicrosecond);

// What PortAudio reports for the default output at the keyboard-Morse buffer (200 ms)
// and at the normal one (500 ms).
void PortAudioReportedOutputLatency(benchmark::State& state) {
    audio::StreamMixer mixer;
    std::unique_ptr<testing::PrivatePulseServer> pulse;
    // Comparing the argument with AudioLibrary::kNormalBufferMs chooses the low-latency open.
    const bool lowLatency = state.range(0) < AudioLibrary::kNormalBufferMs;
    auto device = audio::PortAudioDevice::open(mixer, lowLatency, 44100);
    // If no default output opens, a private PulseAudio server is started and the open is tried
    // once more. pulse lives until the function returns, so the server outlives the device, which
    // is reset explicitly before it.
    if (!device) {
        pulse = std::make_unique<testing::PrivatePulseServer>("dittaro_bench_pulse");
        if (pulse->running()) {
            device = audio::PortAudioDevice::open(mixer, lowLatency, 44100);
            state.SetLabel("private PulseAudio null sink");
        }
    }
    if (!device) {
        state.SkipWithError("no output device");
        return;
    }
    double latency = 0;
    for (auto _ : state) {
        // This is the latency the device reports, not a measured one, so a single iteration
        // suffices.
        latency = device->latencySeconds();
    }
    state.counters["latency_ms"] = latency * 1000;
    state.counters["device_rate"] = device->rate();
    device.reset();
}
BENCHMARK(PortAudioReportedOutputLatency)->Arg(200)->Arg(500)->Iterations(1);

} // namespace
