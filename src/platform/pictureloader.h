#pragma once
// Reading a picture file. Pictures come out upright (the EXIF orientation of
// camera JPEGs is applied) and a decompression bomb is refused instead of
// exhausting memory. Failures: fileNotFound (53), cannotRead (52), notAPicture
// (481), loaderFailed (50003).

#include "storage/outcome.h"

#include <QImage>
#include <QString>

class QIODevice;

namespace kelvaro {

// Large enough for pictures of well over 100 megapixels.
inline constexpr int kPictureAllocationLimitMb = 2048;

Outcome<QImage> loadPicture(const QString& path);
Outcome<QImage> loadPicture(QIODevice& device);

} // namespace kelvaro
