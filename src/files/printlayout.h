#pragma once
// Where a printed picture goes on the page: at its on-screen size (15 twips, 1/96
// inch, a pixel) with its top-left corner 100 twips in from the top-left corner of
// the printable area. Nothing is fitted to the page.

#include <QRectF>
#include <QSize>

namespace kelvaro {

inline constexpr int kTwipsPerInch = 1440;
inline constexpr int kTwipsPerPixel = 15;
inline constexpr int kPrintMarginTwips = 100;

// The picture's rectangle in device units of a printer with the given
// resolution, relative to the top-left corner of the printable area.
QRectF printedPictureArea(QSize pixels, int dotsPerInchX, int dotsPerInchY);

} // namespace kelvaro
