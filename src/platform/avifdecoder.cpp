#include "platform/avifdecoder.h"

#include "platform/displaycolours.h"
#include "platform/failures.h"
#include "platform/picturebuffer.h"
#include "platform/pictureloader.h"

#include <QThread>
#include <QTransform>
#include <avif/avif.h>
#include <memory>

namespace kelvaro {
namespace {

struct DecoderRelease {
    void operator()(avifDecoder* decoder) const { avifDecoderDestroy(decoder); }
};

Failure failureOf(avifResult result) {
    if (result == AVIF_RESULT_NO_CODEC_AVAILABLE)
        return Failure{PictureFailure::noDecoder, "libavif15"};
    return Failure{PictureFailure::loaderFailed, avifResultToString(result)};
}

// The file's turn (anticlockwise quarters) and then its mirror.
QImage upright(QImage picture, const avifImage& image) {
    if (image.transformFlags & AVIF_TRANSFORM_IROT && image.irot.angle != 0)
        picture = picture.transformed(QTransform().rotate(-90.0 * image.irot.angle));
    if (image.transformFlags & AVIF_TRANSFORM_IMIR) {
        const bool leftRight = image.imir.mode == 1;
        picture = std::move(picture).mirrored(leftRight, !leftRight);
    }
    return picture;
}

} // namespace

bool hasAvifDecoder() {
    return avifCodecName(AVIF_CODEC_CHOICE_AUTO, AVIF_CODEC_FLAG_CAN_DECODE) != nullptr;
}

std::optional<QSize> avifDeclaredSize(QByteArrayView file) {
    const std::unique_ptr<avifDecoder, DecoderRelease> decoder(avifDecoderCreate());
    if (!decoder ||
        avifDecoderSetIOMemory(decoder.get(), reinterpret_cast<const uint8_t*>(file.data()),
                               size_t(file.size())) != AVIF_RESULT_OK ||
        avifDecoderParse(decoder.get()) != AVIF_RESULT_OK)
        return std::nullopt;
    return QSize(int(decoder->image->width), int(decoder->image->height));
}

Outcome<QImage> decodeAvif(QByteArrayView file, qint64 budgetBytes) {
    const std::unique_ptr<avifDecoder, DecoderRelease> decoder(avifDecoderCreate());
    if (!decoder)
        return Failure{PictureFailure::loaderFailed, "AVIF: no memory"};
    decoder->ignoreExif = AVIF_TRUE;
    decoder->ignoreXMP = AVIF_TRUE;
    decoder->maxThreads = std::max(1, QThread::idealThreadCount());
    if (auto result = avifDecoderSetIOMemory(
            decoder.get(), reinterpret_cast<const uint8_t*>(file.data()), size_t(file.size()));
        result != AVIF_RESULT_OK)
        return failureOf(result);
    if (auto result = avifDecoderParse(decoder.get()); result != AVIF_RESULT_OK)
        return failureOf(result);
    const avifImage& image = *decoder->image;
    if (decodedBytes(QSize(int(image.width), int(image.height))) > budgetBytes)
        return pictureTooLarge();
    if (auto result = avifDecoderNextImage(decoder.get()); result != AVIF_RESULT_OK)
        return failureOf(result);
    const bool alpha = image.alphaPlane != nullptr;
    QImage picture = newPicture(QSize(int(image.width), int(image.height)),
                                alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (picture.isNull())
        return pictureTooLarge();
    avifRGBImage rgb;
    avifRGBImageSetDefaults(&rgb, &image);
    // The bytes of QImage's 32-bit pixels 0xAARRGGBB on this little-endian machine.
    rgb.format = AVIF_RGB_FORMAT_BGRA;
    rgb.depth = 8;
    rgb.ignoreAlpha = alpha ? AVIF_FALSE : AVIF_TRUE;
    rgb.pixels = picture.bits();
    rgb.rowBytes = uint32_t(picture.bytesPerLine());
    if (auto result = avifImageYUVToRGB(&image, &rgb); result != AVIF_RESULT_OK)
        return failureOf(result);
    if (image.icc.size > 0)
        toDisplayColours(picture, QByteArrayView(image.icc.data, qsizetype(image.icc.size)));
    return upright(std::move(picture), image);
}

} // namespace kelvaro
