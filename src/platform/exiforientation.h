#pragma once
// The orientation a camera records in a JPEG's EXIF block (APP1 segment), read
// the way QImageReader reads it, so that both decoders turn a picture alike: the
// first Orientation tag of the TIFF directories, walked forwards only, counts when
// it is one unsigned short from 1 to 8; anything else leaves the picture as stored.

#include <QByteArrayView>
#include <QImage>

namespace kelvaro {

// 1 (as stored) to 8, EXIF's numbering: 2 mirrored, 3 turned half way, 4 flipped,
// 5 transposed, 6 turned a quarter clockwise, 7 transversed, 8 a quarter anticlockwise.
int exifOrientation(QByteArrayView app1);

// The picture as stored, turned upright by its orientation (1 to 8; any other
// number leaves it as it is).
QImage turnedUpright(QImage stored, int orientation);

} // namespace kelvaro
