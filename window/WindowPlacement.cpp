#include "WindowPlacement.h"

#include <QGuiApplication>
#include <QMarginsF>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>

#if RELFREQ_X11
#include "X11Desktop.h"

#include <cstdlib>
#endif

namespace {

// In the window's own (device-independent) pixels, which at a fractional scale are fractions.
QMarginsF expectedFrame(QWidget &window) {
#if RELFREQ_X11
    // The interface is there whatever the platform; only X11's has a connection behind it.
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *const connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return {};
    const auto id = xcb_window_t(window.winId());
    xcb_query_tree_reply_t *const tree =
        xcb_query_tree_reply(connection, xcb_query_tree(connection, id), nullptr);
    if (!tree)
        return {};
    const xcb_window_t root = tree->root;
    std::free(tree);
    if (!x11::ReadDesktop(connection, root).answers)
        return {};
    const auto extents = x11::RequestFrameExtents(connection, root, id);
    if (!extents)
        return {};
    return QMarginsF(extents->left, extents->top, extents->right, extents->bottom) /
           window.devicePixelRatioF();
#else
    Q_UNUSED(window);
    return {};
#endif
}

} // namespace

void PlaceCentred(QWidget &window) {
    const QRectF area = window.screen()->availableGeometry();
    const QMarginsF frame = expectedFrame(window);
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
