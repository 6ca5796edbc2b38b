// SPDX-License-Identifier: GPL-3.0-or-later
#include "exam/pdf/pdf_image_file.h"

#include <QImage>
#include <QImageReader>
#include <QString>

namespace dittaro::pdf {

std::optional<PdfBitmap> readImageFile(const std::filesystem::path& file, bool asJpeg) {
    QImageReader reader(QString::fromStdString(file.string()));
    // With asJpeg the file is decoded as JPEG whatever its content says.
    if (asJpeg) {
        reader.setFormat("jpeg");
        reader.setDecideFormatFromContent(false);
    }
    const QImage decoded = reader.read();
    if (decoded.isNull()) {
        // An unreadable or undecodable file gives nothing.
        return std::nullopt;
    }
    // Straight (not premultiplied) alpha, so that each pixel mixes with white by its opacity.
    const QImage image = decoded.convertToFormat(QImage::Format_RGBA8888);
    PdfBitmap bitmap;
    bitmap.width = image.width();
    bitmap.height = image.height();
    // Three bytes per pixel, red, green and blue; the alpha is used up in the mix below.
    bitmap.bitsPerPixel = 24;
    // The product is taken in size_t, so a large image does not overflow int.
    bitmap.pixels.reserve(static_cast<std::size_t>(bitmap.width) * bitmap.height * 3);
    for (int y = 0; y < image.height(); ++y) {
        const uchar* row = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            // RGBA8888 has four bytes per pixel, with alpha last.
            const uchar* pixel = row + 4 * x;
            const int alpha = pixel[3];
            for (int channel = 0; channel < 3; ++channel) {
                // A rounded mix with white: alpha 255 keeps the channel, alpha 0 gives 255, and
                // red 0 at alpha 128 gives (0 + 32385 + 127) / 255 = 127.
                bitmap.pixels.push_back(static_cast<std::uint8_t>(
                    (pixel[channel] * alpha + 255 * (255 - alpha) + 127) / 255));
            }
        }
    }
    return bitmap;
}

} // namespace dittaro::pdf
