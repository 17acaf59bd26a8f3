/*
 * Tells HEIF and AVIF apart by the brands in a file's first box, and reads the primary picture of
 * a HEIF file through libheif, either its size alone or its pixels. Each read parses the file
 * afresh from the caller's bytes. A decode checks the declared size against the budget, limits the
 * sides libheif may decode, and checks again the size that came out. The pixels then stay in
 * libheif's memory, with the returned QImage as their owner.
 */
#include "platform/heifdecoder.h"

#include "platform/displaycolours.h"
#include "platform/failures.h"
#include "platform/pictureloader.h"

#include <QtEndian>
#include <algorithm>
#include <libheif/heif.h>
#include <memory>

namespace kelvaro {
namespace {

// The release function is part of the type, so these pointers store no deleter, and unique_ptr
// does not call it for null.
template <auto release> struct Releaser {
    template <class T> void operator()(T* held) const { release(held); }
};
using Context = std::unique_ptr<heif_context, Releaser<heif_context_free>>;
using Handle = std::unique_ptr<heif_image_handle, Releaser<heif_image_handle_release>>;
using Options = std::unique_ptr<heif_decoding_options, Releaser<heif_decoding_options_free>>;

Failure failureOf(const heif_error& error) {
    if (error.code == heif_error_Unsupported_feature &&
        error.subcode == heif_suberror_Unsupported_codec)
        return Failure{PictureFailure::noDecoder, "libheif1"};
    // Tested by subcode alone, so a limit hit under any main error code counts as too large,
    // including the side limit decodeHeif sets.
    if (error.subcode == heif_suberror_Security_limit_exceeded)
        return pictureTooLarge();
    return Failure{PictureFailure::loaderFailed, error.message ? error.message : "HEIF"};
}

// libheif's pixels stay where it decoded them; the picture lets go of them.
void releaseHeifImage(void* image) {
    heif_image_release(static_cast<heif_image*>(image));
}

} // namespace

IsoPicture isoPictureOf(QByteArrayView head) {
    // Sixteen bytes hold the box's size, its type, the major brand and the minor version.
    if (head.size() < 16 || head.sliced(4, 4) != QByteArrayView("ftyp"))
        return IsoPicture::none;
    const auto boxSize = qFromBigEndian<quint32>(head.data());
    // A box size below 12 leaves no room for a brand, and the answer is none.
    const auto end = std::min<qsizetype>(head.size(), boxSize);
    // A HEIF brand is only noted while the search goes on, since an AVIF brand may follow: major
    // mif1 with a compatible avif is AVIF. In a box of 24 bytes the brands at 8, 16 and 20 are
    // read.
    bool heif = false;
    // The major brand, then the compatible brands after the minor version.
    for (qsizetype at = 8; at + 4 <= end; at += (at == 8 ? 8 : 4)) {
        const auto brand = head.sliced(at, 4);
        if (brand == QByteArrayView("avif") || brand == QByteArrayView("avis"))
            return IsoPicture::avif;
        for (const char* known : {"heic", "heix", "hevc", "hevx", "heim", "heis", "mif1", "msf1"})
            heif = heif || brand == QByteArrayView(known);
    }
    return heif ? IsoPicture::heif : IsoPicture::none;
}

bool hasHeifDecoder() {
    return heif_have_decoder_for_format(heif_compression_HEVC) != 0;
}

std::optional<QSize> heifDeclaredSize(QByteArrayView file) {
    Context context(heif_context_alloc());
    heif_image_handle* primary = nullptr;
    // The context reads from the caller's bytes without copying them, so they must outlive it.
    if (heif_context_read_from_memory_without_copy(context.get(), file.data(), size_t(file.size()),
                                                   nullptr)
                .code != heif_error_Ok ||
        heif_context_get_primary_image_handle(context.get(), &primary).code != heif_error_Ok)
        return std::nullopt;
    // Declared after the context, so that it is released first.
    const Handle handle(primary);
    return QSize(heif_image_handle_get_width(primary), heif_image_handle_get_height(primary));
}

Outcome<QImage> decodeHeif(QByteArrayView file, qint64 budgetBytes) {
    Context context(heif_context_alloc());
    if (auto error = heif_context_read_from_memory_without_copy(context.get(), file.data(),
                                                                size_t(file.size()), nullptr);
        error.code != heif_error_Ok)
        return failureOf(error);
    heif_image_handle* primary = nullptr;
    if (auto error = heif_context_get_primary_image_handle(context.get(), &primary);
        error.code != heif_error_Ok)
        return failureOf(error);
    const Handle handle(primary);
    const QSize size(heif_image_handle_get_width(primary), heif_image_handle_get_height(primary));
    // libheif decodes the size the coded stream says, whatever the file declares:
    // a picture that declares no size, or one smaller than its stream, would
    // decode past the budget. A stream codes whole blocks of up to 64 pixels (x265
    // at least 64 x 64) and crops them, so its sides may exceed the declared ones
    // by less than a block; libheif refuses a side that reaches its limit.
    const QSize stored(heif_image_handle_get_ispe_width(primary),
                       heif_image_handle_get_ispe_height(primary));
    if (stored.isEmpty())
        return Failure{PictureFailure::loaderFailed, "HEIF: the picture declares no size"};
    if (decodedBytes(size) > budgetBytes)
        return pictureTooLarge();
    constexpr int kBlock = 64;
    const int longest = std::max(stored.width(), stored.height());
    // A longest side of 4000 gives 62 whole blocks, so the limit is 63 * 64 + 1 = 4033 and a coded
    // side of 4032 still passes; a side of 10 gives 65, which admits a 64 pixel block.
    heif_context_set_maximum_image_size_limit(context.get(), (longest / kBlock + 1) * kBlock + 1);
    const bool alpha = heif_image_handle_has_alpha_channel(primary) != 0;
    const Options options(heif_decoding_options_alloc());
    // Deeper pictures must come out at 8 bits a channel, as the QImage formats below hold them.
    options->convert_hdr_to_8bit = 1;
    heif_image* decoded = nullptr;
    if (auto error = heif_decode_image(primary, &decoded, heif_colorspace_RGB,
                                       heif_chroma_interleaved_RGBA, options.get());
        error.code != heif_error_Ok)
        return failureOf(error);
    int stride = 0;
    uchar* pixels = heif_image_get_plane(decoded, heif_channel_interleaved, &stride);
    const QSize upright(heif_image_get_width(decoded, heif_channel_interleaved),
                        heif_image_get_height(decoded, heif_channel_interleaved));
    if (!pixels || upright.isEmpty()) {
        // No guard holds the decoded image yet, so each return before the QImage takes it must
        // release it.
        heif_image_release(decoded);
        return Failure{PictureFailure::loaderFailed, "HEIF: no pixels"};
    }
    if (decodedBytes(upright) > budgetBytes) {
        heif_image_release(decoded);
        return pictureTooLarge();
    }
    // The rows may be padded, hence libheif's stride. Without alpha, RGBX makes Qt ignore the
    // fourth byte.
    QImage picture(pixels, upright.width(), upright.height(), stride,
                   alpha ? QImage::Format_RGBA8888 : QImage::Format_RGBX8888, releaseHeifImage,
                   decoded);
    // Without a profile, or when it cannot be read, the pixels stay as decoded.
    if (const auto iccBytes = heif_image_handle_get_raw_color_profile_size(primary)) {
        QByteArray icc(qsizetype(iccBytes), Qt::Uninitialized);
        if (heif_image_handle_get_raw_color_profile(primary, icc.data()).code == heif_error_Ok)
            toDisplayColours(picture, icc);
    }
    return picture;
}

} // namespace kelvaro
