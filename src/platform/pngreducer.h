#pragma once
// Decoding a PNG too large for the picture budget at a reduced size, without ever
// holding it whole: libpng gives its rows one at a time and each square of
// factor x factor pixels is averaged into one (the least whole factor that fits the
// budget). Qt's own reader would decode the whole picture first.

#include "platform/jpegdecoder.h"
#include "storage/outcome.h"

#include <QByteArrayView>
#include <QImage>
#include <QSize>
#include <optional>

class QIODevice;

namespace kelvaro {

// The bytes of a PNG's start that hold its signature and its declared size.
inline constexpr qint64 kPngHeadBytes = 24;

// The size the PNG beginning with `head` declares; nothing when `head` is not the
// start of a PNG.
std::optional<QSize> pngDeclaredSize(QByteArrayView head);

// Decodes the PNG the device holds, from its start, reduced so that it takes at
// most `budgetBytes` decoded (decodedBytes); markReduced tells its whole size.
// An interlaced PNG is refused (pictureTooLarge): its rows come in seven passes
// over the whole picture. A file damaged or cut short after some rows gives them
// (markPartRead), the rest transparent; with no row at all it is refused as
// unreadable (loaderFailed). `stopAsked` stops it between rows (loaderFailed).
Outcome<QImage> decodePngReduced(QIODevice& file, qint64 budgetBytes,
                                 const StopAsked& stopAsked = {});

} // namespace kelvaro
