#pragma once
// Decompression bombs for tests: tiny real pictures whose header is changed to
// declare a huge size. Reading the header gives that size; decoding would need
// width x height x 4 bytes.

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QtEndian>
#include <cstring>

namespace kelvaro::testing {

namespace bombs {

inline QByteArray encoded(const char* format) {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::gray);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

inline void putBigEndian(QByteArray& bytes, qsizetype at, quint32 value, int width) {
    for (int i = 0; i < width; ++i)
        bytes[at + i] = char((value >> (8 * (width - 1 - i))) & 0xff);
}

// The CRC-32 a PNG chunk ends with.
inline quint32 crc32(QByteArrayView bytes) {
    quint32 crc = 0xffffffffu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

} // namespace bombs

// A baseline JPEG of 8 x 8 pixels whose frame header declares `size`.
inline QByteArray jpegDeclaring(QSize size) {
    auto bytes = bombs::encoded("JPG");
    const auto frame = bytes.indexOf(QByteArray("\xff\xc0", 2));
    if (frame < 0)
        return {};
    bombs::putBigEndian(bytes, frame + 5, quint32(size.height()), 2);
    bombs::putBigEndian(bytes, frame + 7, quint32(size.width()), 2);
    return bytes;
}

// A PNG of 8 x 8 pixels whose header chunk (with its CRC) declares `size`.
inline QByteArray pngDeclaring(QSize size) {
    auto bytes = bombs::encoded("PNG");
    // Signature (8), length (4), "IHDR" (4), then width and height.
    bombs::putBigEndian(bytes, 16, quint32(size.width()), 4);
    bombs::putBigEndian(bytes, 20, quint32(size.height()), 4);
    bombs::putBigEndian(bytes, 29, bombs::crc32(QByteArrayView(bytes).sliced(12, 17)), 4);
    return bytes;
}

// A BMP of 8 x 8 pixels whose header declares `size`.
inline QByteArray bmpDeclaring(QSize size) {
    auto bytes = bombs::encoded("BMP");
    const qint32 width = size.width();
    const qint32 height = size.height();
    std::memcpy(bytes.data() + 18, &width, 4);
    std::memcpy(bytes.data() + 22, &height, 4);
    return bytes;
}

} // namespace kelvaro::testing
