// libFuzzer entry: any bytes, loaded and drawn the way TImage does it. Besides crashes, leaks and
// undefined behaviour, a broken promise of TJPEGImage's interface stops the run: the size, the
// error text and the single warning per failure must agree with what was decoded.
#include "TJPEGImage.h"

#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

int warnings = 0;

void countMessage(QtMsgType, const QMessageLogContext &, const QString &) {
    ++warnings;
}

void check(bool promise, const char *what) {
    if (!promise) {
        std::fprintf(stderr, "TJPEGImage broke its promise: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    // A broken stream is reported through qWarning(); count instead of printing millions.
    qInstallMessageHandler(countMessage);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    warnings = 0;
    // In place, as TImage reads the embedded pictures; the bytes outlive the picture here.
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    TJPEGImage picture;
    const bool loaded = picture.loadFromData(bytes);
    const int width = picture.width();
    const int height = picture.height();

    check(loaded == !picture.isEmpty(), "load result and emptiness agree");
    check(loaded == picture.errorString().isEmpty(), "an error text exactly when loading failed");
    check(warnings == (loaded ? 0 : 1), "one warning for a failed load, none otherwise");
    check(width >= 0 && height >= 0 && qint64(width) * height <= (qint64(1) << 26),
          "the header size is within the limit");
    check(picture.decodeCount() == 0, "loading reads only the header");

    QImage canvas(64, 48, QImage::Format_RGB32);
    canvas.fill(Qt::black);
    {
        QPainter painter(&canvas);
        picture.draw(painter, QPoint(0, 0));
        picture.draw(painter, QPoint(-width / 2, -height / 2));
    }
    const QImage &bitmap = picture.bitmap();
    check(picture.decodeCount() == (loaded ? 1 : 0), "decoded once at most, on the first draw");
    if (bitmap.isNull()) {
        check(picture.isEmpty() && !picture.errorString().isEmpty(),
              "no pixels only with an empty picture and a reason");
        check(warnings == 1, "one warning for a stream that did not decode");
    } else {
        check(loaded && warnings == 0, "pixels only from a clean load");
        check(bitmap.width() == width && bitmap.height() == height, "pixels match the header");
        check(bitmap.format() == QImage::Format_RGB888, "pixels in RGB888");
    }
    return 0;
}
