#pragma once
// Huge pictures of one colour, written a row at a time so that the test that makes
// them never holds them: a PNG whose rows compress to almost nothing (the size of
// a decompression bomb, but a valid picture) and a baseline JPEG.

#include <QRgb>
#include <QSize>
#include <QString>

namespace kelvaro::testing {

bool writeHugePng(const QString& path, QSize size, QRgb colour);
bool writeHugeJpeg(const QString& path, QSize size, QRgb colour);

} // namespace kelvaro::testing
