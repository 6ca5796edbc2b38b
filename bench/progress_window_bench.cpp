// SPDX-License-Identifier: GPL-3.0-or-later
// The progress window on twenty years of practice history (offscreen): from opening it to its
// plots drawn, for each period, at most 300 ms; and what recording a marked practice costs the
// window's thread, at most 5 ms (the entry itself is built and written on the history's
// worker thread).

#include "material/answer_marking.h"
#include "platform/dialogs/scripted_dialogs.h"
#include "progress/history_queries.h"
#include "progress/widgets/history_recorder.h"
#include "progress/widgets/progress_flow.h"
#include "progress/widgets/progress_window.h"
#include "twenty_years_history.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QLineEdit>
#include <QSignalBlocker>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <vector>

namespace {

using namespace dittaro;

constexpr const char* kToday = "2024-05-07";

QApplication& application() {
    static int argc = 1;
    static char name[] = "progress_window_bench";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    return app;
}

const std::filesystem::path kDataDatabase =
    std::filesystem::path(DITTARO_DIST_DIR) / "data" / "Dittaro_Data.sqlite";

TimePoint evening() {
    return localTimePoint(2024, 5, 7, 20);
}

void BM_OpenProgressWindow(benchmark::State& state) {
    application();
    const std::filesystem::path& file = bench::twentyYears(kToday);
    ScriptedDialogs dialogs;
    HistoryRecorder history({nullptr, dialogs, file,
                             [] { return readProgressTexts(kDataDatabase, 1); }, [] { return 1; }});
    std::size_t points = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        ProgressWindow window(
            {nullptr, dialogs, history, [] { return readProgressTexts(kDataDatabase, 1); },
             [] { return germanFileMessages(); },
             [] { return QLocale(QLocale::German, QLocale::Germany); },
             [] { return QStringLiteral("BpM"); }, [] { return false; }, [](const std::string&) {},
             [] {}, evening, std::filesystem::temp_directory_path()});
        {
            const QSignalBlocker quiet(window.periodBox);
            window.periodBox->setCurrentIndex(static_cast<int>(state.range(0)));
        }
        QEventLoop loop;
        window.onLoaded = [&loop] { loop.quit(); };
        window.showProgress();
        if (window.loading()) {
            loop.exec();
        }
        // The first paint of the plots.
        QApplication::processEvents();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        const ProgressData& data = window.data();
        points = data.errorRates.size() + data.speeds.size() + data.kochLevels.size() +
                 data.characters.size() + data.confusions.size() + data.minutes.size() +
                 data.fist.size();
    }
    state.counters["points"] = static_cast<double>(points);
}
BENCHMARK(BM_OpenProgressWindow)
    ->ArgName("period") // 0 week, 1 month, 2 year, 3 all
    ->DenseRange(0, 3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// "Fehler anzeigen" after a "Zeichen Start" practice of 50 groups: what the window's thread
// spends handing it to the history.
void BM_RecordMarkedPracticeOnWindowThread(benchmark::State& state) {
    application();
    const std::filesystem::path& file = bench::twentyYears(kToday);
    ScriptedDialogs dialogs;
    QWidget window;
    QAction menuItem;
    QLineEdit characterSet;
    ProgressFlow flow({&window, dialogs, &menuItem, file, kDataDatabase,
                       std::filesystem::temp_directory_path(), [] { return 1; },
                       [] { return QStringLiteral("BpM"); }, &characterSet, [] {},
                       [] { return false; }, [] {}, [] { return std::nullopt; }, evening});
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
    ListeningFacts facts;
    facts.source = PracticeType::Groups;
    facts.characterSpeed = facts.effectiveSpeed = 100;
    std::vector<double> times;
    for (auto _ : state) {
        flow.listeningStarted(facts);
        const auto start = std::chrono::steady_clock::now();
        flow.listeningMarked(marking, options);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        times.push_back(seconds * 1000);
        // Practices are minutes apart: each is written before the next is marked, so that the
        // queue does not grow with the iterations the benchmark chooses.
        flow.history().drain();
        QApplication::processEvents();
    }
    // The machine is shared: the tail says more than the mean about a pause the user could see.
    std::sort(times.begin(), times.end());
    state.counters["p99_ms"] = times[times.size() * 99 / 100];
    state.counters["max_ms"] = times.back();
}
BENCHMARK(BM_RecordMarkedPracticeOnWindowThread)
    ->Iterations(300)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace
