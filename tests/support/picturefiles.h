#pragma once
// Picture files of every type the program opens, made from one picture: by Qt
// where it writes the type, by the libraries' own encoders (heif-enc, avifenc,
// cjxl) for HEIC, AVIF and JPEG XL, and by exiv2 for a camera RAW file (a DNG
// whose embedded preview is the picture).

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>

namespace kelvaro::testing {

// Writes `picture` to `path` in the type the ending names; false when the
// encoder is missing or fails. A DNG holds the picture as its preview, stored
// turned a quarter anticlockwise with the orientation that turns it upright.
bool writePictureFile(const QString& path, const QImage& picture);

// Writes an animation of `size` to `path`, one frame of each colour (at most four),
// each shown `delayMs`, looping for ever: a GIF written here, byte by byte (the
// toolkit writes no GIF), a WebP by img2webp, an AVIF image sequence by avifenc.
// One colour makes a still picture that nonetheless has a delay and a loop.
bool writeAnimation(const QString& path, QSize size, const QList<QColor>& frames, int delayMs);

// A picture whose left half is red and right half blue, to tell it is upright.
QImage halvesPicture(QSize size);

// Whether `colour` is close to `expected` (lossy encoders shift it a little).
bool isNear(QRgb colour, QColor expected);

} // namespace kelvaro::testing
