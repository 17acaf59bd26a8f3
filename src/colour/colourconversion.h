#pragma once
// A picture's colours as its embedded ICC profile describes them, turned into the
// display's: what the photographer saw, rather than the raw numbers. Pixels are
// 8-bit 0xAARRGGBB words (QImage's RGB32 and ARGB32, an X server's TrueColor);
// alpha is kept.
//
// Profiles of a matrix and tone curves, the kind cameras and editors nearly always
// write (sRGB, Adobe RGB, ProPhoto, Display P3; version 2 and 4), and grey ones,
// are converted by tables made once per picture, a few nanoseconds a pixel.
// Lookup-table profiles (version 2 and 4) are sampled exactly by lcms2 on a lattice
// of colours that each pixel is interpolated in. Only a display whose own profile
// is made of lookup tables has lcms2 convert every pixel, several times slower.
// A picture whose profile is the display's costs nothing.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace kelvaro {

class ColourConversion;

// The colours of the display pictures are shown on.
class DisplayColours {
public:
    // A display described by the ICC profile `profile`; sRGB when it is empty, or is
    // no RGB profile lcms2 can read.
    explicit DisplayColours(std::span<const std::uint8_t> profile = {});
    ~DisplayColours();
    DisplayColours(DisplayColours&&) noexcept;
    DisplayColours& operator=(DisplayColours&&) noexcept;

    // How to show a picture tagged with `profile` on this display; nothing when the
    // profile is unreadable, is not of RGB or grey pixels, or changes no colour.
    std::optional<ColourConversion> conversionFrom(std::span<const std::uint8_t> profile) const;

    struct Encoding;

private:
    std::vector<std::uint8_t> profile_; // the display's, or empty for sRGB
    // Linear light to the display's 8-bit values, when its profile is a matrix and
    // curves; the conversions made from it share it.
    std::shared_ptr<const Encoding> encoding_;
};

class ColourConversion {
public:
    ~ColourConversion();
    ColourConversion(ColourConversion&&) noexcept;
    ColourConversion& operator=(ColourConversion&&) noexcept;

    // Converts `count` pixels in place. A grey picture's pixels are read by their
    // green. Several threads may convert at once.
    void convert(std::uint32_t* pixels, std::size_t count) const;

    // For a picture of grey pixels 0..255: the grey each becomes when greys stay
    // grey on the display; nothing when they take a tint (then convert() them as
    // RGB pixels).
    const std::optional<std::array<std::uint8_t, 256>>& greyLevels() const { return greyLevels_; }

    struct Shaper;
    struct Lattice;
    struct Transform;

private:
    friend class DisplayColours;
    ColourConversion() = default;
    void convertByLattice(std::uint32_t* pixels, std::size_t count) const;

    // Exactly one of these four.
    std::unique_ptr<const Shaper> shaper_;
    std::unique_ptr<const Lattice> lattice_;
    std::unique_ptr<Transform> transform_;
    std::unique_ptr<const std::array<std::uint32_t, 256>> grey_; // a grey profile's pixels
    std::optional<std::array<std::uint8_t, 256>> greyLevels_;
};

} // namespace kelvaro
