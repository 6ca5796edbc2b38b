// SPDX-License-Identifier: GPL-3.0-or-later
// The drills' timing as heard, through the audio library's null device with a capture of the
// mixed output. (a) Instant recognition: a character plays; at a random moment after its end a
// "key" is taken, and at once a marker tone starts on a stream of its own. The reaction time
// the drill measures (from the character's last element, as heard by the playback's sample
// clock, to the key) against the same span in the capture (from the end of the character's last
// tone to the start of the marker); |difference| in ms, p50 / p99 / max. The target is 5 ms; the
// marker itself starts up to one 1 ms block of the device late, which counts against it.
// (b) The speed test: calls at speeds between whole words per minute, every element and gap as
// captured against its length at that speed; |difference| in ms. The target is 1 ms.
//
//     build-release/bench/drills_bench

#include "drills/drill_sequence.h"
#include "drills/drill_tone.h"
#include "engine/morse_code.h"
#include "platform/audio/audio_library.h"
#include "support/tone_spans.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <random>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace dittaro;
namespace fs = std::filesystem;

constexpr int kVolume = 10;
constexpr int kHardnessMs = 5;
constexpr int kRampSamples = kHardnessMs * 8;
// The envelope's half-amplitude points lie a third of the ramp into a rise and two thirds
// into a fall.
constexpr double kRiseShift = kRampSamples / 3.0;
constexpr double kFallShift = kRampSamples * 2 / 3.0;

struct Figures {
    double p50 = 0, p99 = 0, max = 0;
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
    return f;
}

long long nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void sleepUntil(long long ns) {
    const timespec deadline{static_cast<time_t>(ns / 1'000'000'000),
                            static_cast<long>(ns % 1'000'000'000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
    }
}

fs::path capturePath(const char* name) {
    return fs::temp_directory_path() / (std::string(name) + "_" + std::to_string(getpid()) + ".wav");
}

bool startCapture(AudioLibrary& library, const fs::path& capture, benchmark::State& state) {
    setenv("DITTARO_AUDIO", ("capture:" + capture.string()).c_str(), 1);
    if (!library.load(DITTARO_DIST_DIR) || !library.init()) {
        state.SkipWithError("the audio library does not load or start");
        return false;
    }
    return true;
}

void waitWhile(const DrillTone& tone) {
    while (tone.playing()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void RecognitionReactionTiming(benchmark::State& state) {
    const int trials = static_cast<int>(state.range(0));
    const fs::path capture = capturePath("drills_bench_reaction");
    std::vector<double> errors;
    for (auto _ : state) {
        AudioLibrary library;
        if (!startCapture(library, capture, state)) {
            return;
        }
        DrillTone character(library, {800, kVolume, kHardnessMs, false}, [] {});
        DrillTone marker(library, {800, kVolume, kHardnessMs, false}, [] {});
        std::mt19937 random(7);
        std::uniform_int_distribution<int> reaction(120, 900);
        const std::string set = "kmrsuaptlowi";
        std::vector<double> measured;
        for (int i = 0; i < trials; ++i) {
            const char c = set[static_cast<std::size_t>(i) % set.size()];
            character.play(drillSequence(std::string(1, c), 150).samples);
            while (character.heardStartNs() == 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            const long long end = character.heardStartNs() + character.lastToneEnd() * 125'000;
            sleepUntil(end + reaction(random) * 1'000'000LL);
            // The key, and at once the marker heard in its place.
            const long long key = nowNs();
            marker.play({80 * 8});
            // As instant recognition measures it.
            measured.push_back(static_cast<double>(
                (key - (character.heardStartNs() + character.lastToneEnd() * 125'000)) / 1e6));
            waitWhile(character);
            waitWhile(marker);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        library.free();

        // In the capture: each character's tones, then the marker's one.
        const auto spans = test::toneSpans(test::captureSamples(capture), kVolume * 1000);
        std::size_t next = 0;
        for (int i = 0; i < trials && next < spans.size(); ++i) {
            const char c = set[static_cast<std::size_t>(i) % set.size()];
            const int elements = plainElements(static_cast<unsigned char>(c)).count;
            if (next + static_cast<std::size_t>(elements) >= spans.size()) {
                break;
            }
            const double toneEnd = spans[next + static_cast<std::size_t>(elements) - 1].second -
                                   kFallShift;
            const double markerStart = spans[next + static_cast<std::size_t>(elements)].first -
                                       kRiseShift;
            const double heardMs = (markerStart - toneEnd) / 8.0;
            errors.push_back(std::abs(heardMs - measured[static_cast<std::size_t>(i)]));
            next += static_cast<std::size_t>(elements) + 1;
        }
        fs::remove(capture);
    }
    const Figures f = figures(errors);
    state.counters["reactions"] = static_cast<double>(errors.size());
    state.counters["p50_ms"] = f.p50;
    state.counters["p99_ms"] = f.p99;
    state.counters["max_ms"] = f.max;
}
BENCHMARK(RecognitionReactionTiming)->Arg(60)->Iterations(1)->Unit(benchmark::kSecond);

void SpeedTestElementTiming(benchmark::State& state) {
    const fs::path capture = capturePath("drills_bench_calls");
    const std::string call = "dl1abc";
    const int speeds[] = {83, 123, 157, 211, 333, 517};
    std::vector<double> errors;
    for (auto _ : state) {
        AudioLibrary library;
        if (!startCapture(library, capture, state)) {
            return;
        }
        DrillTone tone(library, {800, kVolume, kHardnessMs, false}, [] {});
        for (const int bpm : speeds) {
            tone.play(drillSequence(call, bpm).samples);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            waitWhile(tone);
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
        library.free();

        const auto spans = test::toneSpans(test::captureSamples(capture), kVolume * 1000);
        std::size_t next = 0;
        for (const int bpm : speeds) {
            for (std::size_t c = 0; c < call.size(); ++c) {
                const MorseElements& e = plainElements(static_cast<unsigned char>(call[c]));
                for (int i = 0; i < e.count && next < spans.size(); ++i, ++next) {
                    const double tone =
                        (spans[next].second - spans[next].first - (kFallShift - kRiseShift)) / 8.0;
                    const double length =
                        (e.isDash[static_cast<std::size_t>(i)] ? 18000.0 : 6000.0) / bpm;
                    errors.push_back(std::abs(tone - length));
                    const bool last = c + 1 == call.size() && i + 1 == e.count;
                    if (!last && next + 1 < spans.size()) {
                        const double gap = (spans[next + 1].first - spans[next].second +
                                            (kFallShift - kRiseShift)) /
                                           8.0;
                        const double gapLength = (i + 1 < e.count ? 6000.0 : 18000.0) / bpm;
                        errors.push_back(std::abs(gap - gapLength));
                    }
                }
            }
        }
        fs::remove(capture);
    }
    const Figures f = figures(errors);
    state.counters["elements_and_gaps"] = static_cast<double>(errors.size());
    state.counters["p50_ms"] = f.p50;
    state.counters["p99_ms"] = f.p99;
    state.counters["max_ms"] = f.max;
}
BENCHMARK(SpeedTestElementTiming)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
