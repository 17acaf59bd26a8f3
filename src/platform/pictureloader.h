#pragma once
// Reading a picture file. Pictures come out upright (the EXIF orientation of
// camera JPEGs is applied) and within a memory budget: a picture whose header
// declares more decoded bytes (width x height x 4) than the budget is decoded at a
// reduced size that fits it (JPEG by libjpeg-turbo's DCT scaling, PNG row by row
// with its rows averaged), and refused before anything is decoded where it cannot
// be reduced (other formats, interlaced PNGs, more than an eighth of a JPEG).
// JPEGs are decoded by libjpeg-turbo directly (platform/jpegdecoder.h); HEIC,
// AVIF and JPEG XL, told by their first bytes, by libheif, libavif and libjxl;
// camera RAW files, told by their ending, by their embedded preview; other
// formats by QImageReader. A picture whose file embeds a colour profile comes out
// converted into the display's colours (displaycolours.h), once, as it is decoded.
// Failures: fileNotFound (53), cannotRead (52), notAPicture (481),
// loaderFailed (50003), pictureTooLarge (10017, a picture over the budget),
// noDecoder (its message names the package that brings the decoder).

#include "platform/jpegdecoder.h"
#include "storage/outcome.h"

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <optional>

class QFile;
class QIODevice;

namespace kelvaro {

// The decoded bytes a picture may take before it is shown reduced: 128
// megapixels, so that the program's memory stays bounded whatever the file declares.
inline constexpr qint64 kDefaultPictureBudgetBytes = qint64(512) << 20;
// The least budget a setting can ask for: a 4-megapixel picture always opens whole.
inline constexpr qint64 kLeastPictureBudgetBytes = qint64(16) << 20;

// The budget the setting gives: KELVARO_PICTURE_MEMORY, in megabytes. Unset, empty
// or not a number gives the default; a smaller number than the least gives the least.
qint64 pictureBudgetBytes(const QByteArray& setting);
// The budget of this run of the program, read from its environment once.
qint64 pictureBudgetBytes();

// The bytes a picture of this size takes decoded (4 per pixel).
qint64 decodedBytes(QSize size);

// Opens the picture file `file` names for reading when it is a regular file (or a
// link to one). A named pipe or a device would block the opening or the reading
// for ever; it is refused without waiting, also where it took the file's place
// after a listing.
bool openPictureFile(QFile& file);

// The size the picture's header declares, read without decoding; nothing when
// the file is no picture the reader knows or its header does not tell.
std::optional<QSize> declaredPictureSize(const QString& path);

Outcome<QImage> loadPicture(const QString& path);
Outcome<QImage> loadPicture(const QString& path, qint64 budgetBytes);
// As above, for a decode whoever asked may give up on: a JPEG stops between rows
// once `stopAsked` says so and gives loaderFailed, which that asker then drops.
// Other formats run to their end.
Outcome<QImage> loadPicture(const QString& path, qint64 budgetBytes, const StopAsked& stopAsked);
Outcome<QImage> loadPicture(QIODevice& device);
Outcome<QImage> loadPicture(QIODevice& device, qint64 budgetBytes);

// A picture only part of which could be read (a JPEG cut short): what is
// missing is transparent, so the window's background shows there.
bool isPartRead(const QImage& picture);
void markPartRead(QImage& picture);

// A picture refused for the memory it would take decoded.
Failure pictureTooLarge();

// A picture decoded reduced, for the budget: the size of the whole picture,
// upright; nothing for a picture decoded at its own size.
std::optional<QSize> reducedFrom(const QImage& picture);
void markReduced(QImage& picture, QSize whole);

// The part `region` of a JPEG picture, decoded without the rest, to show while the
// whole one is decoded; nothing for any other file, or one the region decode
// refuses (turned by its orientation, damaged within the region, over the budget),
// whose whole decode then has the last word.
std::optional<QImage> loadVisibleRegion(const QString& path, QRect region,
                                        const StopAsked& stopAsked = {});

} // namespace kelvaro
