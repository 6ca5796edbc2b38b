// SPDX-License-Identifier: GPL-3.0-or-later
#include "progress/widgets/progress_window.h"

#include "common/safe_file_writer.h"
#include "platform/dialogs/dialogs.h"
#include "platform/widgets/file_problem.h"
#include "platform/widgets/named.h"
#include "platform/widgets/qt_text.h"
#include "progress/history_csv.h"
#include "progress/widgets/chart_image.h"
#include "progress/widgets/chart_tips.h"
#include "progress/widgets/history_recorder.h"
#include "progress/widgets/progress_charts.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace dittaro {
namespace {

using Text = ProgressText;

// Combo box indices follow this order, so kMonth, index 1, selects Period::Month, the starting
// choice.
constexpr Period kPeriods[] = {Period::Week, Period::Month, Period::Year, Period::All};
constexpr int kMonth = 1;

using ChartMaker = std::unique_ptr<QChart> (*)(const ProgressData&, const PlotFrame&);

// The charts of each plot, one per view.
const std::vector<ChartMaker>& makersOf(ProgressWindow::Plot plot) {
    // Indexed by Plot, so the rows must stay in enum order. The fist row holds two makers,
    // matching the two views that buildPage gives that page.
    static const std::vector<ChartMaker> makers[] = {
        {errorRateChart},
        {speedChart},
        {kochLevelChart},
        {characterChart},
        {confusionChart},
        {minutesChart},
        {fistLengthChart, fistGapChart},
        {speedTestChart},
        {reactionTimeChart},
    };
    return makers[plot];
}

// Also in Plot order, with one tab text per plot. retranslate indexes this array from 0 up to
// PlotCount.
constexpr Text kTabTexts[] = {Text::ErrorRateTab,  Text::SpeedTab,      Text::KochLevelTab,
                              Text::CharactersTab, Text::ConfusionsTab, Text::MinutesTab,
                              Text::FistTab,       Text::SpeedTestTab,  Text::ReactionTimeTab};

// The comparison ignores case, so ".SVG" also selects SVG. Any other extension, or none, makes
// saveImage write PNG.
bool endsWithSvg(const std::filesystem::path& path) {
    return QString::fromStdString(path.extension().string())
               .compare(QStringLiteral(".svg"), Qt::CaseInsensitive) == 0;
}

} // namespace

// Every widget and page is built up front and left empty. retranslate then fills in the texts, and
// no history is read until showProgress or reload.
ProgressWindow::ProgressWindow(ProgressWindowContext context)
    : QDialog(context.parent), c_(std::move(context)) {
    setObjectName(QStringLiteral("progressWindow"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setSizeGripEnabled(true);

    periodLabel = named(new QLabel(this), "periodLabel");
    periodBox = named(new QComboBox(this), "periodBox");
    // The items start blank, and retranslate sets their texts by index.
    for (int i = 0; i < static_cast<int>(std::size(kPeriods)); ++i) {
        periodBox->addItem(QString());
    }
    // Set before currentIndexChanged is connected below, so choosing the starting period triggers
    // no reload.
    periodBox->setCurrentIndex(kMonth);
    periodLabel->setBuddy(periodBox);
    problemLabel = named(new QLabel(this), "problemLabel");
    problemLabel->setWordWrap(true);
    problemLabel->setStyleSheet(QStringLiteral("color: rgb(204, 0, 0);"));
    // Stays hidden until an answer arrives with a failure text.
    problemLabel->hide();
    plotTabs = named(new QTabWidget(this), "plotTabs");
    // The call order must match Plot, because addTab appends and the tab index is later cast to
    // Plot.
    buildPage(ErrorRate, "errorRate", 1);
    buildPage(Speed, "speed", 1);
    buildPage(KochLevel, "kochLevel", 1);
    buildPage(Characters, "character", 1);
    buildPage(Confusions, "confusion", 1);
    buildPage(Minutes, "minutes", 1);
    buildPage(Fist, "fist", 2);
    buildPage(SpeedTest, "speedTest", 1);
    buildPage(ReactionTimes, "reactionTime", 1);

    practiseWeakestButton = named(new QPushButton(this), "practiseWeakestButton");
    saveImageButton = named(new QPushButton(this), "saveImageButton");
    exportCsvButton = named(new QPushButton(this), "exportCsvButton");
    helpButton = named(new QPushButton(this), "helpButton");
    closeButton = named(new QPushButton(this), "closeButton");
    for (QPushButton* button :
         {practiseWeakestButton, saveImageButton, exportCsvButton, helpButton, closeButton}) {
        // Stops a focused button from becoming the dialog's default, so Enter does not press it.
        button->setAutoDefault(false);
    }

    auto* top = new QHBoxLayout;
    top->addWidget(periodLabel);
    top->addWidget(periodBox);
    top->addStretch(1);
    top->addWidget(practiseWeakestButton);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(saveImageButton);
    buttons->addWidget(exportCsvButton);
    buttons->addStretch(1);
    buttons->addWidget(helpButton);
    buttons->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(problemLabel);
    layout->addWidget(plotTabs, 1);
    layout->addLayout(buttons);
    resize(1000, 680);

    connect(periodBox, &QComboBox::currentIndexChanged, this, [this] { reload(); });
    // A newly chosen tab draws its plot if that plot is not drawn yet. Index -1, meaning no tab,
    // only refreshes the buttons.
    connect(plotTabs, &QTabWidget::currentChanged, this, [this](int plot) {
        if (plot >= 0) {
            drawPlot(static_cast<Plot>(plot));
        }
        refreshButtons();
    });
    connect(practiseWeakestButton, &QPushButton::clicked, this, [this] { practiseWeakest(); });
    connect(saveImageButton, &QPushButton::clicked, this, [this] { saveImage(); });
    connect(exportCsvButton, &QPushButton::clicked, this, [this] { exportCsv(); });
    connect(helpButton, &QPushButton::clicked, this, [this] { c_.showHelp(); });
    connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this,
            [this] { c_.showHelp(); });
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    // Runs with loadedOnce_ still false, so every page shows the Loading text.
    retranslate();
}

ProgressWindow::~ProgressWindow() = default;

void ProgressWindow::buildPage(Plot plot, const char* name, int views) {
    // Each page stacks the charts container and the empty label, and the stack shows one of them
    // at a time.
    PlotPage& page = plots_[plot];
    page.stack = new QStackedWidget(plotTabs);
    page.stack->setObjectName(QString::fromLatin1(name) + QStringLiteral("Page"));
    page.charts = new QWidget(page.stack);
    auto* layout = new QVBoxLayout(page.charts);
    layout->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < views; ++i) {
        auto* view = new QChartView(page.charts);
        // The first view is named "<name>Chart" and any further one "<name>GapChart".
        view->setObjectName(QString::fromLatin1(name) +
                            (i == 0 ? QStringLiteral("Chart") : QStringLiteral("GapChart")));
        view->setRenderHint(QPainter::Antialiasing);
        showTipsIn(view);
        layout->addWidget(view);
        page.views.push_back(view);
    }
    page.empty = new QLabel(page.stack);
    page.empty->setObjectName(QString::fromLatin1(name) + QStringLiteral("Empty"));
    page.empty->setAlignment(Qt::AlignCenter);
    page.empty->setWordWrap(true);
    page.empty->setMargin(40);
    page.stack->addWidget(page.charts);
    page.stack->addWidget(page.empty);
    // Starts on the empty label, which shows the Loading text until the first answer is drawn.
    page.stack->setCurrentWidget(page.empty);
    plotTabs->addTab(page.stack, QString());
}

void ProgressWindow::showProgress() {
    show();
    raise();
    activateWindow();
    reload();
}

// The clamp maps index -1, meaning no selection, to Week and any index past the end to All.
Period ProgressWindow::period() const {
    return kPeriods[std::clamp(periodBox->currentIndex(), 0,
                               static_cast<int>(std::size(kPeriods)) - 1)];
}

void ProgressWindow::reload() {
    // While loading_ is set, refreshButtons keeps the weakest and CSV buttons disabled.
    loading_ = true;
    refreshButtons();
    // Each reload numbers its question. Only the answer carrying the latest number is drawn, and
    // earlier answers are dropped in the second lambda.
    const int request = ++request_;
    const Period chosen = period();
    // Fixed at asking time, so the loaded data and today_ refer to the same day even if midnight
    // passes before the answer.
    const std::string today = localDayText(c_.now());
    QPointer<ProgressWindow> self(this);
    // The first lambda computes the answer from the history database. The second receives it, or a
    // failure text. The QPointer lets that second lambda notice a window deleted meanwhile.
    c_.history.ask<Loaded>(
        [chosen, today](HistoryDatabase* history) {
            Loaded answer;
            if (history != nullptr) {
                answer.data = loadProgress(*history, chosen, today);
                answer.weakest = weakestOf(answer.data.characters);
            } else {
                answer.data.since = periodStart(chosen, today);
                answer.data.bucket = bucketFor(chosen);
            }
            return answer;
        },
        [self, request, today](std::optional<Loaded> answer, const QString& failure) {
            // A newer question is on its way: its answer counts.
            if (!self || request != self->request_) {
                return;
            }
            self->today_ = today;
            self->problemLabel->setText(failure);
            self->problemLabel->setVisible(!failure.isEmpty());
            // A failed question still ends loading. An empty Loaded is drawn, so the pages show
            // their empty texts beneath the problem label.
            self->loaded(answer ? std::move(*answer) : Loaded{});
        });
}

// Only the shown plot is drawn here, and the other tabs wait until they are chosen.
void ProgressWindow::loaded(Loaded answer) {
    data_ = std::move(answer.data);
    weakest_ = std::move(answer.weakest);
    loading_ = false;
    loadedOnce_ = true;
    draw();
    if (onLoaded) {
        onLoaded();
    }
}

void ProgressWindow::retranslate() {
    texts_ = c_.texts();
    setWindowTitle(texts_[Text::WindowTitle]);
    periodLabel->setText(texts_[Text::PeriodLabel]);
    const Text periodTexts[] = {Text::PeriodWeek, Text::PeriodMonth, Text::PeriodYear,
                                Text::PeriodAll};
    // Uses the four items added in the constructor, one for each entry of periodTexts.
    for (int i = 0; i < periodBox->count(); ++i) {
        periodBox->setItemText(i, texts_[periodTexts[i]]);
    }
    for (int plot = 0; plot < PlotCount; ++plot) {
        plotTabs->setTabText(plot, texts_[kTabTexts[plot]]);
    }
    practiseWeakestButton->setText(texts_[Text::PractiseWeakest]);
    saveImageButton->setText(texts_[Text::SaveImage]);
    exportCsvButton->setText(texts_[Text::ExportCsv]);
    helpButton->setText(texts_[Text::Help]);
    closeButton->setText(texts_[Text::Close]);
    // Before the first answer the pages show Loading. After it, draw rebuilds the charts so their
    // labels follow the new language.
    if (loadedOnce_) {
        draw();
    } else {
        for (PlotPage& page : plots_) {
            page.empty->setText(texts_[Text::Loading]);
        }
    }
    refreshButtons();
}

void ProgressWindow::draw() {
    // Clearing every flag makes each tab redraw from the current data when it is next shown.
    // Taking the max with 0 draws the first plot when no tab is current.
    drawn_.fill(false);
    drawPlot(static_cast<Plot>(std::max(plotTabs->currentIndex(), 0)));
    refreshButtons();
}

void ProgressWindow::drawPlot(Plot plot) {
    // Does nothing before the first answer, so the accessors below leave a page on its Loading
    // text until then.
    if (drawn_[plot] || !loadedOnce_) {
        return;
    }
    drawn_[plot] = true;
    const PlotFrame frame{texts_, c_.dateLocale(), QLocale(), c_.speedUnit(), today_};
    PlotPage& page = plots_[plot];
    const std::vector<ChartMaker>& makers = makersOf(plot);
    bool shown = false;
    for (std::size_t i = 0; i < makers.size(); ++i) {
        // A maker returns null when it has nothing to plot. That view then gets a blank QChart,
        // and if every maker of the plot returned null, the page shows its empty text.
        std::unique_ptr<QChart> chart = makers[i](data_, frame);
        shown = shown || chart != nullptr;
        QChartView* view = page.views[i];
        // The view gives up its old chart without deleting it.
        QChart* old = view->chart();
        view->setChart(chart ? chart.release() : new QChart);
        delete old;
    }
    page.empty->setText(emptyText(plot));
    page.stack->setCurrentWidget(shown ? page.charts : page.empty);
}

// Each of these accessors draws the plot first, so callers see current contents even for tabs
// never visited.
const std::vector<QChartView*>& ProgressWindow::views(Plot plot) {
    drawPlot(plot);
    return plots_[plot].views;
}

QLabel* ProgressWindow::emptyLabel(Plot plot) {
    drawPlot(plot);
    return plots_[plot].empty;
}

bool ProgressWindow::showsChart(Plot plot) {
    drawPlot(plot);
    return plots_[plot].stack->currentWidget() == plots_[plot].charts;
}

QString ProgressWindow::emptyText(Plot plot) const {
    // True only when all six series are empty. Then each page's text starts with EmptyPeriod
    // followed by a blank line.
    const bool nothing = data_.minutes.empty() && data_.errorRates.empty() && data_.fist.empty() &&
                         data_.kochLevels.empty() && data_.speedTests.empty() &&
                         data_.reactionTimes.empty();
    const QString first = nothing ? texts_[Text::EmptyPeriod] + QStringLiteral("\n\n") : QString();
    switch (plot) {
    case KochLevel:
        return first + texts_[Text::HowKochLevelShows];
    case Characters:
        // kMinimumCharacterSamples fills the text's %1 placeholder.
        return first + texts_[Text::HowCharactersShow].arg(kMinimumCharacterSamples);
    case Confusions:
        // When the period has data but no confusion chart, the page says that no confusions were
        // found rather than how to practise.
        return nothing ? first + texts_[Text::HowPracticeShows] : texts_[Text::NoConfusions];
    case Fist:
        return first + texts_[Text::HowFistShows];
    case SpeedTest:
        return first + texts_[Text::HowSpeedTestShows];
    case ReactionTimes:
        return first + texts_[Text::HowReactionTimesShow];
    default:
        return first + texts_[Text::HowPracticeShows];
    }
}

void ProgressWindow::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // Koch mode may have changed in the main window meanwhile.
    if (event->type() == QEvent::ActivationChange) {
        refreshButtons();
    }
}

void ProgressWindow::refreshButtons() {
    const bool koch = c_.kochMode();
    // Practising needs at least two weakest characters. With fewer, the button stays disabled and
    // its tip asks for more samples.
    const bool enough = weakest_.size() >= 2;
    practiseWeakestButton->setEnabled(!loading_ && !koch && enough);
    QString reason;
    // Koch mode gives its reason first, even when there are enough characters.
    if (koch) {
        reason = texts_[Text::WeakestKochMode];
    } else if (!enough) {
        reason = texts_[Text::WeakestTooFew].arg(kMinimumCharacterSamples);
    } else {
        QStringList characters;
        for (char c : weakest_) {
            characters << characterLabel(c, texts_);
        }
        reason = texts_[Text::WeakestTip].arg(characters.join(QStringLiteral(" ")));
    }
    // As rich text, so that the tip wraps.
    practiseWeakestButton->setToolTip(QStringLiteral("<p>%1</p>").arg(reason.toHtmlEscaped()));
    const int plot = plotTabs->currentIndex();
    // showsChart may draw the current plot as a side effect.
    saveImageButton->setEnabled(plot >= 0 && showsChart(static_cast<Plot>(plot)));
    exportCsvButton->setEnabled(!loading_);
}

void ProgressWindow::practiseWeakest() {
    // Also refuses when the button is disabled, which covers calls made directly rather than by a
    // click.
    if (!practiseWeakestButton->isEnabled()) {
        return;
    }
    const std::string characters = weakest_;
    // The practice happens in the main window.
    hide();
    c_.practiseWeakest(characters);
}

void ProgressWindow::saveImage() {
    const int plot = plotTabs->currentIndex();
    // Nothing is saved while the shown plot is on its empty text.
    if (plot < 0 || !showsChart(static_cast<Plot>(plot))) {
        return;
    }
    FileDialogOptions options;
    options.filter = texts_[Text::ImageFilter];
    options.defaultSuffix = QStringLiteral("png");
    options.directory = QString::fromStdString(c_.saveFolder.string());
    // The suggested name is "Dittaro_", then today_, the day text of the last answer, then ".png".
    options.fileName = QStringLiteral("Dittaro_%1.png").arg(QString::fromStdString(today_));
    const std::optional<QString> chosen = c_.dialogs.saveFileName(this, options);
    if (!chosen) {
        return;
    }
    const std::filesystem::path path = chosen->toStdString();
    // The whole charts container is rendered, so the fist page saves both of its views in one
    // picture.
    QWidget& page = *plots_[plot].charts;
    const QByteArray bytes = endsWithSvg(path) ? svgOf(page, plotTabs->tabText(plot)) : pngOf(page);
    // A write failure becomes a message naming the path, and nothing propagates past this method.
    try {
        writeFileSafely(
            path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    } catch (const std::exception& error) {
        c_.dialogs.information(
            this, fileProblemText(error, FileProblem::CannotWrite, path, c_.fileMessages()));
    }
}

void ProgressWindow::exportCsv() {
    FileDialogOptions options;
    options.filter = texts_[Text::CsvFilter];
    options.defaultSuffix = QStringLiteral("csv");
    options.directory = QString::fromStdString(c_.saveFolder.string());
    options.fileName = QStringLiteral("Dittaro_%1.csv").arg(QString::fromStdString(today_));
    const std::optional<QString> chosen = c_.dialogs.saveFileName(this, options);
    if (!chosen) {
        return;
    }
    const std::filesystem::path path = chosen->toStdString();
    // Copied before asking, because the lambda runs later and a newer reload may replace data_
    // meanwhile.
    const std::string since = data_.since;
    // The CSV style follows the decimal point of the default locale.
    const CsvStyle style = csvStyleFor(QLocale().decimalPoint().toStdString());
    QPointer<ProgressWindow> self(this);
    // Disabled during the export. refreshButtons in the answer enables it again unless a load is
    // running.
    exportCsvButton->setEnabled(false);
    c_.history.ask<std::optional<FileError>>(
        [since, path, style](HistoryDatabase* history) -> std::optional<FileError> {
            try {
                if (history != nullptr) {
                    exportHistoryCsv(*history, since, path, style);
                } else {
                    // Without a database the export still writes a file, one with no entries.
                    writeFileSafely(path, historyExportCsv({}, style));
                }
            } catch (const FileError& error) {
                return error;
            }
            return std::nullopt;
        },
        [self, path](std::optional<std::optional<FileError>> answer, const QString& failure) {
            if (!self) {
                return;
            }
            self->refreshButtons();
            // A failure of the question itself is shown as its text. A file error is turned into a
            // message from the file-message texts.
            if (!failure.isEmpty()) {
                self->c_.dialogs.information(self, failure);
            } else if (answer && *answer) {
                self->c_.dialogs.information(self,
                                             fileProblemText(**answer, self->c_.fileMessages()));
            }
        });
}

} // namespace dittaro
