#include "platform/displaycolours.h"

#include "colour/displayprofile.h"

#include <QColorSpace>
#include <algorithm>
#include <span>
#include <thread>
#include <vector>

namespace kelvaro {
namespace {

std::span<const std::uint8_t> bytesOf(QByteArrayView profile) {
    return {reinterpret_cast<const std::uint8_t*>(profile.data()), size_t(profile.size())};
}

// Below this many pixels a thread of its own costs more than it saves.
constexpr qsizetype kPixelsWorthAThread = qsizetype(1) << 19;

// Converts the picture's rows in bands, one on each core for a large picture: the
// conversion costs about what the decode does, and the decode leaves them idle.
void convertRows(QImage& picture, const ColourConversion& conversion) {
    const int height = picture.height();
    const int width = picture.width();
    const qsizetype pixels = qsizetype(width) * height;
    const int bands = int(std::clamp<qsizetype>(pixels / kPixelsWorthAThread, 1,
                                                std::max(1u, std::thread::hardware_concurrency())));
    // Taken here once: scanLine() would check for sharing from every thread.
    uchar* const bits = picture.bits();
    const qsizetype stride = picture.bytesPerLine();
    const auto convertBand = [&](int band) {
        for (int y = height * band / bands; y < height * (band + 1) / bands; ++y)
            conversion.convert(reinterpret_cast<std::uint32_t*>(bits + y * stride), size_t(width));
    };
    std::vector<std::jthread> helpers;
    for (int band = 1; band < bands; ++band)
        helpers.emplace_back(convertBand, band);
    convertBand(0);
}

} // namespace

const DisplayColours& displayColours() {
    static const DisplayColours display(publishedDisplayProfile());
    return display;
}

std::optional<ColourConversion> displayConversionFrom(QByteArrayView profile) {
    if (profile.isEmpty())
        return std::nullopt; // untagged: no display connection asked for
    return displayColours().conversionFrom(bytesOf(profile));
}

void convertPicture(QImage& picture, const ColourConversion& conversion) {
    if (picture.isNull())
        return;
    switch (picture.format()) {
    case QImage::Format_Grayscale8:
        if (const auto& levels = conversion.greyLevels()) {
            for (int y = 0; y < picture.height(); ++y) {
                uchar* row = picture.scanLine(y);
                for (int x = 0; x < picture.width(); ++x)
                    row[x] = (*levels)[row[x]];
            }
            picture.setColorSpace(QColorSpace());
            return;
        }
        picture = std::move(picture).convertToFormat(QImage::Format_RGB32);
        break;
    case QImage::Format_Indexed8:
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB: {
        // A palette's colours are converted once each.
        auto colours = picture.colorTable();
        conversion.convert(colours.data(), size_t(colours.size()));
        picture.setColorTable(colours);
        picture.setColorSpace(QColorSpace());
        return;
    }
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
        break;
    default:
        picture = std::move(picture).convertToFormat(
            picture.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        break;
    }
    convertRows(picture, conversion);
    picture.setColorSpace(QColorSpace());
}

void toDisplayColours(QImage& picture, QByteArrayView profile) {
    if (const auto conversion = displayConversionFrom(profile))
        convertPicture(picture, *conversion);
}

void toDisplayColours(QImage& picture) {
    const auto space = picture.colorSpace();
    if (space.isValid())
        toDisplayColours(picture, space.iccProfile());
}

} // namespace kelvaro
