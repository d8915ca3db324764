#include "TImage.h"

#include "ImageBands.h"

#include <QPainter>
#include <QResource>

namespace {

// Points the picture at a compiled-in resource; false if there is no such resource.
bool loadResource(TJPEGImage &picture, const QString &path) {
    const QResource resource(path);
    if (!resource.isValid()) {
        picture.clear();
        return false;
    }
    if (resource.compressionAlgorithm() == QResource::NoCompression) {
        // Compiled-in resource data lives as long as the program: use it in place.
        picture.loadFromData(QByteArray::fromRawData(
            reinterpret_cast<const char *>(resource.data()), qsizetype(resource.size())));
    } else {
        picture.loadFromData(resource.uncompressedData());
    }
    return true;
}

// ":/assets/marksman.jpg" -> ":/assets/marksman@2x.jpg", the naming Qt uses for such pictures.
QString highDensityPath(const QString &path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    QString result = path;
    return dot > slash ? result.insert(dot, QLatin1String("@2x")) : result + QLatin1String("@2x");
}

} // namespace

TImage::TImage(QWidget *parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
    // The bitmap covers the whole control, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TImage::setPictureResource(const QString &path) {
    m_resource = path;
    if (!loadResource(m_picture, path))
        qWarning("relfreq: no picture resource %s", qUtf8Printable(path));
    m_highDensity.clear();
    m_highDensityLooked = false;
    m_scaled = QImage();
    m_scaledFrom = nullptr;
    setFixedSize(m_picture.width(), m_picture.height());
    update();
}

QSize TImage::sizeHint() const {
    return {m_picture.width(), m_picture.height()};
}

// The picture to scale to a control of deviceSize pixels: the one at twice the size wherever it
// helps and decodes, else the one at 96 dpi.
const TJPEGImage &TImage::pictureFor(QSize deviceSize) {
    if (deviceSize.width() <= m_picture.width() && deviceSize.height() <= m_picture.height())
        return m_picture;
    if (!m_highDensityLooked) {
        m_highDensityLooked = true;
        loadResource(m_highDensity, highDensityPath(m_resource));
    }
    return m_highDensity.bitmap().isNull() ? m_picture : m_highDensity;
}

void TImage::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    const QTransform toDevice = painter.deviceTransform();
    if (toDevice.type() <= QTransform::TxTranslate || toDevice.type() > QTransform::TxScale) {
        // 96 dpi (or a rotation, which nothing here uses): the picture as decoded.
        if (m_picture.bitmap().isNull()) {
            // Nothing decodable: still paint every pixel, as promised by WA_OpaquePaintEvent.
            painter.fillRect(rect(), palette().window());
            return;
        }
        m_picture.draw(painter, QPoint(0, 0));
        return;
    }

    // The control's pixels on the device, rounded as Qt rounds a widget's geometry at a fractional
    // ratio (its position and its size each to the nearest pixel).
    const QRectF exact = toDevice.mapRect(QRectF(rect()));
    const QRect device(exact.topLeft().toPoint(), exact.size().toSize());
    const TJPEGImage &source = pictureFor(device.size());
    const QImage &bitmap = source.bitmap();
    if (bitmap.isNull()) {
        painter.fillRect(rect(), palette().window());
        return;
    }
    const QImage *shown = &bitmap;
    if (bitmap.size() != device.size()) {
        if (m_scaledFrom != &source || m_scaled.size() != device.size()) {
            m_scaled =
                bitmap.scaled(device.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            m_scaledFrom = &source;
        }
        shown = &m_scaled;
    }
    // Mapped back, so that each pixel of the image falls on one device pixel.
    DrawImageInBands(painter, toDevice.inverted().mapRect(QRectF(device)), *shown);
}
