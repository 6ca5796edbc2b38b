// SPDX-License-Identifier: GPL-3.0-or-later
// The progress window in the real main window after a simulated month: each plot's numbers as
// its chart holds them, the period choice, the empty state, the tooltips, "Schwächste Zeichen
// üben", saving a plot, the CSV export and a change of language.

#include "app/help_window.h"
#include "engine/widgets/timing_controls.h"
#include "material/widgets/character_set_controls.h"
#include "material/widgets/practice_controls.h"
#include "progress/widgets/chart_tips.h"
#include "progress_window_fixture.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScatterSeries>
#include <QStackedBarSeries>
#include <QTabBar>
#include <QTabWidget>
#include <QValueAxis>
#include <fstream>
#include <iterator>
#include <set>

namespace dittaro::test {
namespace {

namespace fs = std::filesystem;
using Plot = ProgressWindow::Plot;
using Points = std::vector<std::pair<double, double>>;

// Adds three things to the progress window fixture: a German default locale for the length of each
// test, a reader for bar series, and the information messages the scripted dialogs were asked to
// show.
class ProgressPlotsTest : public ProgressWindowTest {
protected:
    // The base fixture is set up first; the locale in force before the switch is saved so that
    // TearDown can put it back.
    void SetUp() override {
        ProgressWindowTest::SetUp();
        // The tips take the regional decimal separator.
        previousLocale_ = QLocale();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    // Restoring the saved default keeps the German separators from reaching tests that run later
    // in the same process.
    void TearDown() override {
        ProgressWindowTest::TearDown();
        QLocale::setDefault(previousLocale_);
    }

    // The values of each bar set of a bar series, by the set's name.
    static std::map<QString, std::vector<double>> barsOf(QAbstractBarSeries* series) {
        std::map<QString, std::vector<double>> bars;
        if (series == nullptr) {
            return bars;
        }
        for (QBarSet* set : series->barSets()) {
            // operator[] creates the key on first use, so two sets that share a key append their
            // values to the same vector.
            std::vector<double>& values =
                bars[set->objectName().isEmpty() ? set->label() : set->objectName()];
            for (int i = 0; i < set->count(); ++i) {
                values.push_back(set->at(i));
            }
        }
        return bars;
    }

    // Keeps only calls of kind Information, in the order they were made; other dialog kinds, such
    // as the file dialogs, are left out.
    std::vector<QString> messages() const {
        std::vector<QString> texts;
        for (const auto& call : dialogs.calls()) {
            if (call.kind == ScriptedDialogs::Kind::Information) {
                texts.push_back(call.text);
            }
        }
        return texts;
    }

    // The default locale as it was before SetUp changed it.
    QLocale previousLocale_;
};

// Points may carry rounding from a division: compared to a thousandth.
void expectPoints(const Points& actual, const Points& expected) {
    // The size check is an ASSERT, so on a mismatch this function returns before indexing. The x
    // values are bucket indices and compare almost exactly; only the y values get the 1e-3
    // tolerance.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_DOUBLE_EQ(actual[i].first, expected[i].first) << "point " << i;
        EXPECT_NEAR(actual[i].second, expected[i].second, 1e-3) << "point " << i;
    }
}

// Opens the week view, period 0, and checks each time plot's series against the simulated week,
// one x bucket per day.
TEST_F(ProgressPlotsTest, TheTimePlotsHoldTheWeeksNumbers) {
    writeSimulatedMonth(historyFile());
    start();
    ProgressWindow& progress = openProgress(0);

    // Day 0 is six days ago; the groups had 0 1 2 0 1 2 0 errors in 25 characters, the Koch
    // trainer one in ten answers every other day.
    QChart* errors = chartOf(progress, Plot::ErrorRate);
    EXPECT_EQ(seriesNames(errors), QStringList({"groups", "trainer"}));
    // The percentages follow from 25 characters a day: 1 error gives 1/25 = 4 % and 2 errors give
    // 8 %.
    expectPoints(pointsOf(seriesOf<QXYSeries>(errors, "groups")),
                 {{0, 0}, {1, 4}, {2, 8}, {3, 0}, {4, 4}, {5, 8}, {6, 0}});
    // One error in ten answers gives 10 %. The trainer has points only on days 0, 2, 4 and 6, with
    // no zero points in between.
    expectPoints(pointsOf(seriesOf<QXYSeries>(errors, "trainer")),
                 {{0, 10}, {2, 10}, {4, 10}, {6, 10}});
    // The objectName "groups" is the stable key the test looks up by, while name() is the legend
    // text that the window translates.
    EXPECT_EQ(seriesOf<QXYSeries>(errors, "groups")->name(), "Zufallszeichen");

    QChart* speed = chartOf(progress, Plot::Speed);
    EXPECT_EQ(seriesNames(speed), QStringList({"groups", "trainer", "straight"}))
        << "no effective speed without Farnsworth spacing";
    expectPoints(pointsOf(seriesOf<QXYSeries>(speed, "groups")),
                 {{0, 60}, {1, 70}, {2, 80}, {3, 90}, {4, 100}, {5, 110}, {6, 120}});
    expectPoints(pointsOf(seriesOf<QXYSeries>(speed, "trainer")),
                 {{0, 90}, {2, 90}, {4, 90}, {6, 90}});
    expectPoints(pointsOf(seriesOf<QXYSeries>(speed, "straight")), {{1, 60}, {3, 60}, {5, 60}});

    expectPoints(pointsOf(seriesOf<QXYSeries>(chartOf(progress, Plot::KochLevel), "koch-level")),
                 {{0, 4}, {2, 5}, {4, 6}, {6, 7}});

    // Five minutes of groups a day, ten of the trainer every other day, 2.5 s of keying.
    const auto minutes =
        barsOf(seriesOf<QStackedBarSeries>(chartOf(progress, Plot::Minutes), "minutes"));
    // Each recording lasts 2500 ms, so 2500 / 60000 ≈ 0.0417 minutes. expectPoints compares it
    // within its tolerance instead of exactly.
    const double keyed = 2500.0 / 60000;
    EXPECT_EQ(minutes.at("groups"), std::vector<double>(7, 5));
    EXPECT_EQ(minutes.at("trainer"), (std::vector<double>{10, 0, 10, 0, 10, 0, 10}));
    expectPoints({{1, minutes.at("straight")[1]}, {3, minutes.at("straight")[3]}},
                 {{1, keyed}, {3, keyed}});
    // Day 0 had no recording, so the straight key's stacked bar there is zero.
    EXPECT_EQ(minutes.at("straight")[0], 0);

    // The straight key's perfect fist: dots of 100 ms, dashes three times as long, every gap
    // as long as the ideal.
    QChart* lengths = chartOf(progress, Plot::Fist, 0);
    expectPoints(pointsOf(seriesOf<QXYSeries>(lengths, "dot-length")),
                 {{1, 100}, {3, 100}, {5, 100}});
    expectPoints(pointsOf(seriesOf<QXYSeries>(lengths, "dash-dot-ratio")),
                 {{1, 3}, {3, 3}, {5, 3}});
    QChart* gaps = chartOf(progress, Plot::Fist, 1);
    for (const char* gap : {"element-gap", "letter-gap", "word-gap"}) {
        SCOPED_TRACE(gap);
        expectPoints(pointsOf(seriesOf<QXYSeries>(gaps, gap)), {{1, 100}, {3, 100}, {5, 100}});
    }
    // The loop relies on the Plot enumerators up to Fist coming first. Each of them has data in
    // the simulated week.
    for (int plot = 0; plot <= Plot::Fist; ++plot) {
        EXPECT_TRUE(progress.showsChart(static_cast<Plot>(plot))) << "plot " << plot;
    }
    // Without a drill, their own plots say how to get data.
    for (Plot plot : {Plot::SpeedTest, Plot::ReactionTimes}) {
        EXPECT_FALSE(progress.showsChart(plot)) << "plot " << plot;
        EXPECT_TRUE(progress.emptyLabel(plot)->text().contains(QStringLiteral("Training")));
    }
}

// Writes the simulated month and then the drills into the same history, so both sets of numbers
// appear together.
TEST_F(ProgressPlotsTest, TheDrillsShowAsSeriesAndInPlotsOfTheirOwn) {
    writeSimulatedMonth(historyFile());
    {
        // The HistoryDatabase is destroyed at the closing brace, before start() opens the window
        // on the same file.
        HistoryDatabase history(historyFile());
        writeSimulatedDrills(history, today());
    }
    start();
    ProgressWindow& progress = openProgress(0);

    QChart* errors = chartOf(progress, Plot::ErrorRate);
    // The drill series follow the listening series in this order. Calls and echo are left out,
    // since they have no series of their own here.
    EXPECT_EQ(seriesNames(errors),
              QStringList({"groups", "trainer", "callsigns", "recognition", "echo"}));
    expectPoints(pointsOf(seriesOf<QXYSeries>(errors, "callsigns")), {{0, 10}, {2, 10}});
    expectPoints(pointsOf(seriesOf<QXYSeries>(errors, "recognition")), {{1, 10}, {3, 10}});
    EXPECT_EQ(seriesOf<QXYSeries>(errors, "callsigns")->name(), "Rufzeichen-Tempotest");

    // The two speed tests of day 0 average 145 BpM; the echo trainer's word was sent at 90.
    QChart* speed = chartOf(progress, Plot::Speed);
    EXPECT_EQ(seriesNames(speed), QStringList({"groups", "trainer", "straight", "callsigns",
                                               "recognition", "echo", "echo-effective"}));
    expectPoints(pointsOf(seriesOf<QXYSeries>(speed, "callsigns")), {{0, 145}, {2, 170}});
    expectPoints(pointsOf(seriesOf<QXYSeries>(speed, "echo-effective")), {{2, 90}});

    const auto minutes =
        barsOf(seriesOf<QStackedBarSeries>(chartOf(progress, Plot::Minutes), "minutes"));
    EXPECT_EQ(minutes.at("callsigns"), (std::vector<double>{6, 0, 3, 0, 0, 0, 0}));
    EXPECT_EQ(minutes.at("recognition"), (std::vector<double>{0, 5, 0, 5, 0, 0, 0}));
    EXPECT_EQ(minutes.at("echo"), (std::vector<double>{0, 0, 4, 0, 0, 0, 0}));

    // The best score and the highest peak speed of each day, on axes of their own.
    QChart* speedTest = chartOf(progress, Plot::SpeedTest);
    ASSERT_NE(speedTest, nullptr);
    auto* score = seriesOf<QXYSeries>(speedTest, "score");
    auto* peak = seriesOf<QXYSeries>(speedTest, "peak-speed");
    expectPoints(pointsOf(score), {{0, 520}, {2, 610}});
    expectPoints(pointsOf(peak), {{0, 150}, {2, 170}});
    // Index 1 of each series' attached axes is compared; if score and peak speed shared an axis,
    // these two would be equal.
    EXPECT_NE(score->attachedAxes().at(1), peak->attachedAxes().at(1));
    // One tip per point, one for each of the two days with a speed test.
    ASSERT_EQ(tipsOf(score).size(), 2);
    EXPECT_TRUE(tipsOf(score)[0].endsWith(QStringLiteral("Beste Punktzahl: 520 (2 Läufe)")))
        << tipsOf(score)[0].toStdString();

    // Slowest first: q, then k (580 ms over 20 answers), then e (550 ms).
    QChart* reactions = chartOf(progress, Plot::ReactionTimes);
    ASSERT_NE(reactions, nullptr);
    auto* characters = qobject_cast<QBarCategoryAxis*>(reactions->axes(Qt::Horizontal).at(0));
    ASSERT_NE(characters, nullptr);
    // Categories are ordered by falling reaction time: q at 1000 ms, then k at 580, then e at 550.
    EXPECT_EQ(characters->categories(), QStringList({"q", "k", "e"}));
    auto* bars = seriesOf<QBarSeries>(reactions, "reaction-times");
    const auto times = barsOf(bars);
    ASSERT_EQ(times.size(), 1u);
    EXPECT_EQ(times.begin()->second, (std::vector<double>{1000, 580, 550}));
    // With the German default locale, 1000 is written "1.000", with a dot as the thousands
    // separator.
    EXPECT_EQ(tipsOf(bars->barSets().at(0)).at(0),
              QStringLiteral("q: 1.000 ms (10 richtige Antworten)"));
    for (int plot = 0; plot < ProgressWindow::PlotCount; ++plot) {
        EXPECT_TRUE(progress.showsChart(static_cast<Plot>(plot))) << "plot " << plot;
    }
}

TEST_F(ProgressPlotsTest, TheCharacterPlotsShowTheWeakestFirstAndTheConfusions) {
    writeSimulatedMonth(historyFile());
    start();
    ProgressWindow& progress = openProgress(0);

    // k missed 6 times in 35, f 4 times in 40, m r s u never; j and the copies never sent.
    QChart* characters = chartOf(progress, Plot::Characters);
    auto* categories = qobject_cast<QBarCategoryAxis*>(characters->axes(Qt::Horizontal).at(0));
    ASSERT_NE(categories, nullptr);
    EXPECT_EQ(categories->categories(), QStringList({"k", "f", "m", "r", "s", "u"}));
    const auto rates = barsOf(seriesOf<QBarSeries>(characters, "characters"));
    ASSERT_EQ(rates.size(), 1u);
    const std::vector<double>& percent = rates.begin()->second;
    ASSERT_EQ(percent.size(), 6u);
    // k: 6 errors in 35 characters, 600 / 35 ≈ 17.14 %. f: 4 in 40 = 10 %.
    EXPECT_NEAR(percent[0], 600.0 / 35, 1e-9);
    EXPECT_NEAR(percent[1], 10, 1e-9);
    // The four characters with no errors still get bars, at zero, after the missed ones.
    EXPECT_EQ(std::vector<double>(percent.begin() + 2, percent.end()), std::vector<double>(4, 0));

    // Sent down (f, k), copied across (j, m).
    auto* confusions = seriesOf<QScatterSeries>(chartOf(progress, Plot::Confusions), "confusions");
    ASSERT_NE(confusions, nullptr);
    // Each point is an index pair on the sent axis and the copied axis: (0, 0) is f copied as j,
    // and (1, 1) is k copied as m.
    expectPoints(pointsOf(confusions), {{0, 0}, {1, 1}});
    // The "counts" property runs parallel to the points and gives how often each confusion
    // happened.
    EXPECT_EQ(confusions->property("counts").toList(), QVariantList({4, 6}));
    EXPECT_EQ(tipsOf(confusions),
              QStringList({"f als j aufgenommen: 4-mal", "k als m aufgenommen: 6-mal"}));
    // Only the missed characters are counted as weakest, in the same order as the bars; m, r, s
    // and u are left out.
    EXPECT_EQ(progress.weakest(), "kf");

    // A month also holds the e of the random texts, missed 10 times in 40.
    progress.periodBox->setCurrentIndex(1);
    waitForPlots(progress);
    EXPECT_EQ(progress.weakest(), "ekf");
}

// Goes through each period in one open window and checks the total minutes, the error series and
// the width of the time axis.
TEST_F(ProgressPlotsTest, ThePeriodChoiceFiltersEveryPlot) {
    writeSimulatedMonth(historyFile());
    start();
    struct Case {
        int period;
        double minutes; // all practice of the period
        QStringList errorSeries;
        int buckets; // the places on the time axis, or 0 where they vary with today
    };
    // 7 days × 5 minutes of groups + 4 × 10 minutes of the trainer + three recordings of 2.5 s ≈
    // 75.125 minutes.
    const double week = 35 + 40 + 3 * 2500.0 / 60000;
    // Each longer period adds the next older practice: the random texts (10 min, 20 days ago), the
    // groups (5 min, 45 days ago), then the text field (4 min, 400 days ago).
    const Case cases[] = {
        {0, week, {"groups", "trainer"}, 7},
        {1, week + 10, {"groups", "randomtexts", "trainer"}, 30},
        {2, week + 10 + 5, {"groups", "randomtexts", "trainer"}, 0},
        {3, week + 10 + 5 + 4, {"groups", "randomtexts", "textfield", "trainer"}, 0},
    };
    ProgressWindow& progress = openProgress(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.period);
        progress.periodBox->setCurrentIndex(c.period);
        waitForPlots(progress);
        // Adds up every stacked bar set over every bucket, whatever the practice type.
        double total = 0;
        for (const auto& [type, values] :
             barsOf(seriesOf<QStackedBarSeries>(chartOf(progress, Plot::Minutes), "minutes"))) {
            for (double value : values) {
                total += value;
            }
        }
        EXPECT_NEAR(total, c.minutes, 1e-6);
        QChart* errors = chartOf(progress, Plot::ErrorRate);
        EXPECT_EQ(seriesNames(errors), c.errorSeries);
        if (c.buckets > 0) {
            auto* axis = qobject_cast<QValueAxis*>(errors->axes(Qt::Horizontal).at(0));
            ASSERT_NE(axis, nullptr);
            // For the week, max − min equals the 7 day buckets; the month case checks 30 the same
            // way.
            EXPECT_DOUBLE_EQ(axis->max() - axis->min(), c.buckets);
        }
    }
    // Twenty days ago is the tenth day of the last thirty.
    progress.periodBox->setCurrentIndex(1);
    waitForPlots(progress);
    expectPoints(pointsOf(seriesOf<QXYSeries>(chartOf(progress, Plot::ErrorRate), "randomtexts")),
                 {{9, 10}});
}

TEST_F(ProgressPlotsTest, WithoutPracticeEachPlotSaysHowToGetData) {
    start();
    window().parts().menu->progressItem->trigger();
    // Until the history's answer comes, the window says that it reads.
    ASSERT_NE(window().progress().window(), nullptr);
    // This is read right after the trigger, before any wait, so the history's answer has not
    // arrived yet.
    EXPECT_EQ(window().progress().window()->emptyLabel(Plot::Speed)->text(),
              QStringLiteral("Der Übungsverlauf wird gelesen …"));
    // With no history file, the month view stays empty on every plot.
    ProgressWindow& progress = openProgress(1);
    for (int plot = 0; plot < ProgressWindow::PlotCount; ++plot) {
        SCOPED_TRACE(plot);
        EXPECT_FALSE(progress.showsChart(static_cast<Plot>(plot)));
        EXPECT_TRUE(progress.emptyLabel(static_cast<Plot>(plot))
                        ->text()
                        .startsWith(QStringLiteral("Noch keine Übungen in diesem Zeitraum.")));
    }
    EXPECT_TRUE(progress.emptyLabel(Plot::Fist)->text().contains(QStringLiteral("Handtaste")));
    EXPECT_FALSE(progress.saveImageButton->isEnabled());
    EXPECT_FALSE(progress.practiseWeakestButton->isEnabled());
    EXPECT_TRUE(
        progress.practiseWeakestButton->toolTip().contains(QStringLiteral("Noch zu wenig Übung")));
    EXPECT_FALSE(fs::exists(historyFile())) << "looking creates no history";

    // A listening practice alone: the fist still says how to get it, without the first line.
    {
        // A single groups practice from yesterday: 25 characters with 1 error. The scope closes
        // the database before reload() reads it.
        HistoryDatabase history(historyFile());
        history.record(earlierPractice(PracticeType::Groups, 1, 60, 25, 1, 5));
    }
    // reload() reads the history again; the window does not notice the new entry by itself.
    progress.reload();
    waitForPlots(progress);
    EXPECT_TRUE(progress.showsChart(Plot::ErrorRate));
    EXPECT_FALSE(progress.showsChart(Plot::Fist));
    EXPECT_FALSE(progress.emptyLabel(Plot::Fist)->text().startsWith(QStringLiteral("Noch keine")));
    EXPECT_FALSE(progress.showsChart(Plot::Characters)) << "25 characters are too few";
}

// Places pointer positions in view coordinates near a plotted point and reads the tip that would
// show there.
TEST_F(ProgressPlotsTest, TheTipNamesTheValueUnderThePointer) {
    writeSimulatedMonth(historyFile());
    start();
    ProgressWindow& progress = openProgress(0);
    // A fixed size gives the chart room, so that a 40-pixel offset lands clear of every other
    // point.
    progress.resize(1000, 700);
    progress.plotTabs->setCurrentIndex(Plot::ErrorRate);
    QApplication::processEvents();
    QChartView* view = progress.views(Plot::ErrorRate)[0];
    QChart* chart = view->chart();
    auto* groups = seriesOf<QXYSeries>(chart, "groups");
    ASSERT_NE(groups, nullptr);
    // Maps a data value to the chart, then to the scene, then to view coordinates, which is the
    // space tipNear takes its position in.
    const auto at = [&](QPointF value, QXYSeries* series) {
        return view->mapFromScene(chart->mapToScene(chart->mapToPosition(value, series)));
    };
    // Point x = 2 is four days ago, because day 0 is six days ago: 6 − 2 = 4.
    const QString day =
        QLocale(QLocale::German, QLocale::Germany)
            .toString(QDate::fromString(QString::fromStdString(dayAfter(today(), -4)), Qt::ISODate),
                      QStringLiteral("ddd dd.MM.yyyy"));
    // A few pixels off the point still names it. 2 errors in 25 give 8 %, written "8,0" because of
    // the German locale.
    EXPECT_EQ(tipNear(*view, at({2, 8}, groups) + QPointF(3, -2)),
              day + QStringLiteral(" · Zufallszeichen: 8,0 % Fehler (2 von 25 Zeichen)"));
    EXPECT_EQ(tipNear(*view, at({2, 8}, groups) + QPointF(40, 0)), QString())
        << "away from every point";

    // A bar tells its own.
    QChartView* characters = progress.views(Plot::Characters)[0];
    QBarSet* set = seriesOf<QBarSeries>(characters->chart(), "characters")->barSets().at(0);
    // Emitting hovered directly stands in for the pointer. The bar tip follows this hover state,
    // not the position passed to tipNear.
    emit set->hovered(true, 0);
    EXPECT_EQ(tipNear(*characters, QPointF(1, 1)),
              QStringLiteral("k: 17,1 % Fehler (6 von 35 falsch), meist als m aufgenommen"));
    emit set->hovered(false, 0);
    EXPECT_EQ(tipNear(*characters, QPointF(1, 1)), QString());
}

TEST_F(ProgressPlotsTest, PractisingTheWeakestPlaysGroupsOfExactlyThemAndGivesTheSetBack) {
    writeSimulatedMonth(historyFile());
    // A known character set lets each way of ending the practice be checked for giving it back.
    dir.execute("UPDATE voreinstellungen SET Zeichenvorrat = 'abcdefgh'");
    start();
    QLineEdit* set = window().parts().characterSet->characterSetField;
    PracticeControls& practice = *window().parts().practice;
    enum class End { Marked, OtherStart, ProgramEnd };
    // ProgramEnd has to come last: its case calls finish() and returns from the test.
    for (End end : {End::Marked, End::OtherStart, End::ProgramEnd}) {
        SCOPED_TRACE(static_cast<int>(end));
        ProgressWindow& progress = openProgress(0);
        // The weakest characters, k and f, come from the simulated week, so the button is enabled
        // in the week view.
        ASSERT_TRUE(progress.practiseWeakestButton->isEnabled());
        EXPECT_TRUE(progress.practiseWeakestButton->toolTip().contains(QStringLiteral("k f")));
        progress.practiseWeakestButton->click();
        EXPECT_FALSE(progress.isVisible());
        EXPECT_EQ(window().currentTab(), kPlaybackTab) << "started and ready to play";
        EXPECT_EQ(set->text(), "kf");
        const QString text = practice.textField->toPlainText();
        EXPECT_FALSE(text.trimmed().isEmpty());
        // The played text may hold only the weakest characters and spaces.
        for (QChar c : text) {
            EXPECT_TRUE(c == 'k' || c == 'f' || c.isSpace()) << text.toStdString();
        }
        switch (end) {
        case End::Marked:
            window().selectTab(kPracticeTab);
            // Copying the text exactly and marking it ends the weakest practice the normal way.
            practice.answerField->setPlainText(text);
            practice.ButtonFehlerAnzeigen->setEnabled(true);
            practice.ButtonFehlerAnzeigen->click();
            break;
        case End::OtherStart:
            // Starting another practice also ends the weakest practice, and that too restores the
            // set.
            practice.textField->setPlainText(QStringLiteral("cq de test"));
            practice.ButtonTextfeldStart->click();
            break;
        case End::ProgramEnd:
            finish();
            // The set saved when the program ends is the original one, not "kf".
            EXPECT_EQ(dir.text("SELECT Zeichenvorrat FROM voreinstellungen"), "abcdefgh");
            return;
        }
        EXPECT_EQ(set->text(), "abcdefgh");
    }
}

// Koch mode disables the button, with the reason in its tooltip; turning Koch mode off and reading
// again enables it.
TEST_F(ProgressPlotsTest, TheWeakestCannotBePractisedInKochModeNorWithoutEnoughSamples) {
    writeSimulatedMonth(historyFile());
    dir.execute("UPDATE voreinstellungen SET KochMethode = 1");
    start();
    ProgressWindow& progress = openProgress(0);
    EXPECT_FALSE(progress.practiseWeakestButton->isEnabled());
    EXPECT_TRUE(progress.practiseWeakestButton->toolTip().contains(QStringLiteral("Koch-Modus")));
    // The mode is switched off through the main window's checkbox. The settings are checked before
    // the reload, because the button's state is worked out when the history is read.
    clickBox(find<QCheckBox>("CheckBoxKochMethode"));
    ASSERT_FALSE(window().state().settings.voreinstellungen.KochMethode);
    progress.reload();
    waitForPlots(progress);
    EXPECT_TRUE(progress.practiseWeakestButton->isEnabled());
}

TEST_F(ProgressPlotsTest, TheShownPlotIsSavedAsPngOrSvg) {
    writeSimulatedMonth(historyFile());
    start();
    ProgressWindow& progress = openProgress(0);
    progress.plotTabs->setCurrentIndex(Plot::Fist);
    const fs::path png = dir.path() / "texte/fist.png";
    const fs::path svg = dir.path() / "texte/fist.svg";
    for (const fs::path& file : {png, svg}) {
        // Each click of the save button uses the next queued file answer, so PNG is saved first
        // and SVG second.
        dialogs.fileAnswers.push_back(QString::fromStdString(file.string()));
        progress.saveImageButton->click();
    }
    // The file has to start with the eight signature bytes of a PNG file.
    EXPECT_EQ(dir.bytes("texte/fist.png").substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    const std::string drawing = dir.bytes("texte/fist.svg");
    EXPECT_NE(drawing.find("<svg"), std::string::npos);
    EXPECT_NE(drawing.find("Punktl"), std::string::npos) << "the texts stay texts";
    // The save dialog offered SVG among its filters.
    EXPECT_TRUE(dialogs.fileDialogOptions.back().filter.contains(QStringLiteral("*.svg")));
    // Both saves succeeded silently, with no information message.
    EXPECT_TRUE(messages().empty());

    // A path inside folders that do not exist makes the save fail. That failure gives exactly one
    // message, and it names the file.
    dialogs.fileAnswers.push_back(
        QString::fromStdString((dir.path() / "no/such/folder/x.png").string()));
    progress.saveImageButton->click();
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_TRUE(messages()[0].contains(QStringLiteral("x.png")));
}

TEST_F(ProgressPlotsTest, TheCsvExportHoldsTheEntriesOfThePeriod) {
    writeSimulatedMonth(historyFile());
    start();
    ProgressWindow& progress = openProgress(0);
    const fs::path csv = dir.path() / "texte/week.csv";
    dialogs.fileAnswers.push_back(QString::fromStdString(csv.string()));
    progress.exportCsvButton->click();
    // settle() waits until the history has answered before the file is read.
    settle();
    const std::string content = dir.bytes("texte/week.csv");
    // A header and the week's seven groups, four trainer sessions and three recordings.
    EXPECT_EQ(std::count(content.begin(), content.end(), '\n'), 1 + 14);
    EXPECT_EQ(content.find("textfield"), std::string::npos) << "older practice left out";
    // The button is enabled again once the export is done.
    EXPECT_TRUE(progress.exportCsvButton->isEnabled());
}

TEST_F(ProgressPlotsTest, TheWindowFollowsALanguageChange) {
    writeSimulatedMonth(historyFile());
    start();
    ProgressWindow& progress = openProgress(0);
    EXPECT_EQ(progress.windowTitle(), "Fortschritt");
    // After this language choice, the assertions below expect English texts in the menu, the
    // window, the plots and the axes.
    window().chooseLanguage(2);
    EXPECT_EQ(window().parts().menu->progressItem->text(), QStringLiteral("Progress …"));
    EXPECT_EQ(progress.windowTitle(), "Progress");
    EXPECT_EQ(progress.plotTabs->tabText(Plot::ErrorRate), "Error rate");
    EXPECT_EQ(progress.periodBox->itemText(0), "last 7 days");
    QChart* errors = chartOf(progress, Plot::ErrorRate);
    EXPECT_EQ(seriesOf<QXYSeries>(errors, "groups")->name(), "Random groups");
    EXPECT_EQ(errors->axes(Qt::Vertical).at(0)->titleText(), "Errors in %");
    // Today is labelled, in the language's own way.
    const QDate now = QDate::currentDate();
    auto* dates = qobject_cast<QCategoryAxis*>(errors->axes(Qt::Horizontal).at(0));
    ASSERT_NE(dates, nullptr);
    // The last category label is today, formatted "d MMM" as UK English writes it.
    EXPECT_EQ(dates->categoriesLabels().last(),
              QLocale(QLocale::English, QLocale::UnitedKingdom).toString(now, "d MMM"));
    // Its help in the language's file.
    progress.helpButton->click();
    const auto helpWindows = window().help().windows();
    ASSERT_FALSE(helpWindows.empty());
    // The help opens the same file, at the progress page.
    EXPECT_EQ(helpWindows.back()->path().filename(), "help.chm");
    EXPECT_EQ(helpWindows.back()->currentTopic().page, "/progress.html");
    // A second change reaches the tab texts and the axis titles too, this time in French.
    window().chooseLanguage(3);
    EXPECT_EQ(progress.plotTabs->tabText(Plot::Speed), "Vitesse");
    EXPECT_EQ(chartOf(progress, Plot::Speed)->axes(Qt::Vertical).at(0)->titleText(),
              "Vitesse en car/min");
}

} // namespace
} // namespace dittaro::test
