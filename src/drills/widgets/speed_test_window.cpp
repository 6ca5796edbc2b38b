// SPDX-License-Identifier: GPL-3.0-or-later
#include "drills/widgets/speed_test_window.h"

#include "drills/drill_material.h"
#include "drills/speed_test_record.h"
#include "platform/widgets/named.h"
#include "platform/widgets/qt_text.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace dittaro {
namespace {

// The help context this window hands to DrillWindow.
constexpr int kHelpContext = 740;

// Builds a named spin box limited to [min, max]. QSpinBox clamps a setting outside that range to
// the nearest bound.
QSpinBox* spinBox(QWidget* parent, const char* name, int min, int max, int value,
                  const QString& suffix) {
    auto* box = named(new QSpinBox(parent), name);
    box->setRange(min, max);
    box->setValue(value);
    box->setSuffix(suffix);
    return box;
}

// A read-only table of whole-row selections with one column per header. Columns size to their
// contents and the last one takes what width is left.
QTableWidget* table(QWidget* parent, const char* name, const QStringList& headers) {
    auto* list = named(new QTableWidget(0, static_cast<int>(headers.size()), parent), name);
    list->setHorizontalHeaderLabels(headers);
    list->verticalHeader()->hide();
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    list->horizontalHeader()->setStretchLastSection(true);
    return list;
}

// Wide enough for every column whole, and no scroll bar across that would hide the last one.
void fitColumns(QTableWidget* list) {
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The width is both frame edges plus a vertical scroll bar's width, plus each column's wider
    // hint of header or content. Fill the list before calling this, since content hints depend on
    // the rows.
    int width = 2 * list->frameWidth() + list->verticalScrollBar()->sizeHint().width();
    for (int column = 0; column < list->columnCount(); ++column) {
        width += std::max(list->horizontalHeader()->sectionSizeHint(column),
                          static_cast<QAbstractItemView*>(list)->sizeHintForColumn(column));
    }
    list->setMinimumWidth(width);
}

// The cells go left to right from column 0. Each gets a new centred item, which replaces anything
// the table held in that cell.
void setRow(QTableWidget* list, int row, const QStringList& cells) {
    for (int column = 0; column < cells.size(); ++column) {
        auto* item = new QTableWidgetItem(cells[column]);
        item->setTextAlignment(Qt::AlignCenter);
        list->setItem(row, column, item);
    }
}

} // namespace

SpeedTestWindow::SpeedTestWindow(const DrillWindowContext& context,
                                 const SpeedTestSettings& settings, QWidget* parent)
    : DrillWindow(context, "speedTestWindow", drill_text::SpeedTestItem, kHelpContext, parent) {
    using namespace drill_text;
    const QString unit = QLatin1Char(' ') + texts().speedUnit();
    auto* settingsGroup = named(new QGroupBox(text(SettingsGroup), this), "settingsGroup");
    startSpeedBox = spinBox(settingsGroup, "startSpeedBox", kLowestDrillSpeed, kHighestDrillSpeed,
                            settings.startSpeed, unit);
    stepUpBox = spinBox(settingsGroup, "stepUpBox", kLowestStepPercent, kHighestStepPercent,
                        settings.stepUpPercent, QStringLiteral(" %"));
    stepDownBox = spinBox(settingsGroup, "stepDownBox", kLowestStepPercent, kHighestStepPercent,
                          settings.stepDownPercent, QStringLiteral(" %"));
    bandBox->setChecked(settings.band);
    auto* form = new QFormLayout(settingsGroup);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    form->addRow(text(StartSpeed), startSpeedBox);
    form->addRow(text(StepUp), stepUpBox);
    form->addRow(text(StepDown), stepDownBox);
    form->addRow(bandBox);

    callLabel = named(new QLabel(this), "callLabel");
    speedLabel = named(new QLabel(this), "speedLabel");
    scoreLabel = named(new QLabel(this), "scoreLabel");
    peakLabel = named(new QLabel(this), "peakLabel");
    auto* figures = new QHBoxLayout;
    for (QLabel* label : {callLabel, speedLabel, scoreLabel, peakLabel}) {
        QFont bold = label->font();
        bold.setBold(true);
        bold.setPointSizeF(bold.pointSizeF() * 1.2);
        label->setFont(bold);
        figures->addWidget(label);
    }

    answerField = named(new QLineEdit(this), "answerField");
    QFont big = answerField->font();
    big.setPointSizeF(big.pointSizeF() * 2);
    answerField->setFont(big);
    // Sixteen characters at most may be typed as a call.
    answerField->setMaxLength(16);
    auto* answerLabel = new QLabel(text(CallLabel), this);
    answerLabel->setBuddy(answerField);
    auto* answerRow = new QHBoxLayout;
    answerRow->addWidget(answerLabel);
    answerRow->addWidget(answerField, 1);

    resultList = table(this, "resultList",
                       {text(HeaderNumber), text(HeaderCall), text(HeaderTyped), text(HeaderResult),
                        text(HeaderSpeed), text(HeaderPoints)});
    topList = table(this, "topList",
                    {text(HeaderRank), text(HeaderDate), text(HeaderPoints), text(HeaderPeak),
                     text(HeaderRight)});
    auto* topHeading = new QLabel(text(TopList), this);
    QFont headingFont = topHeading->font();
    headingFont.setBold(true);
    topHeading->setFont(headingFont);
    auto* lists = new QHBoxLayout;
    lists->addWidget(resultList, 3);
    auto* topColumn = new QVBoxLayout;
    topColumn->addWidget(topHeading);
    topColumn->addWidget(topList);
    lists->addLayout(topColumn, 2);

    keysLabel->setText(text(SpeedTestKeys));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(closeButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(settingsGroup);
    layout->addLayout(figures);
    layout->addLayout(answerRow);
    layout->addWidget(messageLabel);
    layout->addWidget(keysLabel);
    layout->addLayout(lists, 1);
    layout->addLayout(buttons);
    resize(900, 640);

    // textEdited fires only for user edits, not for the setText below, so trimming the text does
    // not trigger this handler again.
    connect(answerField, &QLineEdit::textEdited, this, [this](const QString& typed) {
        // Pasted text keeps only what has a Morse code.
        QString kept;
        for (const QChar c : typed) {
            const std::string byte = toCp1252(QString(c));
            if (!byte.empty() && playableWord(byte)) {
                kept += c;
            }
        }
        if (kept != typed) {
            answerField->setText(kept);
        }
    });

    // The start message names the number of calls in a run, SpeedTest::kCalls.
    showMessage(text(EnterStartsRun).arg(SpeedTest::kCalls));
    refresh();
    // No run has been recorded yet, so the list is shown with the id 0 passed as this run.
    showTopList(0);
    applyBand();
    watchKeys();
    answerField->setFocus();
}

SpeedTestWindow::~SpeedTestWindow() {
    // The test is destroyed in the destructor body, while the tone and timers it was given still
    // exist.
    test_.reset();
}

SpeedTestSettings SpeedTestWindow::settings() const {
    return {startSpeedBox->value(), stepUpBox->value(), stepDownBox->value(), bandBox->isChecked()};
}

void SpeedTestWindow::enableSettings(bool enabled) {
    for (QWidget* widget :
         std::initializer_list<QWidget*>{startSpeedBox, stepUpBox, stepDownBox, bandBox}) {
        widget->setEnabled(enabled);
    }
}

void SpeedTestWindow::startRun() {
    // A table that cannot be read shows a message naming it, but the run still starts with
    // whatever words were read.
    const DrillWords table = readDrillWords(c_.randomTextDatabase, kCallSignTable);
    if (table.problem != DrillWords::Problem::None) {
        showMessage(text(drill_text::NoCallTable).arg(fromCp1252(kCallSignTable)), true);
    } else {
        showMessage(QString());
    }
    // Each run gets a new SpeedTest from the current settings. Its callbacks are attached before
    // start(), so every change reaches refresh.
    test_ = std::make_unique<SpeedTest>(settings(), tone(), c_.timers,
                                        [this](std::function<void()> call) { post(call); });
    test_->onChanged = [this] { refresh(); };
    test_->onFinished = [this] { runFinished(); };
    resultList->setRowCount(0);
    // listedResults_ goes back to 0 together with the emptied result list, so refresh adds rows
    // from the first result on.
    listedResults_ = 0;
    enableSettings(false);
    answerField->clear();
    answerField->setFocus();
    startedAt_ = std::chrono::system_clock::now();
    // The start time is taken just before the run starts and is later stored with its entry.
    test_->start(callSignsForRun(table.words, SpeedTest::kCalls));
}

void SpeedTestWindow::enterPressed() {
    if (!running()) {
        if (!mayStart()) {
            return;
        }
        startRun();
        return;
    }
    // While running, Enter submits the field's text.
    const std::string typed = toCp1252(answerField->text());
    const std::size_t before = test_->results().size();
    test_->answer(typed);
    // The field is cleared only when the test added a result. Text the test did not take stays in
    // the field.
    if (test_->results().size() != before) {
        answerField->clear();
    }
}

void SpeedTestWindow::f6Pressed() {
    // When repeat() does not replay and the current call has already been repeated, the window
    // says a call repeats only once.
    if (running() && !test_->repeat() && test_->repeatedCurrent()) {
        showMessage(text(drill_text::RepeatOnce));
    }
}

void SpeedTestWindow::endEarly() {
    // An aborted run does not go through runFinished. The settings are freed here and nothing is
    // recorded.
    test_->abort();
    enableSettings(true);
    showMessage(text(drill_text::EnterStartsRun).arg(SpeedTest::kCalls));
}

bool SpeedTestWindow::keyEvent(QObject* target, QKeyEvent* event, bool pressed) {
    // A character without a Morse code is no part of a call.
    if (pressed && target == answerField && event->text().size() == 1 &&
        event->text()[0].isPrint() && (event->modifiers() & Qt::ControlModifier) == 0) {
        const std::string byte = toCp1252(event->text());
        // A character outside Windows-1252 converts to an empty string and is refused like one
        // without a Morse code. The key is consumed, so it never reaches the field.
        if (byte.empty() || !playableWord(byte)) {
            showMessage(text(drill_text::NotMorse).arg(event->text()), true);
            return true;
        }
    }
    // Every other key is left to the window's normal handling.
    return false;
}

void SpeedTestWindow::playbackEnded() {
    if (test_) {
        test_->playbackEnded();
    }
}

void SpeedTestWindow::addResultRow(const CallResult& result) {
    using namespace drill_text;
    // Rows are appended, so the shown number is the 1-based position. A repeated call's result is
    // marked with F6.
    const int row = resultList->rowCount();
    resultList->insertRow(row);
    setRow(resultList, row,
           {QString::number(row + 1), fromCp1252(result.call).toUpper(),
            fromCp1252(result.answer).toUpper(),
            text(result.right ? Right : Wrong) +
                (result.repeated ? QStringLiteral(" (F6)") : QString()),
            texts().speed(result.speed), QString::number(result.points)});
    const QColor colour = result.right ? QColor(0, 128, 0) : QColor(187, 0, 0);
    // Column 3 is the result column, green for right and red for wrong.
    resultList->item(row, 3)->setForeground(colour);
    resultList->scrollToBottom();
}

void SpeedTestWindow::refresh() {
    using namespace drill_text;
    const int speed = test_ ? test_->speed() : startSpeedBox->value();
    // The call number is 0 until the test has left the Ready state.
    const int number = test_ && test_->state() != SpeedTest::State::Ready ? test_->callNumber() : 0;
    callLabel->setText(text(CallOf).arg(number).arg(SpeedTest::kCalls));
    speedLabel->setText(text(SpeedIs).arg(texts().speed(speed)));
    scoreLabel->setText(text(ScoreIs).arg(test_ ? test_->score() : 0));
    const int peak = test_ ? test_->peakSpeed() : 0;
    // A peak speed of 0 or less means none has been reached yet, shown as a dash.
    peakLabel->setText(text(PeakIs).arg(peak > 0 ? texts().speed(peak) : QStringLiteral("–")));
    if (test_) {
        const auto& results = test_->results();
        // Only results beyond listedResults_ are added, so each result gets exactly one row
        // however often refresh runs.
        for (; listedResults_ < static_cast<int>(results.size()); ++listedResults_) {
            addResultRow(results[static_cast<std::size_t>(listedResults_)]);
        }
    }
}

void SpeedTestWindow::runFinished() {
    enableSettings(true);
    runEnded();
    const auto entry = speedTestEntry(*test_, startedAt_, std::chrono::system_clock::now());
    // record returns the stored entry's id, or nothing when storing failed, in which case the top
    // list stays as it was.
    const std::optional<std::int64_t> id = record(entry);
    if (!id) {
        return; // the message says why
    }
    QString message =
        text(drill_text::RunComplete)
            .arg(test_->score())
            .arg(test_->peakSpeed() > 0 ? texts().speed(test_->peakSpeed()) : QStringLiteral("–"));
    // The rank is this run's 1-based place among the top kTopListRuns runs. It is 0 when the run
    // is not among them or the history cannot be read, and then no rank is added to the message.
    const int rank = [&] {
        try {
            const auto runs = c_.history.topList(kTopListRuns);
            for (std::size_t i = 0; i < runs.size(); ++i) {
                if (runs[i].entry == *id) {
                    return static_cast<int>(i) + 1;
                }
            }
        } catch (const std::exception&) {
        }
        return 0;
    }();
    if (rank > 0) {
        message += QLatin1Char(' ') + text(drill_text::TopListRank).arg(rank);
    }
    showMessage(message);
    showTopList(*id);
}

void SpeedTestWindow::showTopList(std::int64_t thisRun) {
    std::vector<TopListRun> runs;
    try {
        // On a history error the message says so and runs stays empty, so the list is cleared.
        runs = c_.history.topList(kTopListRuns);
    } catch (const std::exception& error) {
        showMessage(text(drill_text::HistoryFailed).arg(QString::fromStdString(error.what())),
                    true);
    }
    topList->setRowCount(static_cast<int>(runs.size()));
    for (int row = 0; row < static_cast<int>(runs.size()); ++row) {
        const TopListRun& run = runs[static_cast<std::size_t>(row)];
        // The date column shows the first 16 characters of the run's local time. The last column
        // shows right calls out of all calls.
        setRow(topList, row,
               {QString::number(row + 1), QString::fromStdString(run.localTime.substr(0, 16)),
                QString::number(run.score.score),
                run.score.peakSpeed > 0 ? texts().speed(run.score.peakSpeed) : QStringLiteral("–"),
                QStringLiteral("%1/%2").arg(run.score.rightCalls).arg(run.score.calls)});
        // The row of the run just recorded is highlighted yellow across every column.
        if (run.entry == thisRun) {
            for (int column = 0; column < topList->columnCount(); ++column) {
                topList->item(row, column)->setBackground(QColor(255, 255, 80));
            }
        }
    }
    // The width is fitted after the rows are filled, so it covers the widest entry.
    fitColumns(topList);
}

} // namespace dittaro
