// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A plot as a file: the widget that shows it drawn as a PNG picture, or as an SVG drawing whose
// lines and texts stay sharp at any size.

#include <QByteArray>
#include <QString>

class QWidget;

namespace dittaro {

QByteArray pngOf(QWidget& widget);
QByteArray svgOf(QWidget& widget, const QString& title);

} // namespace dittaro
