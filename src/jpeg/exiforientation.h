#pragma once
// The orientation a camera records in a JPEG's EXIF block (APP1 segment), read
// the way QImageReader reads it, so that every decoder of the program (and the
// small executable's) turns a picture alike: the first Orientation tag of the
// TIFF directories, walked forwards only, counts when it is one unsigned short
// from 1 to 8; anything else leaves the picture as stored. Plain C++.

#include <cstdint>
#include <span>

namespace kelvaro {

// 1 (as stored) to 8, EXIF's numbering: 2 mirrored, 3 turned half way, 4 flipped,
// 5 transposed, 6 turned a quarter clockwise, 7 transversed, 8 a quarter anticlockwise.
int exifOrientation(std::span<const std::uint8_t> app1);

struct PixelRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// Where `region` of the upright picture lies in the stored picture of
// storedWidth × storedHeight: the part to decode and turn for it.
PixelRect storedRegion(PixelRect region, int orientation, int storedWidth, int storedHeight);

// Whether the orientation swaps width and height.
constexpr bool orientationTurnsSideways(int orientation) {
    return orientation >= 5 && orientation <= 8;
}

} // namespace kelvaro
