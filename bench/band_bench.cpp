// SPDX-License-Identifier: GPL-3.0-or-later
// Band conditions: how exactly the rendered audio meets its settings (signal-to-noise ratio,
// passband, the fist's timing, the peak) and what every effect together costs in the export,
// in the live sample callback and at the start of a playback.

#include "engine/band_fist.h"
#include "engine/band_measure.h"
#include "engine/element_sequence.h"
#include "engine/listening_player.h"
#include "engine/playback_sequence.h"
#include "engine/tmorse.h"
#include "engine/wav_file.h"
#include "engine/wav_render.h"
#include "platform/audio/audio_library.h"
#include "platform/timers/manual_timer_service.h"
#include "ten_minute_practice.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <new>
#include <thread>
#include <unistd.h>

// Counts the allocations of the thread that asks for it, to show that mixing the band
// allocates nothing once it is built.
namespace {
thread_local bool countingAllocations = false;
long long allocations = 0;
} // namespace

void* operator new(std::size_t size) {
    if (countingAllocations) {
        ++allocations;
    }
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using namespace dittaro;
using dittaro::bench::tenMinutePractice;
using namespace dittaro::testing;
using Clock = std::chrono::steady_clock;

constexpr double kPracticeSeconds = 600;

// Every effect at once, at its hardest.
BandConditions everything() {
    BandConditions c;
    c.noise = true;
    c.snrDb = 0;
    c.bandwidthHz = 500;
    c.qsbDepth = 0.8;
    c.qsbPeriodS = 5;
    c.qrmStations = 4;
    c.qrmLevelDb = 6;
    c.qrnPerMinute = 30;
    c.qrnLevelDb = 10;
    c.jitter = 0.2;
    c.dashWeight = 1.1;
    return c;
}

RenderSettings onBand(const BandConditions& band, std::uint64_t seed = 1) {
    RenderSettings settings(800, 1.0, 5);
    settings.band = band;
    settings.bandSeed = seed;
    return settings;
}

// The export's samples without the file, handed to `sink`.
template <typename Sink>
void renderTo(std::string_view timing, const RenderSettings& settings, Sink sink) {
    const std::vector<long long> plain = renderSampleCounts(timing);
    const std::vector<long long> counts = keyedForBand(settings, plain);
    const RenderTables tables = buildRenderTables(settings.amplitude, settings.rampMs);
    SampleRenderer renderer(tables, settings.pitch,
                            onTheBand(settings, shortestTone(plain), counts, sink));
    for (long long count : counts) {
        renderer.element(count);
    }
    renderer.flush();
}

std::vector<std::int16_t> render(std::string_view timing, const RenderSettings& settings) {
    std::vector<std::int16_t> out;
    renderTo(timing, settings, [&out](std::span<const std::int16_t> block) {
        out.insert(out.end(), block.begin(), block.end());
    });
    return out;
}

std::string repeated(const std::string& start, const std::string& part, int times) {
    std::string text = start;
    for (int i = 0; i < times; ++i) {
        text += part;
    }
    return text + "-500";
}

// The SNR measured on the render against the setting, and the noise beyond the passband
// against the noise inside, for every bandwidth over the whole range of the setting.
void SnrAndPassbandAsMeasured(benchmark::State& state) {
    const std::string practice = repeated("-1000", "+600-1400", 15);
    const std::vector<Stretch> keyDown = keyedStretches(renderSampleCounts(practice), 220).down;
    double worstError = 0;
    double sumError = 0;
    double weakestRejection = 1e9;
    int cases = 0;
    for (auto _ : state) {
        for (int width : {250, 500, 2400}) {
            for (double snr : {-15.0, -10.0, -5.0, 0.0, 5.0, 10.0, 20.0, 30.0}) {
                BandConditions c;
                c.noise = true;
                c.snrDb = snr;
                c.bandwidthHz = width;
                const RenderSettings settings = onBand(c, 100 + cases);
                const auto mixed = render(practice, settings);
                // The same band with every tone keyed up, away from its fades.
                const auto bandAlone = render(keyedUp(practice), settings);
                const std::vector<Stretch> quiet{
                    {kRenderRate / 10, bandAlone.size() - kRenderRate / 10}};
                const Passband band = receiverPassband(800, width);
                double inBand = 0;
                constexpr int kPoints = 15;
                for (int k = 0; k < kPoints; ++k) {
                    const double f = band.low + band.width() * (0.15 + 0.7 * k / (kPoints - 1));
                    inBand += densityAt(bandAlone, kRenderRate, f, quiet, 4096) / kPoints;
                }
                const double error =
                    measuredSnrDb(wantedPower(mixed, bandAlone, keyDown), inBand) - snr;
                worstError = std::max(worstError, std::abs(error));
                sumError += std::abs(error);
                const double margin = std::max(60.0, 0.15 * band.width());
                for (double f : {band.low - margin, band.high + margin, 5000.0, 12000.0}) {
                    if (f > 20) {
                        const double out = densityAt(bandAlone, kRenderRate, f, quiet, 4096);
                        weakestRejection = std::min(weakestRejection,
                                                    10 * std::log10(inBand / std::max(out, 1e-30)));
                    }
                }
                ++cases;
            }
        }
    }
    state.counters["snr_worst_error_dB"] = worstError;
    state.counters["snr_mean_error_dB"] = sumError / cases;
    state.counters["outside_passband_dB_down"] = weakestRejection;
}
BENCHMARK(SnrAndPassbandAsMeasured)->Iterations(1)->Unit(benchmark::kMillisecond);

// Element lengths read back from the audio: a tone is a run of non-zero samples (single zero
// crossings bridged); its fall adds the ramp, less the silent first sample.
std::vector<long long> heardLengths(const std::vector<std::int16_t>& samples, long long ramp) {
    std::vector<std::pair<long long, long long>> runs;
    long long i = 0;
    const auto n = static_cast<long long>(samples.size());
    while (i < n) {
        while (i < n && samples[i] == 0) {
            ++i;
        }
        if (i == n) {
            break;
        }
        const long long start = i;
        long long last = i;
        while (i < n && (samples[i] != 0 || (i + 1 < n && samples[i + 1] != 0))) {
            last = i++;
        }
        runs.emplace_back(start - 1, last + 1 - ramp); // the tone's first and past-last sample
    }
    std::vector<long long> lengths;
    long long at = 0;
    for (const auto& [start, end] : runs) {
        lengths.push_back(-(start - at));
        lengths.push_back(end - start);
        at = end;
    }
    lengths.push_back(-(n - at));
    return lengths;
}

// Without spread the timing is the table's sample for sample: the counts played with every
// other effect on are the table's, and the fist alone at 0 renders exactly the clean samples.
// With spread, the mean length of every kind of element and gap, read back from the audio,
// stays the table's (in per cent of a dot).
void FistTimingAsHeard(benchmark::State& state) {
    const std::string& practice = tenMinutePractice();
    const std::vector<long long> table = renderSampleCounts(practice);
    const long long dot = shortestTone(table);
    long long countsOff = 0;
    long long samplesOff = 0;
    double worstMeanShift = 0;
    double worstStandardErrors = 0;
    for (auto _ : state) {
        BandConditions allButFist = everything();
        allButFist.jitter = 0;
        allButFist.dashWeight = 1;
        const std::vector<long long> played = keyedForBand(onBand(allButFist), table);
        for (std::size_t i = 0; i < table.size(); ++i) {
            countsOff += played[i] != table[i] ? 1 : 0;
        }
        const auto clean = render(practice, RenderSettings(800, 1.0, 5));
        BandConditions fistAtZero;
        fistAtZero.jitter = 0;
        const auto atZero = render(practice, onBand(fistAtZero));
        for (std::size_t i = 0; i < clean.size(); ++i) {
            samplesOff += clean[i] != atZero[i] ? 1 : 0;
        }
        samplesOff += static_cast<long long>(clean.size() != atZero.size());

        const auto cleanHeard = heardLengths(clean, 220);
        for (double jitter : {0.1, 0.25}) {
            BandConditions spread;
            spread.jitter = jitter;
            const auto heard = heardLengths(render(practice, onBand(spread, 5)), 220);
            if (heard.size() != cleanHeard.size()) {
                state.SkipWithError("the spread joined or split elements");
                return;
            }
            // Grouped by the clean length: every kind of element and gap.
            std::map<long long, std::pair<double, int>> byKind;
            for (std::size_t i = 1; i + 1 < heard.size(); ++i) {
                auto& [sum, count] = byKind[cleanHeard[i]];
                sum += static_cast<double>(heard[i] - cleanHeard[i]);
                ++count;
            }
            for (const auto& [length, shift] : byKind) {
                if (shift.second >= 100) {
                    const double mean = std::abs(shift.first / shift.second);
                    worstMeanShift = std::max(worstMeanShift, mean * 100.0 / dot);
                    // In standard errors of a mean of that many draws.
                    const double error =
                        jitter * static_cast<double>(dot) / std::sqrt(shift.second);
                    worstStandardErrors = std::max(worstStandardErrors, mean / error);
                }
            }
        }
    }
    state.counters["counts_off_the_table"] = static_cast<double>(countsOff);
    state.counters["samples_off_clean_at_0"] = static_cast<double>(samplesOff);
    state.counters["worst_mean_shift_pct_of_dot"] = worstMeanShift;
    state.counters["in_standard_errors"] = worstStandardErrors;
}
BENCHMARK(FistTimingAsHeard)->Iterations(1)->Unit(benchmark::kMillisecond);

// The peak of ten minutes with every effect at its loudest, exported and live at full volume.
void PeakWithEverythingAtItsLoudest(benchmark::State& state) {
    BandConditions loudest = everything();
    loudest.snrDb = -15;
    loudest.bandwidthHz = 2400;
    loudest.qrnPerMinute = 120;
    loudest.qrnLevelDb = 20;
    int peak = 0;
    double limited = 0;
    for (auto _ : state) {
        long long above = 0;
        long long total = 0;
        for (bool overtones : {false, true}) {
            RenderSettings settings = onBand(loudest, 3);
            settings.amplitude = overtones ? 1.1 : 1.0;
            renderTo(tenMinutePractice(), settings, [&](std::span<const std::int16_t> block) {
                for (std::int16_t s : block) {
                    const int magnitude = std::abs(static_cast<int>(s));
                    peak = std::max(peak, magnitude);
                    above += magnitude > 29490 ? 1 : 0;
                }
                total += static_cast<long long>(block.size());
            });
        }
        limited = 100.0 * static_cast<double>(above) / static_cast<double>(total);
    }
    state.counters["peak"] = peak;
    state.counters["full_scale"] = 32767;
    state.counters["limited_percent"] = limited;
}
BENCHMARK(PeakWithEverythingAtItsLoudest)->Iterations(1)->Unit(benchmark::kMillisecond);

void reportRealTime(benchmark::State& state) {
    state.counters["x_real_time"] = benchmark::Counter(
        kPracticeSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void RenderTenMinutesClean(benchmark::State& state) {
    for (auto _ : state) {
        renderTo(
            tenMinutePractice(), RenderSettings(800, 1.1, 5),
            [](std::span<const std::int16_t> block) { benchmark::DoNotOptimize(block.data()); });
    }
    reportRealTime(state);
}
BENCHMARK(RenderTenMinutesClean)->Unit(benchmark::kMillisecond);

void RenderTenMinutesWithEveryEffect(benchmark::State& state) {
    for (auto _ : state) {
        renderTo(
            tenMinutePractice(), onBand(everything()),
            [](std::span<const std::int16_t> block) { benchmark::DoNotOptimize(block.data()); });
    }
    reportRealTime(state);
}
BENCHMARK(RenderTenMinutesWithEveryEffect)->Unit(benchmark::kMillisecond);

void ExportTenMinutesWithEveryEffectToWavFile(benchmark::State& state) {
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("band_bench_" + std::to_string(getpid()) + ".wav");
    for (auto _ : state) {
        const RenderOutcome outcome =
            renderWavFile(file, tenMinutePractice(), onBand(everything()));
        if (outcome.status != RenderStatus::Written) {
            state.SkipWithError(outcome.reason.c_str());
            break;
        }
    }
    reportRealTime(state);
    std::filesystem::remove(file);
}
BENCHMARK(ExportTenMinutesWithEveryEffectToWavFile)->Unit(benchmark::kMillisecond);

// An output that calls the stream back on the benchmark's own thread.
class DirectOutput : public AudioOutput {
public:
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
    bool isActive(StreamHandle) override { return proc != nullptr; }
};

struct NoEvents : PlayerEvents {
    void onControlsLocked(bool) override {}
    void onButtons(const ListeningButtons&) override {}
    void onHardnessMenuEnabled(bool) override {}
    void onWordDisplayCleared() override {}
    void onWordsShown(const std::string&) override {}
    void onProgress(int, int) override {}
    void onEnded() override {}
};

// The listening player's callback, every effect on, a second of sound (8000 samples) pulled
// in 10 ms blocks as a device does: the share of one core it takes.
void LivePlaybackWithEveryEffect(benchmark::State& state) {
    DirectOutput output;
    ManualTimerService timers;
    SoundSettings sound;
    sound.volume = 20;
    NoEvents events;
    ListeningPlayer player(output, timers, sound, events, [](std::function<void()>) {});
    player.loadTimingText(tenMinutePractice());
    if (state.range(0) != 0) {
        player.setBandConditions(everything(), 7);
    }
    player.start();
    std::int16_t block[80];
    double seconds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        for (int i = 0; i < 100; ++i) {
            output.proc(1, block, sizeof block, output.user);
            benchmark::DoNotOptimize(block);
        }
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    state.counters["core_percent"] = 100 * seconds / static_cast<double>(state.iterations());
    state.SetLabel(state.range(0) != 0 ? "every effect" : "clean");
}
BENCHMARK(LivePlaybackWithEveryEffect)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(300)
    ->Unit(benchmark::kMicrosecond);

// Wraps the null device and notes when a stream is first called for samples.
class FirstCallOutput : public AudioOutput {
public:
    explicit FirstCallOutput(AudioOutput& inner) : inner_(inner) {}

    StreamHandle createStream(StreamProc proc, void* user) override {
        proc_ = proc;
        user_ = user;
        return inner_.createStream(&FirstCallOutput::watch, this);
    }
    bool play(StreamHandle s, bool restart) override { return inner_.play(s, restart); }
    bool stop(StreamHandle s) override { return inner_.stop(s); }
    bool pause(StreamHandle s) override { return inner_.pause(s); }
    bool isActive(StreamHandle s) override { return inner_.isActive(s); }

    void arm() { called_.store(false); }
    bool called() const { return called_.load(std::memory_order_acquire); }
    Clock::time_point calledAt() const { return calledAt_; }

private:
    static std::uint32_t watch(StreamHandle handle, void* buffer, std::uint32_t length,
                               void* user) {
        auto& self = *static_cast<FirstCallOutput*>(user);
        if (!self.called_.load(std::memory_order_relaxed)) {
            self.calledAt_ = Clock::now();
            self.called_.store(true, std::memory_order_release);
        }
        return self.proc_(handle, buffer, length, self.user_);
    }

    AudioOutput& inner_;
    StreamProc proc_ = nullptr;
    void* user_ = nullptr;
    std::atomic<bool> called_{false};
    Clock::time_point calledAt_;
};

// "Abspielen" to the first samples asked of the stream on the null device, clean and with
// every effect (the band's mixer is built in the start): the first tone follows after the
// practice's own lead-in, which the band leaves as it is (first_tone_shift_ms, over 200
// seeds with the fist at its widest spread).
void ListeningStartToFirstCallOnNullDevice(benchmark::State& state) {
    setenv("DITTARO_AUDIO", "null", 1);
    AudioLibrary library;
    if (!library.load(DITTARO_DIST_DIR) || !library.init()) {
        state.SkipWithError("the audio library does not load or start");
        return;
    }
    FirstCallOutput output(library);
    ManualTimerService timers;
    SoundSettings sound;
    NoEvents events;
    const bool band = state.range(0) != 0;
    double worst = 0;
    std::uint64_t seed = 1;
    for (auto _ : state) {
        // A player of its own each time: each start is the first of its practice.
        ListeningPlayer player(output, timers, sound, events, [](std::function<void()>) {});
        player.loadTimingText(tenMinutePractice());
        player.setBandConditions(band ? everything() : BandConditions{}, ++seed);
        output.arm();
        const auto start = Clock::now();
        player.start();
        while (!output.called()) {
            std::this_thread::yield();
        }
        const double latency = std::chrono::duration<double>(output.calledAt() - start).count();
        worst = std::max(worst, latency);
        state.SetIterationTime(latency);
    }
    state.counters["worst_ms"] = worst * 1000;

    const std::vector<int> counts = sequenceFromTimingText(tenMinutePractice()).samples;
    const auto firstTone = [](const std::vector<int>& list) {
        long long at = 0;
        for (int count : list) {
            if (count > 0) {
                break;
            }
            at -= count;
        }
        return at;
    };
    long long latest = 0;
    for (std::uint64_t s = 0; s < 200; ++s) {
        latest = std::max(latest, firstTone(keyedByFist(counts, {0.25, 1.2}, s)));
    }
    state.counters["first_tone_shift_ms"] = (latest - firstTone(counts)) / 8.0;
    state.SetLabel(band ? "every effect" : "clean");
}
BENCHMARK(ListeningStartToFirstCallOnNullDevice)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(100)
    ->Unit(benchmark::kMicrosecond);

// The mixer of every effect fed ten minutes in the device's 10 ms blocks: what it allocates.
void BandMixerAllocatesNothingWhileMixing(benchmark::State& state) {
    const BandSetup setup{8000, 800, 5, true, 800, 600 * 8000};
    BandMixer mixer(everything(), 7, setup);
    std::vector<std::int16_t> block(80, 1000);
    long long counted = 0;
    for (auto _ : state) {
        allocations = 0;
        countingAllocations = true;
        for (int i = 0; i < 60000; ++i) {
            mixer.mix(block.data(), 20000, block.data(), block.size(), 20000);
        }
        countingAllocations = false;
        counted = allocations;
    }
    state.counters["allocations"] = static_cast<double>(counted);
}
BENCHMARK(BandMixerAllocatesNothingWhileMixing)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
