#include "TJPEGImage.h"

#include "ImageBands.h"

#include <QPainter>
#include <QPoint>
#include <algorithm>
#include <csetjmp>
#include <cstdio> // jpeglib.h uses FILE and size_t without declaring them

extern "C" {
#include <jpeglib.h>
}

// Rows go straight from libjpeg into the QImage, so a sample must be one byte.
static_assert(BITS_IN_JSAMPLE == 8, "libjpeg built for 8-bit samples is required");

namespace {

// A damaged header can claim up to 65500 x 65500; refuse before allocating that much.
constexpr qint64 maxPixels = qint64(1) << 26;

struct ErrorManager {
    jpeg_error_mgr pub; // first: libjpeg hands us a pointer to it
    std::jmp_buf escape;
    int warnings;
    char message[JMSG_LENGTH_MAX];
};

// Everything libjpeg touches lives in one plain struct in the caller's frame. The functions that
// call setjmp() then keep no state of their own that longjmp() could leave indeterminate, and the
// jump crosses no object with a destructor (the caller's QImage and QByteArray sit outside it).
struct Job {
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    const unsigned char *data;
    unsigned long size;
    JDIMENSION width;
    JDIMENSION height;
    unsigned char *pixels; // width * height RGB888 rows, owned by the caller
    qsizetype bytesPerLine;
};

} // namespace

// libjpeg is a C library and calls these through pointers of C function type: give them C
// language linkage, so that their type is the one it calls through.
extern "C" {

static void onError(j_common_ptr cinfo) {
    auto *err = reinterpret_cast<ErrorManager *>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->escape, 1);
}

// Warnings mean corrupt or missing data that libjpeg would paper over; count them and keep the
// first one's text instead of letting the library print to stderr. Trace messages are dropped.
static void onMessage(j_common_ptr cinfo, int level) {
    if (level >= 0)
        return;
    auto *err = reinterpret_cast<ErrorManager *>(cinfo->err);
    if (err->warnings++ == 0)
        (*cinfo->err->format_message)(cinfo, err->message);
}

static void onOutput(j_common_ptr) {}

} // extern "C"

namespace {

void prepare(Job *job, const QByteArray &data) {
    job->cinfo.err = jpeg_std_error(&job->err.pub);
    job->err.pub.error_exit = onError;
    job->err.pub.emit_message = onMessage;
    job->err.pub.output_message = onOutput;
    job->data = reinterpret_cast<const unsigned char *>(data.constData());
    job->size = static_cast<unsigned long>(data.size());
}

bool readHeader(Job *job) {
    if (setjmp(job->err.escape)) {
        jpeg_destroy_decompress(&job->cinfo);
        return false;
    }
    jpeg_create_decompress(&job->cinfo);
    jpeg_mem_src(&job->cinfo, job->data, job->size);
    jpeg_read_header(&job->cinfo, TRUE);
    job->width = job->cinfo.image_width;
    job->height = job->cinfo.image_height;
    jpeg_destroy_decompress(&job->cinfo);
    return true;
}

bool decodePixels(Job *job) {
    if (setjmp(job->err.escape)) {
        jpeg_destroy_decompress(&job->cinfo);
        return false;
    }
    j_decompress_ptr cinfo = &job->cinfo;
    jpeg_create_decompress(cinfo);
    jpeg_mem_src(cinfo, job->data, job->size);
    jpeg_read_header(cinfo, TRUE);

    cinfo->out_color_space = JCS_RGB;
    cinfo->scale_num = 1;
    cinfo->scale_denom = 1;
    cinfo->do_fancy_upsampling = TRUE;
    cinfo->dct_method = JDCT_ISLOW;
    cinfo->quantize_colors = FALSE;
    cinfo->buffered_image = FALSE;
    jpeg_start_decompress(cinfo);

    // The buffer was sized from the header; never write past it.
    if (cinfo->output_width != job->width || cinfo->output_height != job->height ||
        cinfo->output_components != 3) {
        std::snprintf(job->err.message, sizeof job->err.message,
                      "decoded size differs from the header");
        jpeg_destroy_decompress(cinfo);
        return false;
    }

    while (cinfo->output_scanline < cinfo->output_height) {
        JSAMPROW rows[8];
        const JDIMENSION first = cinfo->output_scanline;
        const JDIMENSION count = std::min<JDIMENSION>(8, cinfo->output_height - first);
        for (JDIMENSION i = 0; i < count; ++i)
            rows[i] = job->pixels + qsizetype(first + i) * job->bytesPerLine;
        jpeg_read_scanlines(cinfo, rows, count);
    }

    jpeg_finish_decompress(cinfo);
    jpeg_destroy_decompress(cinfo);
    return true;
}

} // namespace

bool TJPEGImage::loadFromData(const QByteArray &data) {
    clear();
    m_data = data;

    Job job = {};
    prepare(&job, m_data);
    const bool read = readHeader(&job);
    m_warningCount = job.err.warnings;
    const char *fault = nullptr;
    if (!read || job.err.warnings > 0)
        fault = job.err.message;
    else if (job.width == 0 || job.height == 0 || qint64(job.width) * job.height > maxPixels)
        fault = "picture too large";
    if (fault) {
        fail(fault);
        m_data.clear(); // nothing left to decode
        return false;
    }
    m_width = int(job.width);
    m_height = int(job.height);
    return true;
}

void TJPEGImage::clear() {
    m_data.clear();
    m_width = 0;
    m_height = 0;
    m_bitmap = QImage();
    m_error.clear();
    m_warningCount = 0;
    m_decodeTried = false;
    m_failed = false;
}

const QImage &TJPEGImage::bitmap() const {
    if (!m_decodeTried && !isEmpty())
        decode();
    return m_bitmap;
}

// Drawn as decoded. Converting to RGB32 once would make each repaint cheaper, but measured on the
// offscreen platform it made the first paint, the one start-up waits for, slower (about 1.14 ms
// against 0.97 ms for the 780 x 236 table), and these pictures are rarely repainted.
void TJPEGImage::draw(QPainter &painter, const QPoint &topLeft) const {
    const QImage &image = bitmap();
    if (!image.isNull())
        DrawImageInBands(painter, QRectF(topLeft, image.size()), image);
}

void TJPEGImage::decode() const {
    // A broken stream is reported once, not on every repaint.
    m_decodeTried = true;

    QImage image(m_width, m_height, QImage::Format_RGB888);
    if (image.isNull()) {
        fail("out of memory");
        return;
    }
    Job job = {};
    prepare(&job, m_data);
    job.width = JDIMENSION(m_width);
    job.height = JDIMENSION(m_height);
    job.pixels = image.bits();
    job.bytesPerLine = image.bytesPerLine();

    ++m_decodeCount;
    const bool decoded = decodePixels(&job);
    m_warningCount += job.err.warnings;
    if (!decoded || job.err.warnings > 0) {
        fail(job.err.message);
        return;
    }
    m_bitmap = std::move(image);
}

void TJPEGImage::fail(const char *reason) const {
    m_error = QString::fromLatin1(reason);
    qWarning("relfreq: cannot decode picture: %s", reason);
    m_bitmap = QImage();
    m_decodeTried = true;
    m_failed = true;
}
