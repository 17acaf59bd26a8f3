#include "colour/colourconversion.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>

#include <lcms2.h>

namespace kelvaro {
namespace {

// The word 0xAARRGGBB as lcms2 sees its bytes in memory.
constexpr cmsUInt32Number kPixelFormat =
    std::endian::native == std::endian::little ? TYPE_BGRA_8 : TYPE_ARGB_8;

// Linear light in [0, 1] is looked up in steps of 1/65535: fine enough that even a
// pure gamma curve's steepest part, near black, loses under two 8-bit levels.
constexpr int kLinearSteps = 65536;
constexpr float kLastStep = float(kLinearSteps - 1);

struct ProfileCloser {
    void operator()(void* profile) const { cmsCloseProfile(profile); }
};
using Profile = std::unique_ptr<void, ProfileCloser>;

Profile openProfile(std::span<const std::uint8_t> bytes) {
    if (bytes.empty())
        return Profile(cmsCreate_sRGBProfile());
    return Profile(cmsOpenProfileFromMem(bytes.data(), cmsUInt32Number(bytes.size())));
}

// The step of linear light nearest `light`, cut to [0, 1].
std::size_t stepOf(float light) {
    return std::size_t(std::clamp(light * kLastStep + 0.5f, 0.f, kLastStep));
}

using Matrix = std::array<double, 9>; // row by row

Matrix product(const Matrix& a, const Matrix& b) {
    Matrix m{};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            for (int k = 0; k < 3; ++k)
                m[r * 3 + c] += a[r * 3 + k] * b[k * 3 + c];
    return m;
}

std::optional<Matrix> inverse(const Matrix& m) {
    const double det = m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) +
                       m[2] * (m[3] * m[7] - m[4] * m[6]);
    if (std::abs(det) < 1e-9)
        return std::nullopt;
    return Matrix{(m[4] * m[8] - m[5] * m[7]) / det, (m[2] * m[7] - m[1] * m[8]) / det,
                  (m[1] * m[5] - m[2] * m[4]) / det, (m[5] * m[6] - m[3] * m[8]) / det,
                  (m[0] * m[8] - m[2] * m[6]) / det, (m[2] * m[3] - m[0] * m[5]) / det,
                  (m[3] * m[7] - m[4] * m[6]) / det, (m[1] * m[6] - m[0] * m[7]) / det,
                  (m[0] * m[4] - m[1] * m[3]) / det};
}

// A profile of an RGB matrix and three tone curves, as its colours are read:
// the curves turn 8-bit values into linear light, the matrix (columns: the
// primaries in the D50 connection space) turns that into XYZ.
struct MatrixAndCurves {
    Matrix toXyz;
    std::array<const cmsToneCurve*, 3> curves;
};

// Nothing when the profile holds lookup tables, which lcms2 would prefer to its
// matrix for the intent used here, or lacks a tag.
std::optional<MatrixAndCurves> matrixAndCurvesOf(cmsHPROFILE profile, bool asDisplay) {
    if (cmsGetColorSpace(profile) != cmsSigRgbData || !cmsIsMatrixShaper(profile))
        return std::nullopt;
    const auto tables = asDisplay ? std::array{cmsSigBToA0Tag, cmsSigBToD0Tag}
                                  : std::array{cmsSigAToB0Tag, cmsSigDToB0Tag};
    for (const auto tag : tables)
        if (cmsIsTag(profile, tag))
            return std::nullopt;
    MatrixAndCurves read{};
    const cmsTagSignature colorants[] = {cmsSigRedColorantTag, cmsSigGreenColorantTag,
                                         cmsSigBlueColorantTag};
    const cmsTagSignature curves[] = {cmsSigRedTRCTag, cmsSigGreenTRCTag, cmsSigBlueTRCTag};
    for (int c = 0; c < 3; ++c) {
        const auto* xyz = static_cast<const cmsCIEXYZ*>(cmsReadTag(profile, colorants[c]));
        read.curves[size_t(c)] = static_cast<const cmsToneCurve*>(cmsReadTag(profile, curves[c]));
        if (!xyz || !read.curves[size_t(c)])
            return std::nullopt;
        read.toXyz[size_t(c)] = xyz->X;
        read.toXyz[size_t(3 + c)] = xyz->Y;
        read.toXyz[size_t(6 + c)] = xyz->Z;
    }
    return read;
}

} // namespace

// The display's side of a matrix-and-curves conversion, made once.
struct DisplayColours::Encoding {
    Matrix fromXyz;
    // Linear light, in steps of 1/(kLinearSteps - 1), to the display's 8-bit value.
    std::array<std::vector<std::uint8_t>, 3> levels;
};

// In whole numbers, a good third quicker than in floating point: linear light in
// steps of 1/(kLinearSteps - 1), the matrix in 1/2^shift.
struct ColourConversion::Shaper {
    std::array<std::array<std::int32_t, 256>, 3> linear; // the picture's 8-bit values
    std::array<std::int32_t, 9> toDisplay;               // its linear light as the display's
    int shift;
    std::shared_ptr<const DisplayColours::Encoding> encoding;
};

// Lookup-table profiles: the display's linear light at a lattice of the picture's
// values, every kLatticeStep-th level of each channel, for tetrahedral
// interpolation. Sampled without clipping, so that colours beyond the display's
// gamut are cut only after the interpolation, as an exact conversion cuts them.
constexpr int kLatticePoints = 33;
constexpr float kLatticeStep = 255.f / float(kLatticePoints - 1);

struct ColourConversion::Lattice {
    std::vector<float> light; // 3 a point, red slowest
    std::shared_ptr<const DisplayColours::Encoding> encoding;

    const float* at(int r, int g, int b) const {
        return light.data() + 3 * ((r * kLatticePoints + g) * kLatticePoints + b);
    }
};

struct ColourConversion::Transform {
    explicit Transform(cmsHTRANSFORM created) : handle(created) {}
    struct Deleter {
        void operator()(void* transform) const { cmsDeleteTransform(transform); }
    };
    std::unique_ptr<void, Deleter> handle;
};

namespace {

// The lattice of a lookup-table profile, in the linear light of the display that
// `encoding` encodes; nothing when lcms2 cannot read the profile's tables.
std::unique_ptr<const ColourConversion::Lattice>
latticeOf(cmsHPROFILE picture, const std::shared_ptr<const DisplayColours::Encoding>& encoding) {
    const Profile xyz(cmsCreateXYZProfile());
    const ColourConversion::Transform toXyz(
        cmsCreateTransform(picture, TYPE_RGB_FLT, xyz.get(), TYPE_XYZ_FLT, INTENT_PERCEPTUAL,
                           cmsFLAGS_NOOPTIMIZE | cmsFLAGS_NOCACHE));
    if (!toXyz.handle)
        return nullptr;
    constexpr int kPoints = kLatticePoints * kLatticePoints * kLatticePoints;
    std::vector<float> values;
    values.reserve(3 * kPoints);
    for (int r = 0; r < kLatticePoints; ++r)
        for (int g = 0; g < kLatticePoints; ++g)
            for (int b = 0; b < kLatticePoints; ++b)
                for (const int level : {r, g, b})
                    values.push_back(float(level) / float(kLatticePoints - 1));
    auto lattice = std::make_unique<ColourConversion::Lattice>();
    lattice->light.resize(values.size());
    cmsDoTransform(toXyz.handle.get(), values.data(), lattice->light.data(), kPoints);
    const auto& m = encoding->fromXyz;
    for (size_t at = 0; at < lattice->light.size(); at += 3) {
        const double x = lattice->light[at], y = lattice->light[at + 1], z = lattice->light[at + 2];
        for (size_t c = 0; c < 3; ++c)
            lattice->light[at + c] = float(m[3 * c] * x + m[3 * c + 1] * y + m[3 * c + 2] * z);
    }
    lattice->encoding = encoding;
    return lattice;
}

// The whole-number tables of a matrix-and-curves profile, in the linear light of
// the display that `encoding` encodes; nothing for any other profile, and for a
// matrix too wide for sums of 31 bits (no camera or editor writes one), which is
// sampled on a lattice instead.
std::unique_ptr<const ColourConversion::Shaper>
shaperOf(cmsHPROFILE picture, const std::shared_ptr<const DisplayColours::Encoding>& encoding) {
    const auto read = matrixAndCurvesOf(picture, false);
    if (!read || !encoding)
        return nullptr;
    const auto toDisplay = product(encoding->fromXyz, read->toXyz);
    double widestRow = 1;
    for (int r = 0; r < 3; ++r)
        widestRow = std::max(widestRow, std::abs(toDisplay[size_t(3 * r)]) +
                                            std::abs(toDisplay[size_t(3 * r + 1)]) +
                                            std::abs(toDisplay[size_t(3 * r + 2)]));
    if (2 * widestRow * kLastStep > double(1u << 31))
        return nullptr;
    // As fine a matrix as keeps each sum of a row within 31 bits.
    const int shift = int(std::floor(std::log2(double(1u << 31) / (widestRow * kLastStep)))) - 1;
    auto shaper = std::make_unique<ColourConversion::Shaper>();
    // Light beyond [0, 1] shows as its bound anyway; within it, no sum overflows.
    for (size_t c = 0; c < 3; ++c)
        for (int k = 0; k < 256; ++k)
            shaper->linear[c][size_t(k)] = std::int32_t(std::lround(
                std::clamp(cmsEvalToneCurveFloat(read->curves[c], float(k) / 255.f), 0.f, 1.f) *
                kLastStep));
    shaper->shift = std::min(shift, 14);
    std::transform(toDisplay.begin(), toDisplay.end(), shaper->toDisplay.begin(),
                   [&](double v) { return std::int32_t(std::lround(v * (1 << shaper->shift))); });
    shaper->encoding = encoding;
    return shaper;
}

} // namespace

DisplayColours::DisplayColours(std::span<const std::uint8_t> profile) {
    auto display = openProfile(profile);
    if (!display || cmsGetColorSpace(display.get()) != cmsSigRgbData) {
        display = openProfile({});
    } else {
        profile_.assign(profile.begin(), profile.end());
    }
    const auto read = matrixAndCurvesOf(display.get(), true);
    const auto fromXyz = read ? inverse(read->toXyz) : std::nullopt;
    if (!fromXyz)
        return;
    auto encoding = std::make_shared<Encoding>();
    encoding->fromXyz = *fromXyz;
    for (size_t c = 0; c < 3; ++c) {
        // The linear light at which each 8-bit value begins (halfway from the one
        // below), so that every step of light is given its nearest value.
        std::array<float, 256> starts{};
        for (int k = 1; k < 256; ++k)
            starts[size_t(k)] = cmsEvalToneCurveFloat(read->curves[c], (float(k) - 0.5f) / 255.f);
        auto& levels = encoding->levels[c];
        levels.resize(kLinearSteps);
        int value = 0;
        for (int step = 0; step < kLinearSteps; ++step) {
            const float light = float(step) / float(kLinearSteps - 1);
            while (value < 255 && starts[size_t(value + 1)] <= light)
                ++value;
            levels[size_t(step)] = std::uint8_t(value);
        }
    }
    encoding_ = std::move(encoding);
}

DisplayColours::~DisplayColours() = default;
DisplayColours::DisplayColours(DisplayColours&&) noexcept = default;
DisplayColours& DisplayColours::operator=(DisplayColours&&) noexcept = default;

std::optional<ColourConversion>
DisplayColours::conversionFrom(std::span<const std::uint8_t> profile) const {
    if (profile.empty())
        return std::nullopt;
    const auto picture = openProfile(profile);
    if (!picture)
        return std::nullopt;
    const auto space = cmsGetColorSpace(picture.get());
    if (space != cmsSigRgbData && space != cmsSigGrayData)
        return std::nullopt;
    const auto display = openProfile(profile_);
    if (!display)
        return std::nullopt;

    ColourConversion conversion;
    if (space == cmsSigGrayData) {
        // Greys are few: lcms2 converts every one of them exactly (its quicker
        // tables lose half the levels near black).
        const ColourConversion::Transform greys(
            cmsCreateTransform(picture.get(), TYPE_GRAY_8, display.get(), kPixelFormat,
                               INTENT_PERCEPTUAL, cmsFLAGS_NOOPTIMIZE | cmsFLAGS_NOCACHE));
        if (!greys.handle)
            return std::nullopt;
        std::array<std::uint8_t, 256> in{};
        for (int k = 0; k < 256; ++k)
            in[size_t(k)] = std::uint8_t(k);
        auto pixels = std::make_unique<std::array<std::uint32_t, 256>>();
        pixels->fill(0);
        cmsDoTransform(greys.handle.get(), in.data(), pixels->data(), 256);
        conversion.grey_ = std::move(pixels);
    } else if (auto shaper = shaperOf(picture.get(), encoding_)) {
        conversion.shaper_ = std::move(shaper);
    } else if (encoding_) {
        auto lattice = latticeOf(picture.get(), encoding_);
        if (!lattice)
            return std::nullopt;
        conversion.lattice_ = std::move(lattice);
    } else {
        conversion.transform_ = std::make_unique<ColourConversion::Transform>(
            cmsCreateTransform(picture.get(), kPixelFormat, display.get(), kPixelFormat,
                               INTENT_PERCEPTUAL, cmsFLAGS_COPY_ALPHA | cmsFLAGS_NOCACHE));
        if (!conversion.transform_->handle)
            return std::nullopt;
    }

    // A picture in the display's own colours (an sRGB camera picture on an sRGB
    // display) is left alone: converted, each of a lattice of colours and every
    // grey would come out as it went in, or a rounding away.
    std::vector<std::uint32_t> samples;
    for (int r = 0; r < 256; r += 15)
        for (int g = 0; g < 256; g += 15)
            for (int b = 0; b < 256; b += 15)
                samples.push_back(0xff000000u | std::uint32_t(r << 16 | g << 8 | b));
    for (std::uint32_t k = 0; k < 256; ++k)
        samples.push_back(0xff000000u | k * 0x010101u);
    auto converted = samples;
    conversion.convert(converted.data(), converted.size());
    const auto within = [](std::uint32_t a, std::uint32_t b) {
        for (int shift = 0; shift < 24; shift += 8)
            if (std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff)) > 1)
                return false;
        return true;
    };
    if (std::equal(converted.begin(), converted.end(), samples.begin(), within))
        return std::nullopt;

    // Greys that stay grey are a grey picture's levels.
    std::array<std::uint32_t, 256> greys{};
    for (std::uint32_t k = 0; k < 256; ++k)
        greys[k] = 0xff000000u | k * 0x010101u;
    conversion.convert(greys.data(), greys.size());
    std::array<std::uint8_t, 256> levels{};
    for (size_t k = 0; k < 256; ++k) {
        const auto grey = std::uint8_t(greys[k] >> 8);
        if (std::uint8_t(greys[k] >> 16) != grey || std::uint8_t(greys[k]) != grey)
            return conversion;
        levels[k] = grey;
    }
    conversion.greyLevels_ = levels;
    return conversion;
}

ColourConversion::~ColourConversion() = default;
ColourConversion::ColourConversion(ColourConversion&&) noexcept = default;
ColourConversion& ColourConversion::operator=(ColourConversion&&) noexcept = default;

void ColourConversion::convert(std::uint32_t* pixels, std::size_t count) const {
    if (grey_) {
        for (std::size_t i = 0; i < count; ++i)
            pixels[i] = (pixels[i] & 0xff000000u) | ((*grey_)[(pixels[i] >> 8) & 0xff] & 0xffffffu);
        return;
    }
    if (transform_) {
        cmsDoTransform(transform_->handle.get(), pixels, pixels, cmsUInt32Number(count));
        return;
    }
    if (lattice_) {
        convertByLattice(pixels, count);
        return;
    }
    const auto& linear = shaper_->linear;
    const auto& m = shaper_->toDisplay;
    const int shift = shaper_->shift;
    const std::int32_t half = shift > 0 ? 1 << (shift - 1) : 0;
    const auto& levels = shaper_->encoding->levels;
    const auto* red = levels[0].data();
    const auto* green = levels[1].data();
    const auto* blue = levels[2].data();
    const auto step = [&](std::int32_t light) {
        return std::size_t(std::clamp((light + half) >> shift, 0, kLinearSteps - 1));
    };
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t pixel = pixels[i];
        const std::int32_t r = linear[0][(pixel >> 16) & 0xff];
        const std::int32_t g = linear[1][(pixel >> 8) & 0xff];
        const std::int32_t b = linear[2][pixel & 0xff];
        const std::uint32_t outRed = red[step(m[0] * r + m[1] * g + m[2] * b)];
        const std::uint32_t outGreen = green[step(m[3] * r + m[4] * g + m[5] * b)];
        const std::uint32_t outBlue = blue[step(m[6] * r + m[7] * g + m[8] * b)];
        pixels[i] = (pixel & 0xff000000u) | outRed << 16 | outGreen << 8 | outBlue;
    }
}

void ColourConversion::convertByLattice(std::uint32_t* pixels, std::size_t count) const {
    const auto& levels = lattice_->encoding->levels;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t pixel = pixels[i];
        // The lattice cell the pixel lies in, and where in it.
        float place[3];
        int cell[3];
        for (int c = 0; c < 3; ++c) {
            const float at = float((pixel >> (16 - 8 * c)) & 0xff) / kLatticeStep;
            cell[c] = std::min(int(at), kLatticePoints - 2);
            place[c] = at - float(cell[c]);
        }
        // The tetrahedron of the cell that holds it: from the cell's first corner,
        // one step along each channel, the channel furthest along first.
        int order[3] = {0, 1, 2};
        std::sort(order, order + 3, [&](int a, int b) { return place[a] > place[b]; });
        int corner[3] = {cell[0], cell[1], cell[2]};
        const float* previous = lattice_->at(corner[0], corner[1], corner[2]);
        float light[3] = {previous[0], previous[1], previous[2]};
        for (const int c : order) {
            ++corner[c];
            const float* next = lattice_->at(corner[0], corner[1], corner[2]);
            for (int k = 0; k < 3; ++k)
                light[k] += place[c] * (next[k] - previous[k]);
            previous = next;
        }
        std::uint32_t out = pixel & 0xff000000u;
        for (int c = 0; c < 3; ++c)
            out |= std::uint32_t(levels[size_t(c)][stepOf(light[c])]) << (16 - 8 * c);
        pixels[i] = out;
    }
}

} // namespace kelvaro
