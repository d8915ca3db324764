#include "TImage.h"

#include <QPainter>
#include <QResource>

TImage::TImage(QWidget *parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
    // The bitmap covers the whole control, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TImage::setPictureResource(const QString &path) {
    m_resource = path;
    const QResource resource(path);
    if (!resource.isValid()) {
        qWarning("relfreq: no picture resource %s", qUtf8Printable(path));
        m_picture.clear();
    } else if (resource.compressionAlgorithm() == QResource::NoCompression) {
        // Compiled-in resource data lives as long as the program: use it in place.
        m_picture.loadFromData(QByteArray::fromRawData(
            reinterpret_cast<const char *>(resource.data()), qsizetype(resource.size())));
    } else {
        m_picture.loadFromData(resource.uncompressedData());
    }
    setFixedSize(m_picture.width(), m_picture.height());
    update();
}

QSize TImage::sizeHint() const {
    return {m_picture.width(), m_picture.height()};
}

void TImage::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    if (m_picture.bitmap().isNull()) {
        // Nothing decodable: still paint every pixel, as promised by WA_OpaquePaintEvent.
        painter.fillRect(rect(), palette().window());
        return;
    }
    m_picture.draw(painter, QPoint(0, 0));
}
