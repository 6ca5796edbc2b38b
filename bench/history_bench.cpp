// SPDX-License-Identifier: GPL-3.0-or-later
// The practice history after twenty years of daily practice (about 15 000 entries with their
// per-character rows): everything the progress window draws for a period, loaded in at most
// 300 ms; one marked practice recorded in at most 5 ms; the history opened.

#include "material/answer_marking.h"
#include "progress/history_queries.h"
#include "progress/listening_entry.h"
#include "twenty_years_history.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace dittaro;

constexpr const char* kToday = "2024-05-07";

const std::filesystem::path& twentyYears() {
    return bench::twentyYears(kToday);
}

void BM_LoadProgress(benchmark::State& state) {
    const auto period = static_cast<Period>(state.range(0));
    HistoryDatabase history(twentyYears());
    std::size_t points = 0;
    for (auto _ : state) {
        const ProgressData data = loadProgress(history, period, kToday);
        points = data.errorRates.size() + data.speeds.size() + data.kochLevels.size() +
                 data.characters.size() + data.confusions.size() + data.minutes.size() +
                 data.fist.size();
        benchmark::DoNotOptimize(points);
    }
    state.counters["points"] = static_cast<double>(points);
}
BENCHMARK(BM_LoadProgress)
    ->ArgName("period")
    ->Arg(static_cast<int>(Period::All))
    ->Arg(static_cast<int>(Period::Year))
    ->Arg(static_cast<int>(Period::Month))
    ->Arg(static_cast<int>(Period::Week))
    ->Unit(benchmark::kMillisecond);

void BM_WeakestCharacters(benchmark::State& state) {
    HistoryDatabase history(twentyYears());
    for (auto _ : state) {
        benchmark::DoNotOptimize(weakestCharacters(history, ""));
    }
}
BENCHMARK(BM_WeakestCharacters)->Unit(benchmark::kMillisecond);

// A "Zeichen Start" practice of 50 groups marked and recorded, as after "Fehler anzeigen".
void BM_RecordMarkedPractice(benchmark::State& state) {
    HistoryDatabase history(twentyYears());
    MarkingOptions options;
    options.groups = true;
    std::string reference;
    std::string answer;
    const char* groups[] = {"kmrsu", "aptlo", "wi.nj", "ef0yv", ",g5/q", "9zh38"};
    for (int group = 0; group < 50; ++group) {
        reference += std::string(groups[group % 6]) + ' ';
        answer += std::string(group % 7 == 0 ? "kmrsa" : groups[group % 6]) + ' ';
    }
    const MarkingResult marking = markAnswer(reference, answer, options);
    ListeningFacts practice;
    practice.source = PracticeType::Groups;
    practice.characterSpeed = 100;
    std::vector<double> times;
    for (auto _ : state) {
        practice.markedAt = std::chrono::system_clock::now();
        const auto start = std::chrono::steady_clock::now();
        history.record(*listeningEntry(marking, options, practice));
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        times.push_back(ms);
    }
    // The machine is shared: the tail says more than the mean about a pause the user could see.
    std::sort(times.begin(), times.end());
    state.counters["p99_ms"] = times[times.size() * 99 / 100];
    state.counters["max_ms"] = times.back();
}
BENCHMARK(BM_RecordMarkedPractice)->Unit(benchmark::kMillisecond);

void BM_OpenHistory(benchmark::State& state) {
    twentyYears();
    for (auto _ : state) {
        HistoryDatabase history(twentyYears());
        benchmark::DoNotOptimize(history.path());
    }
}
BENCHMARK(BM_OpenHistory)->Unit(benchmark::kMillisecond);

} // namespace
