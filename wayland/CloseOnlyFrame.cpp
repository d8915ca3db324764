// The window frame Qt draws on Wayland compositors that leave decoration to the client (weston,
// GNOME's mutter): a title bar with the caption and a close box only. Qt's own frame offers
// minimise and maximise whatever the window's flags say, and the exercise window has neither.
// Where the compositor draws the frame itself (xdg-decoration), Qt does not load this at all.
//
// The window cannot be resized, so the borders are thin and do nothing; the title bar moves the
// window; no window menu is offered, since the compositor's would bring minimise back.
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QWindow>
#include <QtWaylandClient/private/qwaylandabstractdecoration_p.h>
#include <QtWaylandClient/private/qwaylanddecorationplugin_p.h>
#include <utility>

namespace {

constexpr int Border = 2;
constexpr int TitleHeight = 28;
constexpr int CloseSize = 18;  // the close box, square
constexpr int CloseMargin = 6; // from the right edge of the frame
constexpr int CrossInset = 5;  // the cross inside the close box

using QtWaylandClient::QWaylandAbstractDecoration;
using QtWaylandClient::QWaylandInputDevice;

class CloseOnlyFrame : public QWaylandAbstractDecoration {
public:
    QMargins margins(MarginsType type) const override {
        if (type == ShadowsOnly)
            return {};
        return {Border, TitleHeight, Border, Border};
    }

    bool handleMouse(QWaylandInputDevice *inputDevice, const QPointF &local, const QPointF &,
                     Qt::MouseButtons buttons, Qt::KeyboardModifiers) override {
        const bool inTitle = local.y() < TitleHeight;
        const bool inFrame = inTitle || !contentRect().contains(local);
        if (inTitle && QRectF(closeRect()).contains(local)) {
            // A click is a press and a release, both on the box.
            if (isLeftClicked(buttons))
                m_closePressed = true;
            else if (isLeftReleased(buttons) && std::exchange(m_closePressed, false))
                closeLater();
        } else {
            if (isLeftReleased(buttons))
                m_closePressed = false;
            else if (inTitle && isLeftClicked(buttons))
                startMove(inputDevice, buttons);
        }
        setMouseButtons(buttons);
        return inFrame;
    }

    bool handleTouch(QWaylandInputDevice *, const QPointF &local, const QPointF &,
                     QEventPoint::State state, Qt::KeyboardModifiers) override {
        if (local.y() >= TitleHeight)
            return false;
        if (state == QEventPoint::Released && QRectF(closeRect()).contains(local))
            closeLater();
        return true;
    }

protected:
    void paint(QPaintDevice *device) override {
        const QPalette palette = QGuiApplication::palette();
        // One look whether active or not: Qt's Wayland platform repaints the frame on activation
        // only when the window itself repaints, and this window seldom does.
        const QColor text = palette.color(QPalette::WindowText);
        const QRect frame = frameRect();
        QPainter painter(device);
        painter.fillRect(frame, palette.color(QPalette::Window));
        painter.setPen(palette.color(QPalette::Mid));
        painter.drawRect(frame.adjusted(0, 0, -1, -1));

        // The caption centred on the frame, clear of the close box on either side.
        const int clear = Border + 2 * CloseMargin + CloseSize;
        const QRect title(clear, 0, frame.width() - 2 * clear, TitleHeight);
        painter.setPen(text);
        const QString caption =
            painter.fontMetrics().elidedText(window()->title(), Qt::ElideRight, title.width());
        painter.drawText(title, Qt::AlignCenter | Qt::TextSingleLine, caption);

        const QRect box = closeRect();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(text, 2));
        const QRectF cross = QRectF(box).adjusted(CrossInset, CrossInset, -CrossInset, -CrossInset);
        painter.drawLine(cross.topLeft(), cross.bottomRight());
        painter.drawLine(cross.topRight(), cross.bottomLeft());
    }

private:
    // As the close box of any frame: closing hides the window, which deletes this frame, so not
    // from within its own event handling.
    void closeLater() {
        QWindow *const toClose = window();
        QMetaObject::invokeMethod(
            toClose, [toClose] { toClose->close(); }, Qt::QueuedConnection);
    }

    // In surface coordinates: the frame's top left is 0, 0.
    QRect frameRect() const {
        return {0, 0, window()->width() + 2 * Border, window()->height() + TitleHeight + Border};
    }
    QRectF contentRect() const {
        return QRectF(Border, TitleHeight, window()->width(), window()->height());
    }
    QRect closeRect() const {
        return {frameRect().right() - Border - CloseMargin - CloseSize + 1,
                (TitleHeight - CloseSize) / 2, CloseSize, CloseSize};
    }

    bool m_closePressed = false;
};

class CloseOnlyFramePlugin : public QtWaylandClient::QWaylandDecorationPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QWaylandDecorationFactoryInterface_iid FILE "CloseOnlyFrame.json")

public:
    QWaylandAbstractDecoration *create(const QString &, const QStringList &) override {
        return new CloseOnlyFrame;
    }
};

} // namespace

#include "CloseOnlyFrame.moc"
