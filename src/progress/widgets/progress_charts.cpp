// SPDX-License-Identifier: GPL-3.0-or-later
#include "progress/widgets/progress_charts.h"

#include "platform/widgets/qt_text.h"
#include "progress/widgets/bucket_axis.h"
#include "progress/widgets/chart_tips.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QLegend>
#include <QLineSeries>
#include <QPen>
#include <QScatterSeries>
#include <QStackedBarSeries>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <optional>

namespace dittaro {
namespace {

using Text = ProgressText;

// The date labels come formatted in the interface language. The axes' numbers are left to
// Qt Charts' own formatting: with localised numbers it draws no labels on a vertical axis.
std::unique_ptr<QChart> newChart(Qt::Alignment legend = Qt::AlignBottom) {
    auto chart = std::make_unique<QChart>();
    // Animation is off, so series and axes appear in their final place at once.
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->setAlignment(legend);
    // With this on, the legend shows a marker's whole name as a tooltip when it has no room to
    // draw it.
    chart->legend()->setShowToolTips(true);
    return chart;
}

// Every label drawn whole: a shortened one ("…") names nothing; labels that would overlap
// are left out instead.
template <typename Axis> Axis* whole(Axis* axis) {
    axis->setTruncateLabels(false);
    // Returning the same pointer lets a caller wrap the new expression directly, as in whole(new
    // QValueAxis).
    return axis;
}

// Builds a value axis that starts at 0 and reaches 10 % above the highest value, so the top point
// does not touch the edge. For example, a highest of 42 gives 46.2 before nice numbers round it. A
// highest of 0 or below still gives the range 0 to 1.
QValueAxis* valueAxis(const QString& title, double highest, const char* format = "%g") {
    auto* axis = whole(new QValueAxis);
    axis->setTitleText(title);
    axis->setLabelFormat(QString::fromLatin1(format));
    axis->setRange(0, highest > 0 ? highest * 1.1 : 1);
    // Nice numbers may move both ends of the range to round values, so the minimum is set back to
    // 0 after it.
    axis->applyNiceNumbers();
    axis->setMin(0);
    return axis;
}

// An axis of error percentages: up to 100 % at most while no rate exceeds it (nice numbers
// would lift a rate of 92 % to an axis of 150 %).
QValueAxis* percentAxis(const QString& title, double highest) {
    QValueAxis* axis = valueAxis(title, highest);
    // The cap applies only when every rate fits under 100. A rate above 100 keeps the rounded
    // maximum, so its point stays on the plot.
    if (highest <= 100 && axis->max() > 100) {
        axis->setMax(100);
        axis->setTickCount(6); // every 20 %
    }
    return axis;
}

// A whole-numbered axis from 0 with at most about eight ticks.
QValueAxis* countAxis(const QString& title, int highest) {
    auto* axis = whole(new QValueAxis);
    axis->setTitleText(title);
    axis->setLabelFormat(QStringLiteral("%d"));
    // One step above the highest leaves room over the top point. The floor of 2 keeps a span even
    // when the highest is 0.
    const int top = std::max(highest + 1, 2);
    axis->setRange(0, top);
    axis->setTickType(QValueAxis::TicksDynamic);
    axis->setTickAnchor(0);
    // The interval is top divided by 8, rounded up. For example, highest 20 gives top 21 and
    // interval (21 + 7) / 8 = 3, so ticks fall at 0, 3, …, 21. Highest 0 gives top 2 and interval
    // 1.
    axis->setTickInterval(std::max(1, (top + 7) / 8));
    return axis;
}

// The bucket axis builds its category axis from the date locale and the frame's day and month
// formats. The axis is added to the chart along the bottom and returned for the series to attach
// to.
QAbstractAxis* timeAxis(QChart& chart, const BucketAxis& buckets, const PlotFrame& frame) {
    QCategoryAxis* axis = whole(
        buckets.axis(frame.dates, frame.texts[Text::DayFormat], frame.texts[Text::MonthFormat]));
    chart.addAxis(axis, Qt::AlignBottom);
    return axis;
}

// Names a bucket in a tooltip at its own granularity. A week uses the week text around the
// bucket's day, and a month uses the month format.
QString tipDate(const BucketAxis& buckets, int index, const PlotFrame& frame) {
    const QDate day = buckets.day(index);
    switch (buckets.bucket()) {
    case Bucket::Week:
        return frame.texts[Text::WeekTip].arg(
            frame.dates.toString(day, frame.texts[Text::DayTipFormat]));
    case Bucket::Month:
        return frame.dates.toString(day, frame.texts[Text::MonthFormat]);
    case Bucket::Day:
        // The day case breaks out to the shared return, so any value the switch does not name also
        // gets the day format.
        break;
    }
    return frame.dates.toString(day, frame.texts[Text::DayTipFormat]);
}

// Uses fixed notation in the regional number locale. For example, 12.345 with one decimal becomes
// "12.3" or "12,3", depending on the decimal separator.
QString number(const PlotFrame& frame, double value, int decimals = 1) {
    return frame.numbers.toString(value, 'f', decimals);
}

// Collects every point's bucket key in point order, duplicates included, as the list firstDay
// receives.
template <typename Point> std::vector<std::string> bucketsOf(const std::vector<Point>& points) {
    std::vector<std::string> buckets;
    for (const Point& point : points) {
        buckets.push_back(point.bucket);
    }
    return buckets;
}

// The types the points hold, in the order of kAllPracticeTypes.
template <typename Point> std::vector<PracticeType> typesOf(const std::vector<Point>& points) {
    // The loop runs over kAllPracticeTypes rather than over the points. Each type therefore
    // appears once, and series order follows that list whatever order the points arrive in.
    std::vector<PracticeType> types;
    for (PracticeType type : kAllPracticeTypes) {
        if (std::any_of(points.begin(), points.end(),
                        [type](const Point& point) { return point.type == type; })) {
            types.push_back(type);
        }
    }
    return types;
}

// Beyond this many points their marks would hide the line, and take long to draw.
constexpr int kMostMarkedPoints = 120;

// Callers append every point before calling this, so the count checked here is final. A line with
// 120 points or fewer keeps the marks lineSeries turned on. Bar and scatter series fail the cast
// and are left as they are.
void add(QChart& chart, QAbstractSeries* series, std::initializer_list<QAbstractAxis*> axes) {
    if (auto* line = qobject_cast<QLineSeries*>(series);
        line != nullptr && line->count() > kMostMarkedPoints) {
        line->setPointsVisible(false);
    }
    // attachAxis needs the series and the axes to belong to the chart already. This line therefore
    // comes first, and every caller adds its axes to the chart before calling add.
    chart.addSeries(series);
    for (QAbstractAxis* axis : axes) {
        series->attachAxis(axis);
    }
}

QString sourceText(PracticeType type) {
    const std::string_view source = sourceName(type);
    // The length is passed explicitly because a string_view need not end in a null character.
    return QString::fromLatin1(source.data(), static_cast<qsizetype>(source.size()));
}

// The object name carries the type's source name rather than the translated legend name, so it
// does not change with the interface language. Point marks start visible; add hides them on long
// series.
QLineSeries* lineSeries(const QString& name, const QColor& colour, const QString& objectName) {
    auto* series = new QLineSeries;
    series->setName(name);
    series->setObjectName(objectName);
    series->setPointsVisible(true);
    QPen pen(colour);
    pen.setWidthF(2);
    series->setPen(pen);
    return series;
}

QColor cellColour(int count, int most) {
    // From a pale yellow for one to a deep red for the most frequent confusion.
    const double t = most > 1 ? static_cast<double>(count - 1) / (most - 1) : 1.0;
    const auto mix = [t](int from, int to) {
        return static_cast<int>(std::lround(from + (to - from) * t));
    };
    // For example, most 5 and count 3 give t = 0.5 and the colour (222, 112, 89). A count of 1
    // gives (255, 224, 140), and the most gives (189, 0, 38).
    return QColor(mix(255, 189), mix(224, 0), mix(140, 38));
}

} // namespace

QString practiceTypeName(PracticeType type, const ProgressTexts& texts) {
    switch (type) {
    case PracticeType::Groups:
        return texts[Text::Groups];
    case PracticeType::RandomTexts:
        return texts[Text::RandomTexts];
    case PracticeType::TextField:
        return texts[Text::TextField];
    case PracticeType::KochMode:
        return texts[Text::KochMode];
    case PracticeType::KochTrainer:
        return texts[Text::KochTrainer];
    case PracticeType::Keyer:
        return texts[Text::Keyer];
    case PracticeType::StraightKey:
        return texts[Text::StraightKey];
    case PracticeType::CallSignTest:
        return texts[Text::CallSignTest];
    case PracticeType::Recognition:
        return texts[Text::Recognition];
    case PracticeType::EchoTrainer:
        return texts[Text::EchoTrainer];
    }
    // Reached only for a value outside the named enumerators; it falls back to the type's source
    // name.
    return QString::fromLatin1(sourceName(type));
}

QColor practiceTypeColour(PracticeType type) {
    static const QColor palette[] = {
        QColor(31, 119, 180),  QColor(255, 127, 14), QColor(44, 160, 44),   QColor(214, 39, 40),
        QColor(148, 103, 189), QColor(140, 86, 75),  QColor(227, 119, 194), QColor(127, 127, 127),
        QColor(188, 189, 34),  QColor(23, 190, 207),
    };
    // The type's place in kAllPracticeTypes picks the colour. The modulo wraps the place into the
    // ten-entry palette, so an eleventh type would reuse the first colour.
    const auto* found = std::find(std::begin(kAllPracticeTypes), std::end(kAllPracticeTypes), type);
    const auto index = static_cast<std::size_t>(found - std::begin(kAllPracticeTypes));
    return palette[index % std::size(palette)];
}

QString characterLabel(char character, const ProgressTexts& texts) {
    if (character == kNoCharacter) {
        return texts[Text::NoCharacter];
    }
    // Any other byte is decoded as CP1252 into a one-character string.
    return fromCp1252(std::string(1, character));
}

std::unique_ptr<QChart> errorRateChart(const ProgressData& data, const PlotFrame& frame) {
    // A null chart tells the caller this plot has nothing to show.
    if (data.errorRates.empty()) {
        return nullptr;
    }
    // The axis runs from the day firstDay chooses, given data.since and the points' buckets, up to
    // today, in the data's bucket size.
    const BucketAxis buckets(firstDay(data.since, bucketsOf(data.errorRates), frame.today),
                             frame.today, data.bucket);
    auto chart = newChart(Qt::AlignRight);
    QAbstractAxis* x = timeAxis(*chart, buckets, frame);
    double highest = 0;
    for (const ErrorRatePoint& point : data.errorRates) {
        highest = std::max(highest, point.percent);
    }
    // The highest rate over all types sets one shared percentage axis.
    QValueAxis* y = percentAxis(frame.texts[Text::ErrorPercentAxis], highest);
    chart->addAxis(y, Qt::AlignLeft);
    for (PracticeType type : typesOf(data.errorRates)) {
        const QString name = practiceTypeName(type, frame.texts);
        QLineSeries* series = lineSeries(name, practiceTypeColour(type), sourceText(type));
        QStringList tips;
        for (const ErrorRatePoint& point : data.errorRates) {
            const int index = buckets.indexOf(point.bucket);
            // Points of other types, and points whose bucket lies outside the time axis, are
            // skipped.
            if (point.type != type || index < 0) {
                continue;
            }
            // A tip is appended exactly when a point is, so the i-th tip belongs to the i-th
            // point.
            series->append(index, point.percent);
            // The three-argument arg fills the date, type name and percentage (one decimal). The
            // two chained calls then fill the next two markers with the error and character
            // counts.
            tips << frame.texts[Text::ErrorRateTip]
                        .arg(tipDate(buckets, index, frame), name, number(frame, point.percent))
                        .arg(point.errors)
                        .arg(point.characters);
        }
        add(*chart, series, {x, y});
        attachTips(series, tips);
    }
    return chart;
}

std::unique_ptr<QChart> speedChart(const ProgressData& data, const PlotFrame& frame) {
    if (data.speeds.empty()) {
        return nullptr;
    }
    const BucketAxis buckets(firstDay(data.since, bucketsOf(data.speeds), frame.today), frame.today,
                             data.bucket);
    auto chart = newChart(Qt::AlignRight);
    QAbstractAxis* x = timeAxis(*chart, buckets, frame);
    double highest = 0;
    for (const SpeedPoint& point : data.speeds) {
        // Both speeds count toward the axis top, so a dashed effective line never runs above the
        // plot.
        highest = std::max({highest, point.characterSpeed, point.effectiveSpeed});
    }
    QValueAxis* y = valueAxis(frame.texts[Text::SpeedAxis].arg(frame.speedUnit), highest, "%d");
    chart->addAxis(y, Qt::AlignLeft);
    for (PracticeType type : typesOf(data.speeds)) {
        const QString name = practiceTypeName(type, frame.texts);
        // A type gets an effective-speed series only if at least one of its points differs from
        // its character speed by 0.05 or more. For example, 20 against 15 qualifies, while 18.00
        // against 18.03 counts as the same speed.
        const bool farnsworth =
            std::any_of(data.speeds.begin(), data.speeds.end(), [type](const SpeedPoint& p) {
                return p.type == type && std::abs(p.effectiveSpeed - p.characterSpeed) >= 0.05;
            });
        const QString source = sourceText(type);
        QLineSeries* character = lineSeries(name, practiceTypeColour(type), source);
        QLineSeries* effective = nullptr;
        if (farnsworth) {
            effective = lineSeries(frame.texts[Text::EffectiveSpeed].arg(name),
                                   practiceTypeColour(type), source + QStringLiteral("-effective"));
            QPen pen = effective->pen();
            pen.setStyle(Qt::DashLine);
            effective->setPen(pen);
        }
        QStringList characterTips;
        QStringList effectiveTips;
        for (const SpeedPoint& point : data.speeds) {
            const int index = buckets.indexOf(point.bucket);
            if (point.type != type || index < 0) {
                continue;
            }
            const QString date = tipDate(buckets, index, frame);
            character->append(index, point.characterSpeed);
            characterTips << frame.texts[Text::SpeedTip].arg(
                date, character->name(), number(frame, point.characterSpeed, 0), frame.speedUnit);
            // Both series take a point at each kept bucket, so the two lines share their x values.
            if (effective) {
                effective->append(index, point.effectiveSpeed);
                effectiveTips << frame.texts[Text::SpeedTip].arg(
                    date, effective->name(), number(frame, point.effectiveSpeed, 0),
                    frame.speedUnit);
            }
        }
        add(*chart, character, {x, y});
        attachTips(character, characterTips);
        if (effective) {
            add(*chart, effective, {x, y});
            attachTips(effective, effectiveTips);
        }
    }
    return chart;
}

// Levels are keyed by each point's day, and the axis is always built with daily buckets.
std::unique_ptr<QChart> kochLevelChart(const ProgressData& data, const PlotFrame& frame) {
    if (data.kochLevels.empty()) {
        return nullptr;
    }
    std::vector<std::string> days;
    int highest = 0;
    for (const KochLevelPoint& point : data.kochLevels) {
        days.push_back(point.day);
        highest = std::max(highest, point.level);
    }
    const BucketAxis buckets(firstDay(data.since, days, frame.today), frame.today, Bucket::Day);
    auto chart = newChart();
    QAbstractAxis* x = timeAxis(*chart, buckets, frame);
    // Levels are whole numbers, so the count axis gives integer ticks.
    QValueAxis* y = countAxis(frame.texts[Text::KochLevelAxis], highest);
    chart->addAxis(y, Qt::AlignLeft);
    QLineSeries* series =
        lineSeries(frame.texts[Text::KochLevelTab], practiceTypeColour(PracticeType::KochTrainer),
                   QStringLiteral("koch-level"));
    QStringList tips;
    for (const KochLevelPoint& point : data.kochLevels) {
        const int index = buckets.indexOf(point.day);
        if (index < 0) {
            continue;
        }
        series->append(index, point.level);
        tips
            << frame.texts[Text::KochLevelTip].arg(tipDate(buckets, index, frame)).arg(point.level);
    }
    // The chart has a single series, so its legend is hidden.
    add(*chart, series, {x, y});
    attachTips(series, tips);
    chart->legend()->hide();
    return chart;
}

// Bars follow the order of data.characters, one bar per entry.
std::unique_ptr<QChart> characterChart(const ProgressData& data, const PlotFrame& frame) {
    if (data.characters.empty()) {
        return nullptr;
    }
    auto chart = newChart();
    auto* set = new QBarSet(frame.texts[Text::ErrorPercentAxis]);
    set->setColor(QColor(214, 39, 40));
    QStringList labels;
    QStringList tips;
    double highest = 0;
    for (const CharacterErrorRate& rate : data.characters) {
        const QString label = characterLabel(rate.character, frame.texts);
        // The label and the bar value are appended together, so bar i sits over label i.
        labels << label;
        set->append(rate.percent);
        highest = std::max(highest, rate.percent);
        QString tip = frame.texts[Text::CharacterTip]
                          .arg(label, number(frame, rate.percent))
                          .arg(rate.missed)
                          .arg(rate.sent);
        // The confusion text is appended only when the rate names a character it was mistaken for.
        if (rate.confusedWith) {
            tip += frame.texts[Text::CharacterConfusionTip].arg(
                characterLabel(*rate.confusedWith, frame.texts));
        }
        tips << tip;
    }
    auto* series = new QBarSeries;
    series->setObjectName(QStringLiteral("characters"));
    series->append(set);
    auto* x = whole(new QBarCategoryAxis);
    x->setTitleText(frame.texts[Text::CharacterAxis]);
    x->append(labels);
    chart->addAxis(x, Qt::AlignBottom);
    QValueAxis* y = percentAxis(frame.texts[Text::ErrorPercentAxis], highest);
    chart->addAxis(y, Qt::AlignLeft);
    add(*chart, series, {x, y});
    // Tips go to the bar set, not to the series, one per bar in the same order.
    attachTips(set, tips);
    chart->legend()->hide();
    return chart;
}

std::unique_ptr<QChart> confusionChart(const ProgressData& data, const PlotFrame& frame) {
    if (data.confusions.empty()) {
        return nullptr;
    }
    // Rows and columns in character order, "nothing" last (an extra copy, a missed one).
    const auto order = [](char a, char b) {
        // kNoCharacter sorts after every real character. Real characters compare as unsigned
        // bytes, so CP1252 letters above 127 come after ASCII.
        if ((a == kNoCharacter) != (b == kNoCharacter)) {
            return b == kNoCharacter;
        }
        return static_cast<unsigned char>(a) < static_cast<unsigned char>(b);
    };
    std::vector<char> sent;
    std::vector<char> copied;
    int most = 0;
    for (const Confusion& cell : data.confusions) {
        sent.push_back(cell.sent);
        copied.push_back(cell.copied);
        most = std::max(most, cell.count);
    }
    // Each axis is sorted and stripped of duplicates separately, so the sent rows and copied
    // columns can hold different characters.
    for (std::vector<char>* characters : {&sent, &copied}) {
        std::sort(characters->begin(), characters->end(), order);
        characters->erase(std::unique(characters->begin(), characters->end()), characters->end());
    }
    // Gives a character's row or column. Every character looked up was gathered from the same
    // confusions, so it is always found.
    const auto placeOf = [](const std::vector<char>& characters, char c) {
        return static_cast<int>(std::find(characters.begin(), characters.end(), c) -
                                characters.begin());
    };
    const auto categoryAxis = [&frame](const std::vector<char>& characters, const QString& title) {
        auto* axis = whole(new QCategoryAxis);
        axis->setTitleText(title);
        axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
        // Half a unit of margin on each side centres category i on the value i and gives every
        // cell a full width.
        axis->setRange(-0.5, static_cast<double>(characters.size()) - 0.5);
        for (std::size_t i = 0; i < characters.size(); ++i) {
            // "Nothing" is a dash on the axis; its tips say it in words.
            axis->append(characters[i] == kNoCharacter ? QStringLiteral("\u2013")
                                                       : characterLabel(characters[i], frame.texts),
                         static_cast<double>(i));
        }
        return axis;
    };

    auto chart = newChart();
    QCategoryAxis* x = categoryAxis(copied, frame.texts[Text::CopiedAxis]);
    QCategoryAxis* y = categoryAxis(sent, frame.texts[Text::SentAxis]);
    // Reversed so that the first sent character is at the top row.
    y->setReverse(true);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    auto* series = new QScatterSeries;
    series->setObjectName(QStringLiteral("confusions"));
    series->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
    series->setBorderColor(Qt::white);
    QVariantList counts;
    QStringList tips;
    QHash<int, QHash<QXYSeries::PointConfiguration, QVariant>> colours;
    for (const Confusion& cell : data.confusions) {
        const QString from = characterLabel(cell.sent, frame.texts);
        const QString to = characterLabel(cell.copied, frame.texts);
        // series->count() before the append is the index of the point about to be added, so each
        // colour is keyed to its own cell.
        colours[series->count()][QXYSeries::PointConfiguration::Color] =
            cellColour(cell.count, most);
        series->append(placeOf(copied, cell.copied), placeOf(sent, cell.sent));
        counts << cell.count;
        // A missing copy and an extra copy get their own wording; every other cell names both
        // characters.
        tips << (cell.copied == kNoCharacter
                     ? frame.texts[Text::MissingTip].arg(from).arg(cell.count)
                 : cell.sent == kNoCharacter
                     ? frame.texts[Text::ExtraTip].arg(to).arg(cell.count)
                     : frame.texts[Text::ConfusionTip].arg(from, to).arg(cell.count));
    }
    add(*chart, series, {x, y});
    series->setPointsConfiguration(colours);
    // Kept in point order next to the points, so the i-th count belongs to the i-th cell.
    series->setProperty("counts", counts);
    attachTips(series, tips);
    // Each cell fills its place in the grid, whatever the window's size.
    const double columns = static_cast<double>(copied.size());
    const double rows = static_cast<double>(sent.size());
    // The marker size is recomputed on each change of the plot area. The connection has the series
    // as its context, so it ends when the series is destroyed.
    QObject::connect(chart.get(), &QChart::plotAreaChanged, series,
                     [series, columns, rows](const QRectF& area) {
                         // A square side is the smaller of the column width and the row height,
                         // never below 4 pixels. For example, a 400 × 300 area with 10 columns and
                         // 6 rows gives min(40, 50) = 40.
                         series->setMarkerSize(
                             std::max(4.0, std::min(area.width() / columns, area.height() / rows)));
                     });
    chart->legend()->hide();
    return chart;
}

std::unique_ptr<QChart> minutesChart(const ProgressData& data, const PlotFrame& frame) {
    if (data.minutes.empty()) {
        return nullptr;
    }
    const BucketAxis buckets(firstDay(data.since, bucketsOf(data.minutes), frame.today),
                             frame.today, data.bucket);
    auto chart = newChart(Qt::AlignRight);
    QAbstractAxis* x = timeAxis(*chart, buckets, frame);
    // Holds the sum of all types per bucket, that is, the height of each stack.
    std::vector<double> totals(static_cast<std::size_t>(buckets.size()));
    auto* series = new QStackedBarSeries;
    series->setObjectName(QStringLiteral("minutes"));
    series->setBarWidth(0.8);
    std::vector<std::pair<QBarSet*, QStringList>> sets;
    for (PracticeType type : typesOf(data.minutes)) {
        const QString name = practiceTypeName(type, frame.texts);
        // Points of one type in the same bucket are added together.
        std::vector<double> minutes(static_cast<std::size_t>(buckets.size()));
        for (const PracticeMinutes& point : data.minutes) {
            const int index = buckets.indexOf(point.bucket);
            if (point.type == type && index >= 0) {
                minutes[static_cast<std::size_t>(index)] += point.minutes;
            }
        }
        auto* set = new QBarSet(name);
        set->setObjectName(sourceText(type));
        set->setColor(practiceTypeColour(type));
        QStringList tips;
        // Every set takes a value for every bucket, zeros included, so set entry i stays over axis
        // place i in each stack.
        for (int index = 0; index < buckets.size(); ++index) {
            const double value = minutes[static_cast<std::size_t>(index)];
            set->append(value);
            totals[static_cast<std::size_t>(index)] += value;
            // A bucket without minutes gets an empty tip, which keeps the tips aligned with the
            // values.
            tips << (value > 0 ? frame.texts[Text::MinutesTip].arg(tipDate(buckets, index, frame),
                                                                   name, number(frame, value, 0))
                               : QString());
        }
        series->append(set);
        sets.emplace_back(set, tips);
    }
    // The tallest stack sets the axis top.
    QValueAxis* y = valueAxis(frame.texts[Text::MinutesAxis],
                              *std::max_element(totals.begin(), totals.end()), "%d");
    chart->addAxis(y, Qt::AlignLeft);
    add(*chart, series, {x, y});
    // Each set was kept with its tips so that they can be attached once the series belongs to the
    // chart.
    for (const auto& [set, tips] : sets) {
        attachTips(set, tips);
    }
    return chart;
}

namespace {

// One measure of the fist over time, as a series of the points that have it.
QLineSeries* fistSeries(const ProgressData& data, const BucketAxis& buckets, const PlotFrame& frame,
                        const QString& name, const QColor& colour, const char* objectName,
                        std::optional<double> FistMeasures::*measure, const QString& unit,
                        int decimals, double& highest) {
    // The member pointer picks which optional measure of each point's mean this series plots.
    QLineSeries* series = lineSeries(name, colour, QString::fromLatin1(objectName));
    QStringList tips;
    for (const FistPoint& point : data.fist) {
        const int index = buckets.indexOf(point.bucket);
        const std::optional<double>& value = point.mean.*measure;
        // Points outside the axis, and points lacking this measure, are skipped.
        if (index < 0 || !value) {
            continue;
        }
        series->append(index, *value);
        // highest is shared with the caller and is only ever raised. A chart can pass one
        // accumulator through several calls to size a single axis.
        highest = std::max(highest, *value);
        tips << frame.texts[Text::FistTip].arg(tipDate(buckets, index, frame), name,
                                               number(frame, *value, decimals) + unit);
    }
    attachTips(series, tips);
    return series;
}

// Both fist charts build their axis this way from the same points, so their time axes match.
BucketAxis fistBuckets(const ProgressData& data, const PlotFrame& frame) {
    return BucketAxis(firstDay(data.since, bucketsOf(data.fist), frame.today), frame.today,
                      data.bucket);
}

} // namespace

std::unique_ptr<QChart> fistLengthChart(const ProgressData& data, const PlotFrame& frame) {
    if (data.fist.empty()) {
        return nullptr;
    }
    const BucketAxis buckets = fistBuckets(data, frame);
    auto chart = newChart();
    QAbstractAxis* x = timeAxis(*chart, buckets, frame);
    double longest = 0;
    double highestRatio = 0;
    QLineSeries* dots =
        fistSeries(data, buckets, frame, frame.texts[Text::DotLength], QColor(31, 119, 180),
                   "dot-length", &FistMeasures::dotMs, QStringLiteral(" ms"), 0, longest);
    const QString ratioName = frame.texts[Text::DashDotRatio];
    QLineSeries* ratio =
        fistSeries(data, buckets, frame, ratioName, QColor(255, 127, 14), "dash-dot-ratio",
                   &FistMeasures::dashDotRatio, QString(), 2, highestRatio);
    QValueAxis* dotAxis = valueAxis(frame.texts[Text::DotLengthAxis], longest, "%d");
    // A floor of 3 keeps the standard dash-to-dot ratio of 3 on the right axis even when every
    // measured ratio is lower.
    QValueAxis* ratioAxis = valueAxis(ratioName, std::max(highestRatio, 3.0), "%.1f");
    chart->addAxis(dotAxis, Qt::AlignLeft);
    chart->addAxis(ratioAxis, Qt::AlignRight);
    // Each series attaches to its own vertical axis: dot lengths on the left, ratios on the right.
    add(*chart, dots, {x, dotAxis});
    add(*chart, ratio, {x, ratioAxis});
    return chart;
}

std::unique_ptr<QChart> fistGapChart(const ProgressData& data, const PlotFrame& frame) {
    if (data.fist.empty()) {
        return nullptr;
    }
    const BucketAxis buckets = fistBuckets(data, frame);
    auto chart = newChart();
    QAbstractAxis* x = timeAxis(*chart, buckets, frame);
    // The accumulator starts at 100 so the 100 % reference line stays inside the axis even when
    // every gap is shorter.
    double highest = 100;
    const QString percent = QStringLiteral(" %");
    QLineSeries* element =
        fistSeries(data, buckets, frame, frame.texts[Text::ElementGap], QColor(44, 160, 44),
                   "element-gap", &FistMeasures::elementGapPercent, percent, 0, highest);
    QLineSeries* letter =
        fistSeries(data, buckets, frame, frame.texts[Text::LetterGap], QColor(148, 103, 189),
                   "letter-gap", &FistMeasures::letterGapPercent, percent, 0, highest);
    QLineSeries* word =
        fistSeries(data, buckets, frame, frame.texts[Text::WordGap], QColor(140, 86, 75),
                   "word-gap", &FistMeasures::wordGapPercent, percent, 0, highest);
    QValueAxis* y = valueAxis(frame.texts[Text::GapAxis], highest, "%d");
    chart->addAxis(y, Qt::AlignLeft);
    auto* ideal = new QLineSeries;
    ideal->setName(frame.texts[Text::IdealGap]);
    ideal->setObjectName(QStringLiteral("ideal-gap"));
    QPen pen(Qt::gray);
    pen.setStyle(Qt::DashLine);
    ideal->setPen(pen);
    // The reference line spans from -0.5 to size - 0.5, the full width of the bucket axis.
    ideal->append(-0.5, 100);
    ideal->append(buckets.size() - 0.5, 100);
    add(*chart, ideal, {x, y});
    for (QLineSeries* series : {element, letter, word}) {
        add(*chart, series, {x, y});
    }
    return chart;
}

std::unique_ptr<QChart> speedTestChart(const ProgressData& data, const PlotFrame& frame) {
    if (data.speedTests.empty()) {
        return nullptr;
    }
    const BucketAxis buckets(firstDay(data.since, bucketsOf(data.speedTests), frame.today),
                             frame.today, data.bucket);
    auto chart = newChart();
    QAbstractAxis* x = timeAxis(*chart, buckets, frame);
    const QColor colour = practiceTypeColour(PracticeType::CallSignTest);
    QLineSeries* score = lineSeries(frame.texts[Text::BestScore], colour, QStringLiteral("score"));
    QLineSeries* peak = lineSeries(frame.texts[Text::PeakSpeed], QColor(31, 119, 180),
                                   QStringLiteral("peak-speed"));
    QPen dashed = peak->pen();
    dashed.setStyle(Qt::DashLine);
    peak->setPen(dashed);
    QStringList scoreTips;
    QStringList peakTips;
    int highestScore = 0;
    int highestSpeed = 0;
    // Each kept bucket adds one point to each line, so the score and peak lines share their x
    // values.
    for (const SpeedTestPoint& point : data.speedTests) {
        const int index = buckets.indexOf(point.bucket);
        if (index < 0) {
            continue;
        }
        const QString date = tipDate(buckets, index, frame);
        score->append(index, point.bestScore);
        peak->append(index, point.peakSpeed);
        highestScore = std::max(highestScore, point.bestScore);
        highestSpeed = std::max(highestSpeed, point.peakSpeed);
        // The score tip shows the plain number, the peak tip shows the speed with its unit, and
        // both add the run count as the next marker.
        scoreTips << frame.texts[Text::SpeedTestTip]
                         .arg(date, score->name(), QString::number(point.bestScore))
                         .arg(point.runs);
        peakTips << frame.texts[Text::SpeedTestTip]
                        .arg(date, peak->name(),
                             QStringLiteral("%1 %2").arg(point.peakSpeed).arg(frame.speedUnit))
                        .arg(point.runs);
    }
    // Score and peak speed have separate vertical axes, each sized by its own highest value.
    QValueAxis* scoreAxis = valueAxis(frame.texts[Text::ScoreAxis], highestScore, "%d");
    QValueAxis* speedAxis =
        valueAxis(frame.texts[Text::SpeedAxis].arg(frame.speedUnit), highestSpeed, "%d");
    chart->addAxis(scoreAxis, Qt::AlignLeft);
    chart->addAxis(speedAxis, Qt::AlignRight);
    add(*chart, score, {x, scoreAxis});
    add(*chart, peak, {x, speedAxis});
    attachTips(score, scoreTips);
    attachTips(peak, peakTips);
    return chart;
}

std::unique_ptr<QChart> reactionTimeChart(const ProgressData& data, const PlotFrame& frame) {
    if (data.reactionTimes.empty()) {
        return nullptr;
    }
    auto chart = newChart();
    auto* set = new QBarSet(frame.texts[Text::ReactionTimeAxis]);
    set->setColor(practiceTypeColour(PracticeType::Recognition));
    QStringList labels;
    QStringList tips;
    double highest = 0;
    // Bars follow the order of data.reactionTimes, with label i under bar i.
    for (const CharacterReactionTime& time : data.reactionTimes) {
        const QString label = characterLabel(time.character, frame.texts);
        labels << label;
        set->append(time.reactionMs);
        highest = std::max(highest, time.reactionMs);
        tips << frame.texts[Text::ReactionTimeTip]
                    .arg(label, number(frame, time.reactionMs, 0))
                    .arg(time.answers);
    }
    auto* series = new QBarSeries;
    series->setObjectName(QStringLiteral("reaction-times"));
    series->append(set);
    auto* x = whole(new QBarCategoryAxis);
    x->setTitleText(frame.texts[Text::CharacterAxis]);
    x->append(labels);
    chart->addAxis(x, Qt::AlignBottom);
    // The highest reaction time sets the top of the millisecond axis.
    QValueAxis* y = valueAxis(frame.texts[Text::ReactionTimeAxis], highest, "%d");
    chart->addAxis(y, Qt::AlignLeft);
    add(*chart, series, {x, y});
    attachTips(set, tips);
    chart->legend()->hide();
    return chart;
}

} // namespace dittaro
