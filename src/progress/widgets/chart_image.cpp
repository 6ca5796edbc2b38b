// SPDX-License-Identifier: GPL-3.0-or-later
#include "progress/widgets/chart_image.h"

#include <QBuffer>
#include <QPainter>
#include <QPixmap>
#include <QSvgGenerator>
#include <QWidget>

namespace dittaro {

// The widget is grabbed into a pixmap and saved as PNG into the in-memory buffer.
QByteArray pngOf(QWidget& widget) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    widget.grab().save(&buffer, "PNG");
    return bytes;
}

QByteArray svgOf(QWidget& widget, const QString& title) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(widget.size());
    // Size and view box both match the widget's rectangle, so one SVG unit is one pixel.
    generator.setViewBox(widget.rect());
    generator.setTitle(title);
    QPainter painter(&generator);
    widget.render(&painter);
    // Ending the painter finishes the SVG document in the buffer before the bytes are returned.
    painter.end();
    return bytes;
}

} // namespace dittaro
