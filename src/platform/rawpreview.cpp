#include "platform/rawpreview.h"

#include "platform/exiforientation.h"
#include "platform/failures.h"
#include "platform/jpegdecoder.h"
#include "platform/pictureloader.h"

#include <QBuffer>
#include <exiv2/exiv2.hpp>

namespace kelvaro {
namespace {

// The orientation a JPEG preview records itself, which its decode has applied
// already; 1 when it records none.
int ownOrientation(QByteArrayView jpeg) {
    qsizetype at = 2;
    while (at + 4 <= jpeg.size() && uchar(jpeg[at]) == 0xff) {
        const int marker = uchar(jpeg[at + 1]);
        const int length = (uchar(jpeg[at + 2]) << 8) | uchar(jpeg[at + 3]);
        if (marker == 0xda || length < 2 || at + 2 + length > jpeg.size())
            break;
        if (marker == 0xe1)
            return exifOrientation(jpeg.sliced(at + 4, length - 2));
        at += 2 + length;
    }
    return 1;
}

// Whether exiv2 takes the file for one of the containers camera RAW files come
// in. A file with a RAW ending may hold anything, and exiv2's other readers are
// not asked: its QuickTime reader takes minutes over a hundred bytes whose box
// declares a gigabyte.
bool isRawContainer(QByteArrayView file) {
    switch (Exiv2::ImageFactory::getType(reinterpret_cast<const Exiv2::byte*>(file.data()),
                                         long(file.size()))) {
    case Exiv2::ImageType::tiff: // also DNG, NEF, PEF, ARW, SR2 and SRW
    case Exiv2::ImageType::cr2:
    case Exiv2::ImageType::crw:
    case Exiv2::ImageType::mrw:
    case Exiv2::ImageType::orf:
    case Exiv2::ImageType::raf:
    case Exiv2::ImageType::rw2:
    case Exiv2::ImageType::bmff: // CR3
        return true;
    default:
        return false;
    }
}

Outcome<QImage> decodePreview(QByteArrayView bytes, qint64 budgetBytes) {
    QByteArray held = bytes.toByteArray();
    QBuffer device(&held);
    device.open(QIODevice::ReadOnly);
    return loadPicture(device, budgetBytes);
}

} // namespace

std::optional<QSize> rawPreviewSize(QByteArrayView file) {
    try {
        if (!isRawContainer(file))
            return std::nullopt;
        const auto image = Exiv2::ImageFactory::open(
            reinterpret_cast<const Exiv2::byte*>(file.data()), long(file.size()));
        image->readMetadata();
        const auto found = Exiv2::PreviewManager(*image).getPreviewProperties();
        if (found.empty())
            return std::nullopt;
        return QSize(int(found.back().width_), int(found.back().height_));
    } catch (const Exiv2::AnyError&) {
        return std::nullopt;
    }
}

Outcome<QImage> decodeRawPreview(QByteArrayView file, qint64 budgetBytes) {
    try {
        if (!isRawContainer(file))
            return Failure{PictureFailure::notAPicture, "not a camera RAW file"};
        const auto image = Exiv2::ImageFactory::open(
            reinterpret_cast<const Exiv2::byte*>(file.data()), long(file.size()));
        image->readMetadata();
        const Exiv2::PreviewManager previews(*image);
        const auto found = previews.getPreviewProperties();
        if (found.empty())
            return Failure{PictureFailure::notAPicture, "no preview in the RAW file"};
        // Listed from the smallest to the largest.
        const auto& largest = found.back();
        if (decodedBytes(QSize(int(largest.width_), int(largest.height_))) > budgetBytes)
            return pictureTooLarge();
        const auto preview = previews.getPreviewImage(largest);
        const QByteArrayView bytes(reinterpret_cast<const char*>(preview.pData()),
                                   qsizetype(preview.size()));
        auto picture = decodePreview(bytes, budgetBytes);
        if (!picture || (startsJpeg(bytes) && ownOrientation(bytes) != 1))
            return picture;
        int orientation = 1;
        const auto& exif = image->exifData();
        if (const auto tag = exif.findKey(Exiv2::ExifKey("Exif.Image.Orientation"));
            tag != exif.end() && tag->count() > 0)
            orientation = int(tag->toLong());
        return turnedUpright(std::move(picture).value(), orientation);
    } catch (const Exiv2::AnyError& error) {
        return Failure{PictureFailure::notAPicture, error.what()};
    }
}

} // namespace kelvaro
