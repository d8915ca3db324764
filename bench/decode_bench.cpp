// Decoding each embedded picture: our TJPEGImage (header on load, pixels on first use, as the
// window does) against a bare libjpeg loop with the same settings and the same kind of output
// buffer (RGB888 rows, freshly allocated each time, islow DCT, fancy upsampling, 8 rows a call).
#include "TJPEGImage.h"

#include <QByteArray>
#include <QResource>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <csetjmp>
#include <cstdio> // jpeglib.h uses FILE and size_t without declaring them
#include <memory>

extern "C" {
#include <jpeglib.h>
}

namespace {

QByteArray resourceBytes(const char *path) {
    const QResource resource(QString::fromLatin1(path));
    if (!resource.isValid() || resource.compressionAlgorithm() != QResource::NoCompression)
        return {};
    return QByteArray::fromRawData(reinterpret_cast<const char *>(resource.data()),
                                   qsizetype(resource.size()));
}

void ourDecoder(benchmark::State &state, const char *path) {
    const QByteArray data = resourceBytes(path);
    for (auto _ : state) {
        TJPEGImage picture(data);
        const QImage &pixels = picture.bitmap();
        if (pixels.isNull()) {
            state.SkipWithError("TJPEGImage could not decode the picture");
            break;
        }
        benchmark::DoNotOptimize(pixels.constBits());
    }
}

struct BareError {
    jpeg_error_mgr pub;
    std::jmp_buf escape;
};

void bareError(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<BareError *>(cinfo->err)->escape, 1);
}

// Kept free of objects with destructors, so that longjmp() out of libjpeg skips none.
// The buffer goes to *pixels as soon as it exists, so the caller frees it on either outcome. It is
// allocated before decompression starts, as TJPEGImage does: the allocator then places it the
// same way relative to libjpeg's own buffers, and the loop measures decoding, not placement.
bool bareDecode(const unsigned char *data, unsigned long size, unsigned char **pixels) {
    jpeg_decompress_struct cinfo;
    BareError err;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = bareError;
    if (setjmp(err.escape)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, size);
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_RGB;
    cinfo.dct_method = JDCT_ISLOW;
    cinfo.do_fancy_upsampling = TRUE;
    // The same limits as TJPEGImage: never allocate for a damaged header, never write past the
    // buffer.
    if (std::size_t(cinfo.image_width) * cinfo.image_height > (std::size_t(1) << 26)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    const std::size_t stride = std::size_t(cinfo.image_width) * 3;
    *pixels = new unsigned char[stride * cinfo.image_height];
    jpeg_start_decompress(&cinfo);
    if (cinfo.output_width != cinfo.image_width || cinfo.output_height != cinfo.image_height ||
        cinfo.output_components != 3) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW rows[8];
        const JDIMENSION first = cinfo.output_scanline;
        const JDIMENSION count = std::min<JDIMENSION>(8, cinfo.output_height - first);
        for (JDIMENSION i = 0; i < count; ++i)
            rows[i] = *pixels + (first + i) * stride;
        jpeg_read_scanlines(&cinfo, rows, count);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

void bareLibjpeg(benchmark::State &state, const char *path) {
    const QByteArray data = resourceBytes(path);
    const auto *bytes = reinterpret_cast<const unsigned char *>(data.constData());
    for (auto _ : state) {
        unsigned char *pixels = nullptr;
        const bool decoded = bareDecode(bytes, static_cast<unsigned long>(data.size()), &pixels);
        const std::unique_ptr<unsigned char[]> owned(pixels);
        if (!decoded) {
            state.SkipWithError("libjpeg could not decode the picture");
            break;
        }
        benchmark::DoNotOptimize(owned.get());
    }
}

} // namespace

BENCHMARK_CAPTURE(ourDecoder, marksman, ":/assets/marksman.jpg")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(bareLibjpeg, marksman, ":/assets/marksman.jpg")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ourDecoder, answer_table, ":/assets/answer_table.jpg")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(bareLibjpeg, answer_table, ":/assets/answer_table.jpg")
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
