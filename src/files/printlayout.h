#pragma once
// Where a printed picture goes on the page: its top-left corner 100 twips in from
// the top-left corner of the printable area, at its on-screen size (15 twips, 1/96
// inch, a pixel) when that fits the printable area; a larger picture is scaled
// down, keeping its proportions, until it fits.

#include <QRectF>
#include <QSize>
#include <QSizeF>

namespace kelvaro {

inline constexpr int kTwipsPerInch = 1440;
inline constexpr int kTwipsPerPixel = 15;
inline constexpr int kPrintMarginTwips = 100;

// The picture's rectangle in device units of a printer with the given
// resolution, relative to the top-left corner of a printable area of
// `printable` device units.
QRectF printedPictureArea(QSize pixels, int dotsPerInchX, int dotsPerInchY, QSizeF printable);

} // namespace kelvaro
