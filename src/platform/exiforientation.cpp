/*
 * Reads a JPEG's orientation through the jpeg module and turns a picture upright with at most one
 * mirroring and one turn.
 */
#include "platform/exiforientation.h"

#include "jpeg/exiforientation.h"

#include <QTransform>

namespace kelvaro {

int exifOrientation(QByteArrayView app1) {
    return exifOrientation(
        std::span(reinterpret_cast<const std::uint8_t*>(app1.data()), std::size_t(app1.size())));
}

QImage turnedUpright(QImage stored, int orientation) {
    // Mirrored first where the orientation mirrors, then turned clockwise.
    const bool mirror =
        orientation == 2 || orientation == 4 || orientation == 5 || orientation == 7;
    // Degrees are clockwise, after the mirroring: 7 is flipped left to right, then turned by 90.
    const int degrees = orientation == 3 || orientation == 4   ? 180
                        : orientation == 5 || orientation == 8 ? 270
                        : orientation == 6 || orientation == 7 ? 90
                                                               : 0;
    if (orientation < 2 || orientation > 8)
        return stored;
    if (mirror)
        stored = std::move(stored).mirrored(true, false);
    if (degrees == 0)
        return stored;
    // A quarter turn swaps the sides: 4000×3000 with orientation 6 becomes 3000×4000.
    return stored.transformed(QTransform().rotate(degrees));
}

} // namespace kelvaro
