// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// "Fortschritt": the learner's progress over a chosen period, one plot per tab, read from the
// practice history on its worker thread (the window stays responsive while twenty years are
// read). A plot without data says how to get some instead of showing empty axes. From here
// the shown plot is saved as a picture, the period's entries exported as CSV, and the weakest
// characters practised.

#include "common/file_messages.h"
#include "progress/history_queries.h"
#include "progress/widgets/progress_texts.h"

#include <QDialog>
#include <QLocale>
#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class QChartView;
class QComboBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTabWidget;

namespace dittaro {

class Dialogs;
class HistoryRecorder;

struct ProgressWindowContext {
    QWidget* parent;
    Dialogs& dialogs;
    HistoryRecorder& history;
    // In the interface language, read when the window shows or the language changes.
    std::function<ProgressTexts()> texts;
    std::function<FileMessageTexts()> fileMessages;
    std::function<QLocale()> dateLocale;
    std::function<QString()> speedUnit;
    // "Schwächste Zeichen üben" draws random groups, which Koch mode does not.
    std::function<bool()> kochMode;
    std::function<void(const std::string& characters)> practiseWeakest;
    std::function<void()> showHelp;
    std::function<TimePoint()> now;
    // Where the save dialogs open.
    std::filesystem::path saveFolder;
};

class ProgressWindow : public QDialog {
public:
    enum Plot {
        ErrorRate,
        Speed,
        KochLevel,
        Characters,
        Confusions,
        Minutes,
        Fist,
        SpeedTest,
        ReactionTimes,
        PlotCount
    };

    explicit ProgressWindow(ProgressWindowContext context);
    ~ProgressWindow() override;

    // Shows the window and reads the period anew.
    void showProgress();
    // Reads the chosen period anew; the plots change when the answer comes.
    void reload();
    // The texts of the interface language, the plots drawn again.
    void retranslate();

    bool loading() const { return loading_; }
    // After each answer drawn (tests and the benchmark wait for it).
    std::function<void()> onLoaded;
    // What the plots show now.
    const ProgressData& data() const { return data_; }
    const std::string& weakest() const { return weakest_; }

    // The chart views of a plot (two for the fist), and its empty state; the plot is drawn
    // first if it was not yet.
    const std::vector<QChartView*>& views(Plot plot);
    QLabel* emptyLabel(Plot plot);
    bool showsChart(Plot plot);

    QLabel* periodLabel;
    QComboBox* periodBox; // week, month, year, all
    QTabWidget* plotTabs;
    QLabel* problemLabel;
    QPushButton* practiseWeakestButton;
    QPushButton* saveImageButton;
    QPushButton* exportCsvButton;
    QPushButton* helpButton;
    QPushButton* closeButton;

protected:
    void changeEvent(QEvent* event) override;

private:
    struct PlotPage {
        QStackedWidget* stack = nullptr;
        QWidget* charts = nullptr;
        std::vector<QChartView*> views;
        QLabel* empty = nullptr;
    };
    struct Loaded {
        ProgressData data;
        std::string weakest;
    };

    void buildPage(Plot plot, const char* name, int views);
    void loaded(Loaded loaded);
    // Marks every plot to be drawn anew and draws the one shown; the others are drawn when
    // their tab is chosen, so that the window shows sooner.
    void draw();
    void drawPlot(Plot plot);
    QString emptyText(Plot plot) const;
    void refreshButtons();
    void practiseWeakest();
    void saveImage();
    void exportCsv();
    Period period() const;

    ProgressWindowContext c_;
    ProgressTexts texts_;
    std::array<PlotPage, PlotCount> plots_;
    std::array<bool, PlotCount> drawn_{};
    ProgressData data_;
    std::string weakest_;
    std::string today_;
    bool loading_ = false;
    bool loadedOnce_ = false;
    int request_ = 0;
};

} // namespace dittaro
