#include "WindowPlacement.h"

#include <QGuiApplication>
#include <QMargins>
#include <QMarginsF>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>

void PlaceCentred(QWidget &window, const QMargins &deviceFrame) {
    const QRectF area = window.screen()->availableGeometry();
    // In the window's own pixels, which at a fractional scale are fractions.
    const QMarginsF frame = QMarginsF(deviceFrame) / window.devicePixelRatioF();
    const QSizeF framed = QSizeF(window.size()).grownBy(frame);
    const QPointF frameTopLeft(
        std::max(area.left(), area.left() + (area.width() - framed.width()) / 2),
        std::max(area.top(), area.top() + (area.height() - framed.height()) / 2));
    // The geometry is the client area's, which the window manager puts where asked (Qt asks for
    // static gravity), so the frame lands where it was reckoned.
    const QPointF client = frameTopLeft + QPointF(frame.left(), frame.top());
    window.setGeometry(
        QRect(QPoint(int(std::floor(client.x())), int(std::floor(client.y()))), window.size()));
}
