// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The tooltip of a plot: the value under the pointer in words. Each point of a series (or each
// bar of a set) carries its own text, kept on the series as the property "tips".

#include <QPointF>
#include <QStringList>

class QBarSet;
class QChartView;
class QObject;
class QXYSeries;

namespace dittaro {

// Tip i belongs to point i.
void attachTips(QXYSeries* series, const QStringList& tips);
void attachTips(QBarSet* set, const QStringList& tips);

QStringList tipsOf(const QObject* seriesOrSet);

// The view shows the tip of the point or bar under the pointer.
void showTipsIn(QChartView* view);

// The tip of the point of the view's chart nearest to `position` (in the view's viewport)
// within a few pixels, else of the bar the pointer is over, or nothing.
QString tipNear(QChartView& view, QPointF position);

} // namespace dittaro
