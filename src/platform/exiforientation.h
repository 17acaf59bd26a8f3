#pragma once
// The orientation a camera records in a JPEG's EXIF block (APP1 segment), as
// jpeg/exiforientation.h reads it, and a picture turned upright by it.

#include <QByteArrayView>
#include <QImage>

namespace kelvaro {

// 1 (as stored) to 8 (see jpeg/exiforientation.h).
int exifOrientation(QByteArrayView app1);

// The picture as stored, turned upright by its orientation (1 to 8; any other
// number leaves it as it is).
QImage turnedUpright(QImage stored, int orientation);

} // namespace kelvaro
