/*
 * Works out in twips, then device dots, where a picture lands on the page and how far it must
 * shrink to fit.
 */
#include "files/printlayout.h"

#include <algorithm>

namespace kelvaro {
namespace {

double twipsToDots(double twips, int dotsPerInch) {
    return twips * dotsPerInch / kTwipsPerInch;
}

} // namespace

QRectF printedPictureArea(QSize pixels, int dotsPerInchX, int dotsPerInchY, QSizeF printable) {
    const QPointF corner(twipsToDots(kPrintMarginTwips, dotsPerInchX),
                         twipsToDots(kPrintMarginTwips, dotsPerInchY));
    // At 600 dots per inch, 800 pixels are 12000 twips or 5000 dots.
    const QSizeF onScreen(twipsToDots(double(pixels.width()) * kTwipsPerPixel, dotsPerInchX),
                          twipsToDots(double(pixels.height()) * kTwipsPerPixel, dotsPerInchY));
    // Never negative, even if the margin exceeds the page.
    const QSizeF room(std::max(0.0, printable.width() - corner.x()),
                      std::max(0.0, printable.height() - corner.y()));
    if (onScreen.width() <= room.width() && onScreen.height() <= room.height())
        return {corner, onScreen};
    // The tighter side decides, keeping the proportions.
    const double scale =
        std::min(room.width() / onScreen.width(), room.height() / onScreen.height());
    return {corner, onScreen * scale};
}

} // namespace kelvaro
