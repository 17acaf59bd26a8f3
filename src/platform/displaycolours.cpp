#include "platform/displaycolours.h"

#include "colour/displayprofile.h"

#include <QColorSpace>
#include <span>

namespace kelvaro {
namespace {

std::span<const std::uint8_t> bytesOf(QByteArrayView profile) {
    return {reinterpret_cast<const std::uint8_t*>(profile.data()), size_t(profile.size())};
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
    for (int y = 0; y < picture.height(); ++y)
        conversion.convert(reinterpret_cast<std::uint32_t*>(picture.scanLine(y)),
                           size_t(picture.width()));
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
