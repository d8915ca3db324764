// (b) The leanest stock Qt Widgets program for the window: the same stock widgets as (b′)
// (stock_window.cpp), the fonts named by the families actually installed for the design's
// "Arial" and "Arial Narrow" (their Liberation stand-ins, which fonts-liberation brings) and
// drawn with the full hinting our window uses (measured: cheaper here than the desktop's slight
// hinting, 76.3 M instructions to the first frame against 79.0 M), and the pictures decoded
// before the window is shown by one bare libjpeg call each, straight into the pixel layout
// QPixmap keeps, without Qt's image plugin.
#include "probe.h"
#include "stock_window.h"

#include <QImage>
#include <QResource>
#include <csetjmp>
#include <cstdio> // jpeglib.h uses FILE and size_t without declaring them

extern "C" {
#include <jpeglib.h>
}

namespace {

struct Failure {
    jpeg_error_mgr pub;
    std::jmp_buf escape;
};

extern "C" void fail(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<Failure *>(cinfo->err)->escape, 1);
}

// Kept free of objects with destructors, so that longjmp() out of libjpeg skips none. The
// embedded pictures are known: 8-bit colour, the size stored in their header.
bool decodeBareJpeg(const unsigned char *data, unsigned long size, QImage *image) {
    jpeg_decompress_struct cinfo;
    Failure failure;
    cinfo.err = jpeg_std_error(&failure.pub);
    failure.pub.error_exit = fail;
    if (setjmp(failure.escape)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, size);
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_EXT_BGRX; // QImage::Format_RGB32 on a little-endian machine
    jpeg_start_decompress(&cinfo);
    *image = QImage(int(cinfo.output_width), int(cinfo.output_height), QImage::Format_RGB32);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = image->scanLine(int(cinfo.output_scanline));
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

QPixmap picture(const char *path) {
    const QResource resource(QString::fromLatin1(path));
    QImage image;
    if (resource.compressionAlgorithm() != QResource::NoCompression ||
        !decodeBareJpeg(resource.data(), static_cast<unsigned long>(resource.size()), &image))
        qFatal("cannot decode %s", path);
    return QPixmap::fromImage(std::move(image), Qt::NoFormatConversion);
}

} // namespace

int main(int argc, char *argv[]) {
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "JCS_EXT_BGRX is QImage::Format_RGB32 here");
    ProbeApplication application(argc, argv);
    return RunStockWindow(application, {QStringLiteral("Liberation Sans"),
                                        QStringLiteral("Liberation Sans Narrow"), picture,
                                        QFont::PreferFullHinting});
}
