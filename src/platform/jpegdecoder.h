#pragma once
// Decoding JPEG files with libjpeg-turbo straight into the pixels the windows draw:
// colour and CMYK pictures as QImage::Format_RGB32, grey ones as Format_Grayscale8,
// pixel for pixel what QImageReader gives, but without its conversion pass. The
// EXIF orientation is applied while the rows come out of the library, so an upright
// picture never exists twice in memory; a picture with a colour profile is then
// converted into the display's colours in place (displaycolours.h).

#include <QByteArrayView>
#include <QImage>
#include <QRect>
#include <QSize>
#include <functional>
#include <optional>
#include <variant>

class QIODevice;

namespace kelvaro {

enum class JpegRefusal {
    // libjpeg stopped with an error, or the colour space is none it can turn into
    // RGB: QImageReader, on the same library, has the last word and its message.
    notHandled,
    // Corrupt where libjpeg notices (lost entropy data, restart markers out of
    // order), or cut short before a single row: nothing of it is shown. A file
    // cut short after some rows gives them, the rest transparent (markPartRead).
    damaged,
    // The header declares more decoded bytes than the budget, even reduced to an
    // eighth (or, for a file of several scans, more coefficients than the budget,
    // which libjpeg holds whole); nothing was allocated.
    tooLarge,
    // Whoever asked for the picture no longer wants it: stopped between rows.
    stopped,
};

using JpegDecoded = std::variant<QImage, JpegRefusal>;

// Asked now and then while rows are decoded; true stops the decode.
using StopAsked = std::function<bool()>;

// Whether a file beginning with these bytes is one for decodeJpeg: the start of
// image marker, the same test QImageReader's JPEG handler makes.
bool startsJpeg(QByteArrayView head);

// The size the JPEG file's header declares, upright (its EXIF orientation
// applied), as the picture is shown; nothing when the header cannot be read.
std::optional<QSize> jpegDeclaredSize(QIODevice& file);

// Decodes the JPEG file the device holds from where it stands, upright, reading it
// in large pieces as it goes. A picture whose declared size takes more than
// `budgetBytes` decoded (decodedBytes) is decoded at a half, a quarter or an eighth
// of its size, the least that fits, by libjpeg's scaled DCT; markReduced tells its
// whole size.
// A decode on a worker thread passes `stopAsked`, so that a picture the user has
// moved on from does not keep a core and its memory busy to the end.
JpegDecoded decodeJpeg(QIODevice& file, qint64 budgetBytes, const StopAsked& stopAsked = {});

// Decodes only `region` of the picture (cut to the picture), pixel for pixel what
// the same region of decodeJpeg's picture holds, so that the part a window shows
// is on screen long before the whole picture: the columns outside are not turned
// into pixels and the rows above it not at all, and decoding ends below it. The
// region is the upright picture's: for a picture its EXIF orientation turns or
// mirrors, the stored part that becomes the region is decoded, then turned. The
// same refusals; one over the budget is refused, not reduced.
JpegDecoded decodeJpegRegion(QIODevice& file, qint64 budgetBytes, QRect region,
                             const StopAsked& stopAsked = {});

} // namespace kelvaro
