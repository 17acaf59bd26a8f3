/*
 * Turns a JPEG XL file held whole in memory into a QImage through libjxl, whose decoder runs until
 * it has something to report and then hands back control. Both the size query and the full decode
 * make their own decoder, choose the events they want, hand over all the bytes and close the
 * input. The full decode answers one event per turn of its loop: the header gives the sizes, the
 * colour event the profile, and the buffer request the memory the pixels go into. What the earlier
 * events stored is used by the later ones.
 */
#include "platform/jxldecoder.h"

#include "platform/displaycolours.h"
#include "platform/failures.h"
#include "platform/picturebuffer.h"
#include "platform/pictureloader.h"

#include <jxl/decode_cxx.h>
#include <jxl/thread_parallel_runner_cxx.h>

namespace kelvaro {
namespace {

Failure unreadable(const char* why) {
    return Failure{PictureFailure::loaderFailed, std::string("JPEG XL: ") + why};
}

} // namespace

bool startsJpegXl(QByteArrayView head) {
    const auto signature =
        JxlSignatureCheck(reinterpret_cast<const uint8_t*>(head.data()), size_t(head.size()));
    // A head too short for libjxl to decide on gives neither value, so it counts as no JPEG XL.
    return signature == JXL_SIG_CODESTREAM || signature == JXL_SIG_CONTAINER;
}

std::optional<QSize> jpegXlDeclaredSize(QByteArrayView file) {
    const auto decoder = JxlDecoderMake(nullptr);
    // With the header as the only event asked for, the decoder stops there and no pixels are
    // decoded.
    if (!decoder || JxlDecoderSubscribeEvents(decoder.get(), JXL_DEC_BASIC_INFO) != JXL_DEC_SUCCESS)
        return std::nullopt;
    // The decoder reads these bytes where they lie, so they must outlive it.
    JxlDecoderSetInput(decoder.get(), reinterpret_cast<const uint8_t*>(file.data()),
                       size_t(file.size()));
    JxlDecoderCloseInput(decoder.get());
    JxlBasicInfo info{};
    if (JxlDecoderProcessInput(decoder.get()) != JXL_DEC_BASIC_INFO ||
        JxlDecoderGetBasicInfo(decoder.get(), &info) != JXL_DEC_SUCCESS)
        return std::nullopt;
    return QSize(int(info.xsize), int(info.ysize));
}

Outcome<QImage> decodeJpegXl(QByteArrayView file, qint64 budgetBytes) {
    const auto decoder = JxlDecoderMake(nullptr);
    // As many threads as djxl takes: a large picture decodes in parallel tiles.
    const auto runner =
        JxlThreadParallelRunnerMake(nullptr, JxlThreadParallelRunnerDefaultNumWorkerThreads());
    if (!decoder || !runner ||
        JxlDecoderSetParallelRunner(decoder.get(), JxlThreadParallelRunner, runner.get()) !=
            JXL_DEC_SUCCESS ||
        JxlDecoderSubscribeEvents(decoder.get(), JXL_DEC_BASIC_INFO | JXL_DEC_COLOR_ENCODING |
                                                     JXL_DEC_FULL_IMAGE) != JXL_DEC_SUCCESS)
        return unreadable("no decoder");
    JxlDecoderSetInput(decoder.get(), reinterpret_cast<const uint8_t*>(file.data()),
                       size_t(file.size()));
    JxlDecoderCloseInput(decoder.get());

    JxlBasicInfo info{};
    // Four channels of eight bits, with rows packed without padding. A picture without alpha gets
    // an opaque fourth channel, which Format_RGBX8888 needs.
    JxlPixelFormat format{4, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
    QImage picture;
    QByteArray icc;
    for (;;) {
        switch (JxlDecoderProcessInput(decoder.get())) {
        case JXL_DEC_BASIC_INFO:
            if (JxlDecoderGetBasicInfo(decoder.get(), &info) != JXL_DEC_SUCCESS)
                return unreadable("no header");
            // Checked here because the pixel buffer is only allocated at a later event.
            if (decodedBytes(QSize(int(info.xsize), int(info.ysize))) > budgetBytes)
                return pictureTooLarge();
            break;
        // The target profile describes the pixels as the decoder puts them out. Failing to get it
        // does not end the decode: `icc` is then left empty.
        case JXL_DEC_COLOR_ENCODING: {
            size_t size = 0;
            if (JxlDecoderGetICCProfileSize(decoder.get(), &format, JXL_COLOR_PROFILE_TARGET_DATA,
                                            &size) == JXL_DEC_SUCCESS &&
                size > 0) {
                icc.resize(qsizetype(size));
                if (JxlDecoderGetColorAsICCProfile(
                        decoder.get(), &format, JXL_COLOR_PROFILE_TARGET_DATA,
                        reinterpret_cast<uint8_t*>(icc.data()), size) != JXL_DEC_SUCCESS)
                    icc.clear();
            }
            break;
        }
        case JXL_DEC_NEED_IMAGE_OUT_BUFFER: {
            // The picture comes out upright: turned a quarter, its sides swap.
            const bool turned = info.orientation >= JXL_ORIENT_TRANSPOSE;
            const QSize upright = turned ? QSize(int(info.ysize), int(info.xsize))
                                         : QSize(int(info.xsize), int(info.ysize));
            picture = newPicture(upright, info.alpha_bits > 0 ? QImage::Format_RGBA8888
                                                              : QImage::Format_RGBX8888);
            size_t needed = 0;
            // The decoder writes straight into the image, so both must agree on the byte count: 3
            // by 2 pixels take 3 * 4 * 2 = 24 bytes. From here until the full image is reported,
            // `picture` must not be replaced or copied, since the decoder keeps the raw pointer.
            if (picture.isNull() ||
                JxlDecoderImageOutBufferSize(decoder.get(), &format, &needed) != JXL_DEC_SUCCESS ||
                needed != size_t(picture.sizeInBytes()) ||
                JxlDecoderSetImageOutBuffer(decoder.get(), &format, picture.bits(), needed) !=
                    JXL_DEC_SUCCESS)
                return unreadable("no room for the picture");
            break;
        }
        case JXL_DEC_FULL_IMAGE:
            // The first frame is the picture; an animation's others are not shown.
            toDisplayColours(picture, icc);
            return picture;
        // A finished picture has already returned above, so even success here means that none
        // came.
        case JXL_DEC_SUCCESS:
        case JXL_DEC_NEED_MORE_INPUT:
            return Failure{PictureFailure::loaderFailed, "JPEG XL: the file ends early"};
        case JXL_DEC_ERROR:
        default:
            return unreadable("damaged");
        }
    }
}

} // namespace kelvaro
