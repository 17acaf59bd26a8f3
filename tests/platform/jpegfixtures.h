#pragma once
// Small JPEG files of every kind the decoder meets, written by libjpeg itself at
// test time: sampling, progressive and arithmetic coding, restart markers, grey,
// CMYK and YCCK (Adobe), and an EXIF orientation block written by hand.

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QtEndian>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
#include <memory>

namespace kelvaro::testing {

enum class JpegColours { ycc, grey, cmyk, ycck };

struct JpegRecipe {
    JpegColours colours = JpegColours::ycc;
    int lumaH = 2; // luma sampling: 1x1 is 4:4:4, 2x1 is 4:2:2, 2x2 is 4:2:0
    int lumaV = 2;
    bool progressive = false;
    bool arithmetic = false;
    int restartInterval = 0; // in MCUs
    int orientation = 0;     // EXIF orientation; 0 writes no EXIF block
    bool littleEndianExif = false;
    QSize size{61, 45};       // not whole MCUs nor whole strips of rows
    QByteArray colourProfile = {}; // ICC bytes, embedded in APP2 when there are any
};

// A picture whose every pixel differs from its neighbours in all channels, so a
// pixel out of place or a channel swapped shows.
inline QImage jpegSource(QSize size) {
    QImage picture(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            picture.setPixel(x, y, qRgb(x * 4, y * 5, (x * y + 3 * x) & 255));
    }
    return picture;
}

// An APP1 EXIF block: one TIFF directory holding only the orientation.
inline QByteArray exifBlock(int orientation, bool littleEndian) {
    QByteArray tiff(26, '\0');
    auto* p = reinterpret_cast<uchar*>(tiff.data());
    const auto u16 = [&](int at, quint16 v) {
        littleEndian ? qToLittleEndian(v, p + at) : qToBigEndian(v, p + at);
    };
    const auto u32 = [&](int at, quint32 v) {
        littleEndian ? qToLittleEndian(v, p + at) : qToBigEndian(v, p + at);
    };
    tiff[0] = tiff[1] = littleEndian ? 'I' : 'M';
    u16(2, 42);
    u32(4, 8);       // the directory follows the header
    u16(8, 1);       // one entry
    u16(10, 0x0112); // Orientation
    u16(12, 3);      // unsigned short
    u32(14, 1);      // one of them
    u16(18, quint16(orientation));
    u32(22, 0); // no next directory
    return QByteArray("Exif\0\0", 6) + tiff;
}

// The file libjpeg writes for `source` (by default jpegSource) by this recipe, at
// quality 90. libjpeg's own error handler ends the test program, which only a
// wrong recipe here would make it do.
inline QByteArray encodeJpeg(const JpegRecipe& recipe, const QImage& picture = {}) {
    const QImage source = picture.isNull() ? jpegSource(recipe.size) : picture;
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    jpeg_mem_dest(&info, &out, &outSize);
    info.image_width = JDIMENSION(recipe.size.width());
    info.image_height = JDIMENSION(recipe.size.height());
    const bool inks = recipe.colours == JpegColours::cmyk || recipe.colours == JpegColours::ycck;
    info.input_components = 4;
    info.in_color_space = inks ? JCS_CMYK : JCS_EXT_BGRX;
    jpeg_set_defaults(&info);
    switch (recipe.colours) {
    case JpegColours::ycc:
        break;
    case JpegColours::grey:
        jpeg_set_colorspace(&info, JCS_GRAYSCALE);
        break;
    case JpegColours::cmyk:
        jpeg_set_colorspace(&info, JCS_CMYK);
        break;
    case JpegColours::ycck:
        jpeg_set_colorspace(&info, JCS_YCCK);
        break;
    }
    jpeg_set_quality(&info, 90, TRUE);
    if (recipe.colours == JpegColours::ycc || recipe.colours == JpegColours::ycck) {
        info.comp_info[0].h_samp_factor = recipe.lumaH;
        info.comp_info[0].v_samp_factor = recipe.lumaV;
    }
    info.arith_code = recipe.arithmetic ? TRUE : FALSE;
    info.restart_interval = unsigned(recipe.restartInterval);
    if (recipe.progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    if (!recipe.colourProfile.isEmpty())
        jpeg_write_icc_profile(&info, reinterpret_cast<const JOCTET*>(recipe.colourProfile.data()),
                               unsigned(recipe.colourProfile.size()));
    if (recipe.orientation > 0) {
        const auto exif = exifBlock(recipe.orientation, recipe.littleEndianExif);
        jpeg_write_marker(&info, JPEG_APP0 + 1, reinterpret_cast<const JOCTET*>(exif.constData()),
                          unsigned(exif.size()));
    }
    QByteArray row(recipe.size.width() * 4, '\0');
    while (info.next_scanline < info.image_height) {
        const auto* pixels =
            reinterpret_cast<const QRgb*>(source.constScanLine(int(info.next_scanline)));
        auto* bytes = reinterpret_cast<uchar*>(row.data());
        if (inks) {
            // Inverted inks as Adobe writes them, with a K that varies along the row.
            for (int x = 0; x < recipe.size.width(); ++x) {
                bytes[4 * x] = uchar(qRed(pixels[x]));
                bytes[4 * x + 1] = uchar(qGreen(pixels[x]));
                bytes[4 * x + 2] = uchar(qBlue(pixels[x]));
                bytes[4 * x + 3] = uchar(255 - 3 * x);
            }
        } else {
            memcpy(bytes, pixels, size_t(row.size()));
        }
        JSAMPROW rows[] = {bytes};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    const std::unique_ptr<unsigned char, decltype(&std::free)> owned(out, &std::free);
    return QByteArray(reinterpret_cast<const char*>(out), qsizetype(outSize));
}

// Where the n-th (from 0) marker of this kind begins, or -1.
inline qsizetype nthMarker(const QByteArray& jpeg, uchar marker, int n) {
    const char pattern[] = {char(0xff), char(marker)};
    qsizetype at = -1;
    for (int i = 0; i <= n; ++i) {
        at = jpeg.indexOf(QByteArrayView(pattern, 2), at + 1);
        if (at < 0)
            return -1;
    }
    return at;
}

} // namespace kelvaro::testing
