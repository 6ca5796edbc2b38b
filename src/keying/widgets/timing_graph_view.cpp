// SPDX-License-Identifier: GPL-3.0-or-later
#include "keying/widgets/timing_graph_view.h"

#include <QAction>
#include <QPainter>
#include <QPainterPath>

namespace dittaro {
namespace {

// The width of the background's rim around the labels' letters.
constexpr int kLabelRimPx = 2;

QColor colourOf(const Rgb& rgb) {
    return QColor(rgb.r, rgb.g, rgb.b);
}

} // namespace

TimingGraphView::TimingGraphView(QWidget* parent) : QFrame(parent) {
    clear_ = new QAction(QStringLiteral("Clear"), this);
    addAction(clear_);
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

void TimingGraphView::setLastSlot(int lastSlot) {
    lastSlot_ = lastSlot;
    update();
}

void TimingGraphView::setDecoderSpeed(int bpm) {
    bpm_ = bpm;
    update();
}

void TimingGraphView::setStraightKey(bool straightKey) {
    straightKey_ = straightKey;
    update();
}

void TimingGraphView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int w = width();
    const int h = height();
    const QColor background = palette().color(straightKey_ ? QPalette::Base : QPalette::Button);
    painter.fillRect(rect(), background);
    if (shownSlots) {
        for (const GraphBar& bar : graphBars(shownSlots(lastSlot_), w, h)) {
            painter.setPen(colourOf(bar.pen));
            painter.setBrush(colourOf(bar.brush));
            // Right and bottom edges are outside the bar, as a filled rectangle of the
            // original drawing; QPainter draws the outline on the last pixel.
            painter.drawRect(bar.rect.left, bar.rect.top, bar.rect.right - bar.rect.left - 1,
                             bar.rect.bottom - bar.rect.top - 1);
        }
    }
    const QColor ink = palette().color(straightKey_ ? QPalette::WindowText : QPalette::Dark);
    painter.setPen(ink);
    painter.setBrush(Qt::NoBrush);
    const std::array<GraphLine, 5> lines = graphLines(w, h);
    for (const GraphLine& line : lines) {
        painter.drawLine(line.left, line.y, line.right, line.y);
    }
    // The bars rise through the labels: each letter gets a rim of the background, so the
    // label stays readable on any bar and the bars still show around it.
    const QFontMetrics metrics(font());
    const QPen rim(background, kLabelRimPx * 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto label = [&](const GraphLine& line, const std::string& text) {
        QPainterPath path;
        path.addText(line.left, line.y + 1 + metrics.ascent(), font(),
                     QString::fromStdString(text));
        painter.strokePath(path, rim);
        painter.fillPath(path, ink);
    };
    const bool inGerman = !german || german();
    label(lines[kDotLine], dotLabel(bpm_, inGerman));
    label(lines[kDashLine], dashLabel(bpm_, inGerman));
}

} // namespace dittaro
