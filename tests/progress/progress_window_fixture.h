// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The main window on a test program directory whose practice history holds a simulated
// month ending today, and the ways to read the progress window's plots back.
//
// The month: the simulated week of simulated_practice.h ending today, and three listening
// practices before it, each at 18:00:
// - 20 days ago, "Zufallstexte Start": 100 characters at 80 BpM, 10 errors, all of them an e
//   (sent 40 times) copied as i; ten minutes;
// - 45 days ago, "Zeichen Start": 50 characters at 70 BpM, 5 errors; five minutes;
// - 400 days ago, "Textfeld Start": 40 characters at 50 BpM, 4 errors; four minutes.

#include "app/main_menu.h"
#include "progress/history_database.h"
#include "progress/widgets/history_recorder.h"
#include "progress/widgets/progress_flow.h"
#include "progress/widgets/progress_window.h"
#include "simulated_practice.h"
#include "window_fixture.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QTest>
#include <QXYSeries>
#include <chrono>
#include <filesystem>
#include <vector>

namespace dittaro::test {

inline std::string today() {
    return localDayText(std::chrono::system_clock::now());
}

inline TimePoint evening(int daysAgo) {
    const std::string day = dayAfter(today(), -daysAgo);
    return localTimePoint(std::stoi(day.substr(0, 4)), std::stoi(day.substr(5, 2)),
                          std::stoi(day.substr(8, 2)), 18);
}

inline HistoryEntry earlierPractice(PracticeType type, int daysAgo, int speed, int characters,
                                    int errors, int minutes) {
    HistoryEntry entry;
    entry.type = type;
    entry.started = evening(daysAgo);
    entry.durationMs = minutes * 60000;
    entry.characterSpeed = entry.effectiveSpeed = speed;
    entry.ratio = 3.0;
    entry.characters = characters;
    entry.errors = errors;
    return entry;
}

inline void writeSimulatedMonth(const std::filesystem::path& file) {
    HistoryDatabase history(file);
    writeSimulatedWeek(history, today());
    HistoryEntry randomTexts = earlierPractice(PracticeType::RandomTexts, 20, 80, 100, 10, 10);
    randomTexts.characterCounts = {{'e', 40, 10}};
    randomTexts.confusions = {{'e', 'i', 10}};
    history.record(randomTexts);
    history.record(earlierPractice(PracticeType::Groups, 45, 70, 50, 5, 5));
    history.record(earlierPractice(PracticeType::TextField, 400, 50, 40, 4, 4));
}

class ProgressWindowTest : public WindowTest {
protected:
    std::filesystem::path historyFile() const { return historyDatabasePath(dir.path()); }

    // "Fortschritt …" with the period chosen (0 week, 1 month, 2 year, 3 all), the plots drawn.
    ProgressWindow& openProgress(int period = 0) {
        window().parts().menu->progressItem->trigger();
        ProgressWindow* progress = window().progress().window();
        EXPECT_NE(progress, nullptr);
        progress->periodBox->setCurrentIndex(period);
        waitForPlots(*progress);
        return *progress;
    }

    static void waitForPlots(ProgressWindow& progress) {
        EXPECT_TRUE(QTest::qWaitFor([&progress] { return !progress.loading(); }, 20000))
            << "the history was not read";
    }

    // Everything handed to the history written, and its answers arrived.
    void settle() {
        window().progress().history().drain();
        QApplication::processEvents();
    }

    static QChart* chartOf(ProgressWindow& progress, ProgressWindow::Plot plot, int view = 0) {
        return progress.views(plot)[static_cast<std::size_t>(view)]->chart();
    }

    template <typename Series> static Series* seriesOf(QChart* chart, const char* name) {
        for (QAbstractSeries* series : chart->series()) {
            if (series->objectName() == QLatin1String(name)) {
                return qobject_cast<Series*>(series);
            }
        }
        ADD_FAILURE() << "no series " << name;
        return nullptr;
    }

    static std::vector<std::pair<double, double>> pointsOf(const QXYSeries* series) {
        std::vector<std::pair<double, double>> points;
        if (series != nullptr) {
            for (const QPointF& point : series->points()) {
                points.emplace_back(point.x(), point.y());
            }
        }
        return points;
    }

    static QStringList seriesNames(QChart* chart) {
        QStringList names;
        for (QAbstractSeries* series : chart->series()) {
            names << series->objectName();
        }
        return names;
    }
};

} // namespace dittaro::test
