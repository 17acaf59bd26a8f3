#include "platform/displaycolours.h"
#include "platform/pictureloader.h"

#include "colourprofiles.h"
#include "jpegfixtures.h"

#include <QBuffer>
#include <QColorSpace>
#include <QColorTransform>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <span>

namespace kelvaro {
namespace {

using testing::JpegColours;
using testing::JpegRecipe;

QImage loaded(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    auto picture = loadPicture(buffer);
    return picture ? *picture : QImage();
}

// The first pixel further than `tolerance` in a channel from the expected one.
std::string difference(const QImage& picture, const QImage& expected, int tolerance) {
    if (picture.size() != expected.size())
        return "the sizes differ";
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            const QRgb got = picture.pixel(x, y);
            const QRgb want = expected.pixel(x, y);
            if (std::abs(qRed(got) - qRed(want)) > tolerance ||
                std::abs(qGreen(got) - qGreen(want)) > tolerance ||
                std::abs(qBlue(got) - qBlue(want)) > tolerance)
                return QStringLiteral("pixel %1,%2: %3, expected %4")
                    .arg(x)
                    .arg(y)
                    .arg(got, 6, 16)
                    .arg(want, 6, 16)
                    .toStdString();
        }
    }
    return {};
}

// The toolkit's own conversion, which reads matrix-and-curves profiles: the
// reference the decoder's colours are held to.
QImage inSrgb(QImage picture, const QColorSpace& space) {
    picture.setColorSpace(space);
    picture.convertToColorSpace(QColorSpace::SRgb);
    return picture;
}

// lcms2's exact conversion (in floating point, its quicker tables off), as its
// transicc gives it: the reference for what the toolkit does not read.
QImage inSrgbByLcms(QImage picture, const QByteArray& profile) {
    cmsHPROFILE from = cmsOpenProfileFromMem(profile.constData(), cmsUInt32Number(profile.size()));
    cmsHPROFILE to = cmsCreate_sRGBProfile();
    cmsHTRANSFORM transform = cmsCreateTransform(from, TYPE_RGB_FLT, to, TYPE_RGB_FLT,
                                                 INTENT_PERCEPTUAL, cmsFLAGS_NOOPTIMIZE);
    const auto level = [](float v) { return int(std::lround(std::clamp(v, 0.f, 1.f) * 255)); };
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            float in[] = {qRed(pixel) / 255.f, qGreen(pixel) / 255.f, qBlue(pixel) / 255.f};
            float out[3];
            cmsDoTransform(transform, in, out, 1);
            picture.setPixel(x, y, qRgb(level(out[0]), level(out[1]), level(out[2])));
        }
    }
    cmsDeleteTransform(transform);
    cmsCloseProfile(to);
    cmsCloseProfile(from);
    return picture;
}

// The test picture's sRGB colours as the numbers of `space`.
QImage storedIn(const QColorSpace& space, QSize size) {
    QImage picture = testing::jpegSource(size);
    picture.setColorSpace(QColorSpace::SRgb);
    picture.convertToColorSpace(space);
    picture.setColorSpace(QColorSpace());
    return picture;
}

// A JPEG picture tagged with a profile shows the colours the profile gives its
// numbers: sRGB colours stored in a wide gamut come back as they were.
TEST(DisplayColours, TaggedJpegsShowTheColoursTheirProfileMeans) {
    const QColorSpace proPhoto(QColorSpace::ProPhotoRgb);
    const QColorSpace adobe(QColorSpace::AdobeRgb);
    const auto byToolkit = [](const QColorSpace& space) {
        return [space](const QImage& picture) { return inSrgb(picture, space); };
    };
    // A version 4 table for the perceptual intent is made for a black a little above
    // zero, which lcms2 maps to the display's black as the version 4 rules ask; the
    // toolkit reads no tables, so lcms2's exact conversion is the reference there.
    const auto v4Tables = testing::proPhotoLookupTables(4.3);
    const struct {
        const char* name;
        QByteArray profile;
        QColorSpace space;
        std::function<QImage(const QImage&)> reference;
        int orientation;
    } cases[] = {
        {"ProPhoto, the toolkit's", proPhoto.iccProfile(), proPhoto, byToolkit(proPhoto), 0},
        {"Adobe RGB, the toolkit's", adobe.iccProfile(), adobe, byToolkit(adobe), 0},
        {"ProPhoto, version 2 matrix", testing::proPhotoVersion2(), proPhoto, byToolkit(proPhoto),
         0},
        {"ProPhoto, version 2 lookup tables", testing::proPhotoLookupTables(2.1), proPhoto,
         byToolkit(proPhoto), 0},
        {"ProPhoto, version 4 lookup tables", v4Tables, proPhoto,
         [&](const QImage& picture) { return inSrgbByLcms(picture, v4Tables); }, 0},
        {"ProPhoto, turned by the camera", proPhoto.iccProfile(), proPhoto, byToolkit(proPhoto), 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        JpegRecipe recipe;
        recipe.orientation = c.orientation;
        const auto stored = storedIn(c.space, recipe.size);
        const auto untagged = loaded(testing::encodeJpeg(recipe, stored));
        recipe.colourProfile = c.profile;
        const auto tagged = loaded(testing::encodeJpeg(recipe, stored));
        ASSERT_FALSE(tagged.isNull());
        EXPECT_EQ(difference(tagged, c.reference(untagged), 3), "");
    }
}

// An untagged picture is taken as sRGB, and so is one whose profile is sRGB's:
// both come out exactly as decoded.
TEST(DisplayColours, UntaggedAndSrgbPicturesAreUnchanged) {
    JpegRecipe recipe;
    const auto untagged = loaded(testing::encodeJpeg(recipe));
    const QByteArray decodedBefore = QByteArray(reinterpret_cast<const char*>(untagged.constBits()),
                                                qsizetype(untagged.sizeInBytes()));
    for (const auto& profile : {QByteArray(), QColorSpace(QColorSpace::SRgb).iccProfile()}) {
        recipe.colourProfile = profile;
        EXPECT_EQ(difference(loaded(testing::encodeJpeg(recipe)), untagged, 0), "");
    }
}

// A grey picture with a grey profile: each grey level as sRGB shows that light.
TEST(DisplayColours, GreyPicturesTakeTheirProfilesLevels) {
    JpegRecipe recipe;
    recipe.colours = JpegColours::grey;
    const auto untagged = loaded(testing::encodeJpeg(recipe));
    recipe.colourProfile = testing::linearGrey();
    const auto tagged = loaded(testing::encodeJpeg(recipe));
    ASSERT_EQ(tagged.format(), QImage::Format_Grayscale8);
    QImage expected = untagged;
    for (int y = 0; y < expected.height(); ++y) {
        uchar* row = expected.scanLine(y);
        for (int x = 0; x < expected.width(); ++x) {
            const double light = row[x] / 255.0;
            const double srgb =
                light <= 0.0031308 ? 12.92 * light : 1.055 * std::pow(light, 1 / 2.4) - 0.055;
            row[x] = uchar(std::lround(srgb * 255));
        }
    }
    EXPECT_EQ(difference(tagged, expected, 2), "");
}

// The part of a large picture shown first has the whole decode's colours.
TEST(DisplayColours, TheVisiblePartHasTheWholePicturesColours) {
    JpegRecipe recipe;
    recipe.colourProfile = QColorSpace(QColorSpace::ProPhotoRgb).iccProfile();
    QTemporaryDir dir;
    const auto path = dir.filePath(QStringLiteral("prophoto.jpg"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(testing::encodeJpeg(recipe));
    file.close();
    const QRect region(10, 8, 30, 20);
    const auto part = loadVisibleRegion(path, region);
    const auto whole = loadPicture(path);
    ASSERT_TRUE(part && whole);
    EXPECT_EQ(difference(*part, whole->copy(region), 0), "");
    recipe.colourProfile.clear();
    const auto untagged = loaded(testing::encodeJpeg(recipe)).copy(region);
    EXPECT_EQ(difference(*part, inSrgb(untagged, QColorSpace::ProPhotoRgb), 3), "");
}

// Pictures the toolkit reads (PNG here) are converted by the profile it found.
TEST(DisplayColours, PicturesTheToolkitReadsAreConvertedToo) {
    const QColorSpace proPhoto(QColorSpace::ProPhotoRgb);
    QImage stored = storedIn(proPhoto, QSize(40, 30));
    stored.setColorSpace(proPhoto);
    QTemporaryDir dir;
    const auto path = dir.filePath(QStringLiteral("prophoto.png"));
    ASSERT_TRUE(stored.save(path));
    const auto picture = loadPicture(path);
    ASSERT_TRUE(picture);
    EXPECT_EQ(difference(*picture, inSrgb(stored, proPhoto), 3), "");
    EXPECT_FALSE(picture->colorSpace().isValid());
}

// On a display with a profile of its own (a wide-gamut Display P3 monitor here), a
// picture's colours become that display's numbers for them.
TEST(DisplayColours, AMonitorsProfileIsTheTarget) {
    const QColorSpace proPhoto(QColorSpace::ProPhotoRgb);
    const QColorSpace monitor(QColorSpace::DisplayP3);
    const auto displayProfile = monitor.iccProfile();
    const DisplayColours display(
        std::span(reinterpret_cast<const std::uint8_t*>(displayProfile.constData()),
                  size_t(displayProfile.size())));
    const auto pictureProfile = proPhoto.iccProfile();
    const auto conversion = display.conversionFrom(
        std::span(reinterpret_cast<const std::uint8_t*>(pictureProfile.constData()),
                  size_t(pictureProfile.size())));
    ASSERT_TRUE(conversion);
    QImage picture = storedIn(proPhoto, QSize(64, 64));
    const QImage stored = picture;
    convertPicture(picture, *conversion);
    QImage expected = stored;
    expected.setColorSpace(proPhoto);
    expected.convertToColorSpace(monitor);
    EXPECT_EQ(difference(picture, expected, 3), "");
}

// A profile whose colorants are a hundred thousand times too bright (no camera or
// editor writes one, a damaged file may) is too wide for the whole-number tables,
// whose sums overflowed: it shows what lcms2's exact conversion gives, here at the
// corners of the colour cube, where the lattice it is sampled on holds it exactly.
TEST(DisplayColours, AProfileTooWideForTheTablesConvertsAsLcmsDoes) {
    cmsHPROFILE profile = testing::proPhotoProfile(2.2);
    for (const auto tag : {cmsSigRedColorantTag, cmsSigGreenColorantTag, cmsSigBlueColorantTag}) {
        cmsCIEXYZ colorant = *static_cast<const cmsCIEXYZ*>(cmsReadTag(profile, tag));
        colorant.X *= 1e5;
        colorant.Y *= 1e5;
        colorant.Z *= 1e5;
        ASSERT_TRUE(cmsWriteTag(profile, tag, &colorant));
    }
    const auto bytes = testing::savedProfile(profile);
    const auto conversion = DisplayColours().conversionFrom(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()), size_t(bytes.size())));
    ASSERT_TRUE(conversion);
    QImage corners(8, 1, QImage::Format_RGB32);
    for (int k = 0; k < 8; ++k)
        corners.setPixel(k, 0, qRgb(k & 4 ? 255 : 0, k & 2 ? 255 : 0, k & 1 ? 255 : 0));
    QImage picture = corners;
    convertPicture(picture, *conversion);
    EXPECT_EQ(difference(picture, inSrgbByLcms(corners, bytes), 1), "");
}

} // namespace
} // namespace kelvaro
