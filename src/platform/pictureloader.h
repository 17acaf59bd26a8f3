#pragma once
// Reading a picture file. Pictures come out upright (the EXIF orientation of
// camera JPEGs is applied) and a decompression bomb is refused instead of
// exhausting memory: a picture whose header declares more decoded bytes (width x
// height x 4) than the budget is refused before anything is decoded.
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

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <optional>

class QFile;
class QIODevice;

namespace kelvaro {

// The most decoded bytes any picture may take: pictures of 500 megapixels
// (large panoramas) still open.
inline constexpr qint64 kPictureBudgetCapBytes = qint64(2048) * 1024 * 1024;

// The decoded bytes a picture may take on a machine with this much memory: a
// quarter of it, at most the cap. An unknown amount (0) gives a quarter of the cap.
qint64 pictureBudgetBytes(qint64 physicalMemoryBytes);
// The budget on this machine.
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

// The part `region` of a JPEG picture, decoded without the rest, to show while the
// whole one is decoded; nothing for any other file, or one the region decode
// refuses (turned by its orientation, damaged within the region, over the budget),
// whose whole decode then has the last word.
std::optional<QImage> loadVisibleRegion(const QString& path, QRect region,
                                        const StopAsked& stopAsked = {});

} // namespace kelvaro
