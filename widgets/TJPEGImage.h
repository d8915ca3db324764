#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

class QPainter;
class QPoint;

// A JPEG picture kept compressed until it is first shown.
//
// Loading only reads the stream's header, so the size is known at once and costs next to nothing;
// the pixels are decoded on the first draw() or bitmap() and the result is kept for every later
// paint. Any bytes are accepted: a stream that libjpeg rejects, or that it can only decode with a
// warning (corrupt or truncated data, which it would silently pad), leaves an empty picture and
// one qWarning() saying why.
class TJPEGImage {
public:
    TJPEGImage() = default;
    explicit TJPEGImage(const QByteArray &data) { loadFromData(data); }

    // Takes the stream (shallow copy; QByteArray::fromRawData over resource memory stays
    // zero-copy, and the bytes must then outlive this picture) and reads its header.
    // Returns false, with the picture left empty, if the header cannot be read.
    bool loadFromData(const QByteArray &data);
    void clear();

    // The header's size; 0 x 0 once the stream has turned out broken, on loading or on drawing.
    int width() const { return m_failed ? 0 : m_width; }
    int height() const { return m_failed ? 0 : m_height; }
    bool isEmpty() const { return width() == 0 || height() == 0; }

    // The decoded pixels (Format_RGB888); null if the stream is broken. Decoding on first use
    // only fills a cache, so these are const.
    const QImage &bitmap() const;
    void draw(QPainter &painter, const QPoint &topLeft) const;

    // The stream as held: for a resource, the same bytes as the resource data.
    const QByteArray &data() const { return m_data; }

    // How many times the stream went through libjpeg's full decompression.
    int decodeCount() const { return m_decodeCount; }
    // libjpeg warnings raised while reading this stream (the header and, once drawn, the data).
    int warningCount() const { return m_warningCount; }
    // The last failure's text as reported through qWarning(), empty while all is well.
    const QString &errorString() const { return m_error; }

private:
    void decode() const;
    void fail(const char *reason) const;

    QByteArray m_data;
    int m_width = 0;
    int m_height = 0;

    // What the first draw learns, kept for every later one.
    mutable QImage m_bitmap;
    mutable QString m_error;
    mutable int m_decodeCount = 0;
    mutable int m_warningCount = 0;
    mutable bool m_decodeTried = false;
    mutable bool m_failed = false;
};
