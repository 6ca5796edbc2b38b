// SPDX-License-Identifier: GPL-3.0-or-later
#include "progress/widgets/chart_tips.h"

#include <QAbstractBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QEvent>
#include <QHelpEvent>
#include <QScatterSeries>
#include <QToolTip>
#include <QXYSeries>
#include <cmath>

namespace dittaro {
namespace {

// The name of the property under which a series or bar set keeps its tips.
constexpr const char* kTipsProperty = "tips";
// How near the pointer must come to a point, in pixels.
constexpr double kReach = 8;

// The index of the bar under the pointer, or -1 for none.
constexpr const char* kHoveredProperty = "hoveredBar";

// Answers the view's tooltip requests; the chart's scene would otherwise hide every tip, its
// own items having none.
class TipFilter : public QObject {
public:
    // Parented to the view, so it is deleted together with the view.
    explicit TipFilter(QChartView* view) : QObject(view), view_(view) {}

protected:
    // Only tooltip events are handled, and each one is consumed, with or without a tip, so it
    // never reaches the scene.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ToolTip) {
            return QObject::eventFilter(watched, event);
        }
        const auto* help = static_cast<QHelpEvent*>(event);
        const QString tip = tipNear(*view_, help->pos());
        if (tip.isEmpty()) {
            QToolTip::hideText();
        } else {
            QToolTip::showText(help->globalPos(), tip, view_->viewport());
        }
        return true;
    }

private:
    QChartView* view_;
};

} // namespace

void attachTips(QXYSeries* series, const QStringList& tips) {
    series->setProperty(kTipsProperty, tips);
}

void attachTips(QBarSet* set, const QStringList& tips) {
    set->setProperty(kTipsProperty, tips);
    // Starting at -1 means no bar counts as hovered before the first hover signal.
    set->setProperty(kHoveredProperty, -1);
    // Which bar the pointer is over; the view's tooltip asks.
    QObject::connect(set, &QBarSet::hovered, set, [set](bool shown, int index) {
        // Leaving a bar sends shown == false, which resets the index.
        set->setProperty(kHoveredProperty, shown ? index : -1);
    });
}

QStringList tipsOf(const QObject* seriesOrSet) {
    return seriesOrSet->property(kTipsProperty).toStringList();
}

void showTipsIn(QChartView* view) {
    // Tooltip events arrive at the viewport, so the filter goes there; its parent is the view.
    view->viewport()->installEventFilter(new TipFilter(view));
}

QString tipNear(QChartView& view, QPointF position) {
    QChart* chart = view.chart();
    if (chart == nullptr) {
        return {};
    }
    // Pointer and points are compared in scene coordinates: each point goes through mapToPosition
    // and then mapToScene.
    const QPointF inScene = view.mapToScene(position.toPoint());
    QString nearest;
    double best = 0;
    for (QAbstractSeries* abstract : chart->series()) {
        auto* series = qobject_cast<QXYSeries*>(abstract);
        // Hidden series and series that are not XY series, such as bars, are skipped here.
        if (series == nullptr || !series->isVisible()) {
            continue;
        }
        const QStringList tips = tipsOf(series);
        // A cell of the confusion map answers anywhere on its square.
        double reach = kReach;
        if (const auto* scatter = qobject_cast<QScatterSeries*>(series)) {
            // For example, a marker 30 pixels wide raises the reach to 15.
            reach = std::max(reach, scatter->markerSize() / 2);
        }
        // Points beyond the end of the tips list have no tip and are ignored.
        for (int i = 0; i < series->count() && i < tips.size(); ++i) {
            const QPointF at = chart->mapToScene(chart->mapToPosition(series->at(i), series));
            const double distance = std::hypot(at.x() - inScene.x(), at.y() - inScene.y());
            // The strictly nearer point wins, so of two at the same distance the first one found
            // keeps the tip; best only matters once nearest is set.
            if (distance <= reach && (nearest.isEmpty() || distance < best)) {
                nearest = tips[i];
                best = distance;
            }
        }
    }
    if (!nearest.isEmpty()) {
        return nearest;
    }
    // Bars are consulted only when no point is within reach; the first set with a hovered bar that
    // has a non-empty tip answers.
    for (QAbstractSeries* abstract : chart->series()) {
        if (const auto* bars = qobject_cast<QAbstractBarSeries*>(abstract)) {
            for (const QBarSet* set : bars->barSets()) {
                const int index = set->property(kHoveredProperty).toInt();
                const QStringList tips = tipsOf(set);
                if (index >= 0 && index < tips.size() && !tips[index].isEmpty()) {
                    return tips[index];
                }
            }
        }
    }
    return {};
}

} // namespace dittaro
