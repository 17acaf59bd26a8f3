/*
 * Writes pictures of one colour straight to disk through libpng and libjpeg. Each writer builds a
 * single row and hands it over once per line, so the row memory grows with the width and not with
 * the height. The file handle closes itself on every return, after the library has finished with
 * it.
 */
#include "hugepictures.h"

#include <QFile>
#include <csetjmp>
#include <cstdio>
#include <memory>
#include <vector>

#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

namespace kelvaro::testing {
namespace {

// A unique_ptr does not call its deleter on null, so a failed fopen is never passed to fclose.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using OpenFile = std::unique_ptr<std::FILE, FileCloser>;

OpenFile openForWriting(const QString& path) {
    return OpenFile(std::fopen(QFile::encodeName(path).constData(), "wb"));
}

} // namespace

bool writeHugePng(const QString& path, QSize size, QRgb colour) {
    const auto file = openForWriting(path);
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // A null info covers both failures, since it is created only when png exists; the destroy call
    // accepts a pointer to a null png.
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // Three bytes a pixel: a width of 20000 needs a row of 60000 bytes.
    std::vector<png_byte> row(size_t(size.width()) * 3);
    for (int x = 0; x < size.width(); ++x) {
        row[size_t(x) * 3] = png_byte(qRed(colour));
        row[size_t(x) * 3 + 1] = png_byte(qGreen(colour));
        row[size_t(x) * 3 + 2] = png_byte(qBlue(colour));
    }
    // libpng reports an error by jumping back here, so this must precede the writing calls. The
    // row is built before it, so no jump skips the vector's construction or destruction.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, png_uint_32(size.width()), png_uint_32(size.height()), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // Each row the same as the one above: "up" filters it to zeros, which run-length
    // coding squeezes about a thousandfold, fast.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_set_compression_strategy(png, Z_RLE);
    png_write_info(png, info);
    for (int y = 0; y < size.height(); ++y)
        png_write_row(png, row.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool writeHugeJpeg(const QString& path, QSize size, QRgb colour) {
    const auto file = openForWriting(path);
    if (!file)
        return false;
    jpeg_compress_struct compress{};
    jpeg_error_mgr errors{};
    // The error handler must be set before jpeg_create_compress, which may already report through
    // it.
    compress.err = jpeg_std_error(&errors);
    jpeg_create_compress(&compress);
    jpeg_stdio_dest(&compress, file.get());
    compress.image_width = JDIMENSION(size.width());
    compress.image_height = JDIMENSION(size.height());
    compress.input_components = 3;
    // jpeg_set_defaults chooses its settings from the input colour space, and jpeg_set_quality
    // then changes the tables it made, so the order of these calls matters.
    compress.in_color_space = JCS_RGB;
    jpeg_set_defaults(&compress);
    jpeg_set_quality(&compress, 90, TRUE);
    jpeg_start_compress(&compress, TRUE);
    std::vector<JSAMPLE> row(size_t(size.width()) * 3);
    for (int x = 0; x < size.width(); ++x) {
        row[size_t(x) * 3] = JSAMPLE(qRed(colour));
        row[size_t(x) * 3 + 1] = JSAMPLE(qGreen(colour));
        row[size_t(x) * 3 + 2] = JSAMPLE(qBlue(colour));
    }
    JSAMPROW rows[1] = {row.data()};
    // jpeg_write_scanlines advances next_scanline itself; all rows must be in before
    // jpeg_finish_compress.
    while (compress.next_scanline < compress.image_height)
        jpeg_write_scanlines(&compress, rows, 1);
    jpeg_finish_compress(&compress);
    jpeg_destroy_compress(&compress);
    return true;
}

} // namespace kelvaro::testing
