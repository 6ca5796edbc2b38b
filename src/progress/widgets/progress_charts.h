// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The plots of the progress window, each a chart made from what the history says about a
// period. Series over time are made per practice type, in the order of kAllPracticeTypes:
// a new kind of practice shows as a further series without a change here. The x values are
// the places of the buckets on the period's time axis (bucket_axis.h); each point carries its
// tooltip (chart_tips.h).

#include "progress/history_queries.h"
#include "progress/widgets/progress_texts.h"

#include <QColor>
#include <QLocale>
#include <QString>
#include <memory>
#include <string>

class QChart;

namespace dittaro {

struct PlotFrame {
    ProgressTexts texts;
    QLocale dates;   // month and day names in the interface language
    QLocale numbers; // the tips' decimal separator: the regional settings'
    QString speedUnit;
    std::string today; // "YYYY-MM-DD"
};

// The name of a practice type in the interface language.
QString practiceTypeName(PracticeType type, const ProgressTexts& texts);
// The colour of a practice type, the same in every plot.
QColor practiceTypeColour(PracticeType type);

// Each is nothing when its plot has nothing to show.
std::unique_ptr<QChart> errorRateChart(const ProgressData& data, const PlotFrame& frame);
// The character speed of each type, and its effective speed where Farnsworth spacing made it
// differ.
std::unique_ptr<QChart> speedChart(const ProgressData& data, const PlotFrame& frame);
// By day, whatever the period's buckets.
std::unique_ptr<QChart> kochLevelChart(const ProgressData& data, const PlotFrame& frame);
// The characters sent often enough, weakest first.
std::unique_ptr<QChart> characterChart(const ProgressData& data, const PlotFrame& frame);
// Sent characters down, copied ones across; a cell's colour grows with its count, which the
// series keeps as the property "counts".
std::unique_ptr<QChart> confusionChart(const ProgressData& data, const PlotFrame& frame);
// Stacked by type, every bucket of the period (a day without practice stands at 0).
std::unique_ptr<QChart> minutesChart(const ProgressData& data, const PlotFrame& frame);
// The straight key's fist: dot length and dash-to-dot ratio; and the gaps against the ideal.
std::unique_ptr<QChart> fistLengthChart(const ProgressData& data, const PlotFrame& frame);
std::unique_ptr<QChart> fistGapChart(const ProgressData& data, const PlotFrame& frame);

// The call-sign speed test: each bucket's best score and highest peak speed.
std::unique_ptr<QChart> speedTestChart(const ProgressData& data, const PlotFrame& frame);
// Instant recognition's reaction time per character, slowest first.
std::unique_ptr<QChart> reactionTimeChart(const ProgressData& data, const PlotFrame& frame);

// A character as the plots show it ("nothing" for none).
QString characterLabel(char character, const ProgressTexts& texts);

} // namespace dittaro
