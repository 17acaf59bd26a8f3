/*
 * Decodes AVIF files held in memory into upright QImages in the display's colours, either one
 * picture or a sequence frame by frame. Both ways parse first, which gives the size and frame
 * count, check the budget, and only then decode a frame, convert it to RGB, apply the colour
 * profile and turn it. The decoder reads from the caller's bytes throughout, so these must outlive
 * it.
 */
#include "platform/avifdecoder.h"

#include "platform/displaycolours.h"
#include "platform/failures.h"
#include "platform/picturebuffer.h"
#include "platform/pictureloader.h"

#include <QFile>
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
    // QTransform turns clockwise for positive angles, hence the minus: angle 1 gives -90 degrees.
    // The turn must come before the mirror, since after a quarter turn the swapped order would
    // leave the picture upside down.
    if (image.transformFlags & AVIF_TRANSFORM_IROT && image.irot.angle != 0)
        picture = picture.transformed(QTransform().rotate(-90.0 * image.irot.angle));
    if (image.transformFlags & AVIF_TRANSFORM_IMIR) {
        const bool leftRight = image.imir.mode == 1;
        picture = std::move(picture).mirrored(leftRight, !leftRight);
    }
    return picture;
}

// The decoded picture in 8-bit RGB, as stored (not yet upright).
Outcome<QImage> rgbPicture(const avifImage& image) {
    const bool alpha = image.alphaPlane != nullptr;
    QImage picture = newPicture(QSize(int(image.width), int(image.height)),
                                alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (picture.isNull())
        return pictureTooLarge();
    avifRGBImage rgb;
    avifRGBImageSetDefaults(&rgb, &image);
    // The bytes of QImage's 32-bit pixels 0xAARRGGBB on this little-endian machine.
    rgb.format = AVIF_RGB_FORMAT_BGRA;
    // The defaults take the image's own depth. A 10-bit picture would then be written with 8 bytes
    // a pixel into rows that have room for 4.
    rgb.depth = 8;
    rgb.ignoreAlpha = alpha ? AVIF_FALSE : AVIF_TRUE;
    // libavif writes straight into the QImage, which owns the memory, so there are no pixels to
    // free through rgb.
    rgb.pixels = picture.bits();
    rgb.rowBytes = uint32_t(picture.bytesPerLine());
    if (auto result = avifImageYUVToRGB(&image, &rgb); result != AVIF_RESULT_OK)
        return failureOf(result);
    return picture;
}

// A view into the image, not a copy; empty when the file has no ICC profile.
QByteArrayView profileOf(const avifImage& image) {
    return {image.icc.data, qsizetype(image.icc.size)};
}

using Decoder = std::unique_ptr<avifDecoder, DecoderRelease>;

// A decoder parsing the file held in memory.
Outcome<Decoder> parsed(QByteArrayView file) {
    Decoder decoder(avifDecoderCreate());
    if (!decoder)
        return Failure{PictureFailure::loaderFailed, "AVIF: no memory"};
    decoder->ignoreExif = AVIF_TRUE;
    decoder->ignoreXMP = AVIF_TRUE;
    decoder->maxThreads = std::max(1, QThread::idealThreadCount());
    // The bytes are not copied: they must stay in place until the decoder is destroyed.
    if (auto result = avifDecoderSetIOMemory(
            decoder.get(), reinterpret_cast<const uint8_t*>(file.data()), size_t(file.size()));
        result != AVIF_RESULT_OK)
        return failureOf(result);
    if (auto result = avifDecoderParse(decoder.get()); result != AVIF_RESULT_OK)
        return failureOf(result);
    return decoder;
}

// An image sequence's frames; each is whole, none composed onto another.
class AvifFrames final : public AnimationFrames {
public:
    AvifFrames(std::unique_ptr<QFile> file, Decoder decoder)
        : AnimationFrames(std::move(file), decoder->imageCount, -1), decoder_(std::move(decoder)) {}

protected:
    Outcome<AnimationFrame> readFrame() override {
        if (auto result = avifDecoderNextImage(decoder_.get()); result != AVIF_RESULT_OK)
            return failureOf(result);
        const avifImage& image = *decoder_->image;
        auto picture = rgbPicture(image);
        if (!picture)
            return picture.failure();
        // The profile is the sequence's: its conversion is made once.
        if (!conversionMade_) {
            conversion_ = displayConversionFrom(profileOf(image));
            conversionMade_ = true;
        }
        if (conversion_)
            convertPicture(picture.value(), *conversion_);
        // The duration is in seconds, and adding 0.5 rounds it: 1/24 s is 41.67 ms and gives 42,
        // not 41. AnimationFrames::next() then replaces delays that are too short.
        return AnimationFrame{upright(std::move(picture).value(), image),
                              int(decoder_->imageTiming.duration * 1000 + 0.5)};
    }

    bool rewind() override { return avifDecoderReset(decoder_.get()) == AVIF_RESULT_OK; }

private:
    // Destroyed before the base class's file, and so before the mapping it reads from goes away.
    Decoder decoder_;
    // Kept apart from conversion_, which may still be empty once asked for; testing that alone
    // would repeat the request for every frame.
    bool conversionMade_ = false;
    std::optional<ColourConversion> conversion_;
};

} // namespace

bool hasAvifDecoder() {
    return avifCodecName(AVIF_CODEC_CHOICE_AUTO, AVIF_CODEC_FLAG_CAN_DECODE) != nullptr;
}

// Parses without decoding a picture. The turn is not applied: a 400 x 300 file with a quarter turn
// is shown as 300 x 400.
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
    auto decoder = parsed(file);
    if (!decoder)
        return decoder.failure();
    const avifImage& image = *decoder.value()->image;
    if (decodedBytes(QSize(int(image.width), int(image.height))) > budgetBytes)
        return pictureTooLarge();
    if (auto result = avifDecoderNextImage(decoder.value().get()); result != AVIF_RESULT_OK)
        return failureOf(result);
    auto picture = rgbPicture(image);
    if (!picture)
        return picture;
    if (image.icc.size > 0)
        toDisplayColours(picture.value(), profileOf(image));
    return upright(std::move(picture).value(), image);
}

std::unique_ptr<AnimationFrames> openAvifFrames(std::unique_ptr<QFile> file, QByteArrayView bytes,
                                                qint64 budgetBytes) {
    auto decoder = parsed(bytes);
    if (!decoder || decoder.value()->imageCount < 2)
        return nullptr;
    const avifImage& image = *decoder.value()->image;
    // Each frame may take a third of the budget: with 300 MB, up to 100 MB. A failed parse also
    // ends in nullptr above, not in a Failure.
    if (decodedBytes(QSize(int(image.width), int(image.height))) >
        budgetBytes / kAnimationFramesHeld)
        return nullptr;
    return std::make_unique<AvifFrames>(std::move(file), std::move(decoder).value());
}

} // namespace kelvaro
