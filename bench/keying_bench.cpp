// Keying as the operator hears it: both paddles squeezed at 200 BpM on the real timer thread,
// the sidetone keyed on the sample clock into the null device at its low latency with a
// capture of the mixed output. Two figures per run: how far each element's timer calls land
// from the table length, and how far each element as heard (half-amplitude points of the
// captured tone) is from it. |difference| in ms, p50 / p99 / max.

#include "engine/keyed_sidetone.h"
#include "keying/keyer_table.h"
#include "keying/keying_output.h"
#include "keying/keying_session.h"
#include "platform/audio/audio_library.h"
#include "platform/timers/steady_timer_service.h"
#include "support/tone_spans.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace dittaro;
namespace fs = std::filesystem;

constexpr int kBpm = 200;
constexpr int kVolume = 10;

// The keyer's calls, with the time each was made, passed on to the sidetone.
class TimedOutput : public KeyingOutput {
public:
    explicit TimedOutput(KeyedSidetone& sidetone) : sidetone_(sidetone) { calls.reserve(20000); }

    void toneOn(long long atNs) override {
        calls.push_back({SteadyTimerService::nowNs(), true});
        sidetone_.toneOn(atNs);
    }
    void toneOff(long long atNs) override {
        calls.push_back({SteadyTimerService::nowNs(), false});
        sidetone_.toneOff(atNs);
    }
    void keyTransmitter(bool) override {}
    void decoded(std::string_view) override {}

    struct Call {
        long long ns;
        bool on;
    };
    // Written under the keying lock only.
    std::vector<Call> calls;

private:
    KeyedSidetone& sidetone_;
};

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

std::vector<std::int16_t> readSamples(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    const std::vector<unsigned char> b((std::istreambuf_iterator<char>(file)), {});
    std::vector<std::int16_t> samples;
    for (std::size_t i = 44; i + 1 < b.size(); i += 2) {
        samples.push_back(static_cast<std::int16_t>(b[i] | b[i + 1] << 8));
    }
    return samples;
}

void KeyerElementTiming(benchmark::State& state) {
    const int elements = static_cast<int>(state.range(0));
    const fs::path capture = fs::temp_directory_path() /
                             ("keying_bench_" + std::to_string(getpid()) + ".wav");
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

        // Elements alternate from the dot: element i is a dot when i is even.
        std::vector<double> timerErrors;
        for (std::size_t i = 0; i + 1 < output.calls.size(); i += 2) {
            const double table = (i / 2) % 2 == 0 ? t.dot : t.dash;
            const double actual = (output.calls[i + 1].ns - output.calls[i].ns) / 1e6;
            timerErrors.push_back(std::abs(actual - table));
        }
        timers = figures(timerErrors);

        const auto spans = test::toneSpans(readSamples(capture), kVolume * 1000);
        std::vector<double> heardErrors;
        for (std::size_t i = 0; i < spans.size(); ++i) {
            const double table = i % 2 == 0 ? t.dot : t.dash;
            heardErrors.push_back(std::abs((spans[i].second - spans[i].first) / 8.0 - table));
        }
        heard = figures(heardErrors);
        heardCount = spans.size();
        fs::remove(capture);
    }
    state.counters["timer_p50_ms"] = timers.p50;
    state.counters["timer_p99_ms"] = timers.p99;
    state.counters["timer_max_ms"] = timers.max;
    state.counters["heard_p50_ms"] = heard.p50;
    state.counters["heard_p99_ms"] = heard.p99;
    state.counters["heard_max_ms"] = heard.max;
    state.counters["elements_heard"] = static_cast<double>(heardCount);
}
BENCHMARK(KeyerElementTiming)->Arg(2000)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
