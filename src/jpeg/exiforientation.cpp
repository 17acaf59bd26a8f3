/*
 * Walks the TIFF directories of an EXIF block to a turn number, and separately maps a rectangle of
 * the turned picture back to stored pixels. The byte order has to be settled first, since every
 * later number is read through it. Reads are bounds-checked and come back empty past the end,
 * which the walk turns into "as stored". The two public functions share no state: the caller
 * passes the number found by one to the other.
 */
#include "jpeg/exiforientation.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <optional>

namespace kelvaro {
namespace {

constexpr int kAsStored = 1;
constexpr std::uint16_t kOrientationTag = 0x0112;
constexpr std::uint16_t kUnsignedShort = 3;
// EXIF names five directories at most; a few more are tolerated, a loop is not.
constexpr int kMostDirectories = 10;

// The TIFF structure after "Exif\0\0", in the byte order its header names.
class Tiff {
public:
    explicit Tiff(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    // Has to succeed before u16 or u32 is used: until then little_ is only a default.
    bool readOrder() {
        if (bytes_.size() < 2 || bytes_[0] != bytes_[1] || (bytes_[0] != 'I' && bytes_[0] != 'M'))
            return false;
        little_ = bytes_[0] == 'I';
        return true;
    }

    std::optional<std::uint16_t> u16(std::ptrdiff_t at) const {
        if (at < 0 || std::size_t(at) + 2 > bytes_.size())
            return std::nullopt;
        const auto* p = bytes_.data() + at;
        return little_ ? std::uint16_t(p[0] | p[1] << 8) : std::uint16_t(p[0] << 8 | p[1]);
    }

    std::optional<std::uint32_t> u32(std::ptrdiff_t at) const {
        // The halves swap places with the byte order: bytes 00 00 00 08 in an 'M' file give high 0
        // and low 8, so 8.
        const auto low = u16(little_ ? at : at + 2);
        const auto high = u16(little_ ? at + 2 : at);
        if (!low || !high)
            return std::nullopt;
        return std::uint32_t(*high) << 16 | *low;
    }

    std::ptrdiff_t size() const { return std::ptrdiff_t(bytes_.size()); }

private:
    std::span<const std::uint8_t> bytes_;
    bool little_ = true;
};

// The orientation in one directory entry of 12 bytes: tag, type, count, value.
std::optional<int> entryOrientation(const Tiff& tiff, std::ptrdiff_t at) {
    // Empty means another tag, so the search goes on; a malformed orientation entry instead
    // returns kAsStored and ends it.
    if (tiff.u16(at) != kOrientationTag)
        return std::nullopt;
    // A short fills the first two of the four value bytes in either byte order. A missing one
    // becomes 0, which the range check refuses.
    const auto value = tiff.u16(at + 8).value_or(0);
    if (tiff.u16(at + 2) != kUnsignedShort || tiff.u32(at + 4) != 1u || value < 1 || value > 8)
        return kAsStored;
    return int(value);
}

} // namespace

int exifOrientation(std::span<const std::uint8_t> app1) {
    constexpr std::size_t kHeader = 6;
    if (app1.size() < kHeader || std::memcmp(app1.data(), "Exif\0\0", kHeader) != 0)
        return kAsStored;
    Tiff tiff(app1.subspan(kHeader));
    if (!tiff.readOrder() || tiff.u16(2) != 42u)
        return kAsStored;
    auto offset = tiff.u32(4);
    std::ptrdiff_t at = 8;
    for (int directory = 0; directory < kMostDirectories; ++directory) {
        // `at` is the end of what was read so far, so no directory can be visited twice. One at 8
        // with 2 entries ends at 8 + 2 + 24 + 4 = 38, and the next must start at 38 or later.
        if (!offset || std::ptrdiff_t(*offset) < at || std::ptrdiff_t(*offset) >= tiff.size())
            return kAsStored;
        at = std::ptrdiff_t(*offset);
        const auto entries = tiff.u16(at);
        if (!entries)
            return kAsStored;
        at += 2;
        for (int i = 0; i < *entries; ++i, at += 12) {
            if (at + 12 > tiff.size())
                return kAsStored;
            if (const auto found = entryOrientation(tiff, at))
                return *found;
        }
        offset = tiff.u32(at);
        at += 4;
        if (offset == 0u)
            return kAsStored;
    }
    return kAsStored;
}

// Needs a region at least one pixel wide and high, as its last pixel is taken as a corner.
PixelRect storedRegion(PixelRect region, int orientation, int storedWidth, int storedHeight) {
    const int right = storedWidth - 1;
    const int bottom = storedHeight - 1;
    struct Point {
        int x;
        int y;
    };
    const auto storedPoint = [&](int u, int v) -> Point {
        switch (orientation) {
        case 2:
            return {right - u, v};
        case 3:
            return {right - u, bottom - v};
        case 4:
            return {u, bottom - v};
        case 5:
            return {v, u};
        case 6:
            return {v, bottom - u};
        case 7:
            return {right - v, bottom - u};
        case 8:
            return {right - v, u};
        default:
            return {u, v};
        }
    };
    // Opposite corners stay opposite under any turn, so two points suffice. Orientation 6, stored
    // 100 × 50, region 10 × 20 at 0,0: the corners become (0,49) and (19,40), giving 20 × 10 at
    // 0,40.
    const auto one = storedPoint(region.left, region.top);
    const auto other = storedPoint(region.left + region.width - 1, region.top + region.height - 1);
    const int left = std::min(one.x, other.x);
    const int top = std::min(one.y, other.y);
    return {left, top, std::max(one.x, other.x) - left + 1, std::max(one.y, other.y) - top + 1};
}

} // namespace kelvaro
