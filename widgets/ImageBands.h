#pragma once

#include <QImage>
#include <QPainter>
#include <QRectF>

// Draws `image` onto `target` in bands of a few rows. Qt's raster engine hands any blend of 96
// spans (rows) or more to its thread pool (Qt 6.4): a picture drawn whole would start a pool of
// threads at its first paint, which costs the first frame more than the blending itself, and
// the program would no longer run on one thread. Bands of 16 rows stay below that wherever the
// clip leaves a row in five pieces or fewer. The pixels are the same as drawn whole.
inline void DrawImageInBands(QPainter &painter, const QRectF &target, const QImage &image) {
    constexpr int Band = 16;
    const qreal scale = target.height() / image.height();
    for (int y = 0; y < image.height(); y += Band) {
        const int rows = qMin(Band, image.height() - y);
        painter.drawImage(QRectF(target.x(), target.y() + y * scale, target.width(), rows * scale),
                          image, QRectF(0, y, image.width(), rows));
    }
}
