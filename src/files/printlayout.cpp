#include "files/printlayout.h"

namespace kelvaro {
namespace {

double twipsToDots(double twips, int dotsPerInch) {
    return twips * dotsPerInch / kTwipsPerInch;
}

} // namespace

QRectF printedPictureArea(QSize pixels, int dotsPerInchX, int dotsPerInchY) {
    return QRectF(twipsToDots(kPrintMarginTwips, dotsPerInchX),
                  twipsToDots(kPrintMarginTwips, dotsPerInchY),
                  twipsToDots(double(pixels.width()) * kTwipsPerPixel, dotsPerInchX),
                  twipsToDots(double(pixels.height()) * kTwipsPerPixel, dotsPerInchY));
}

} // namespace kelvaro
