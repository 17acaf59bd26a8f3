/*
 * Decodes one small JPEG on a thread started by the constructor and hands it out through take. The
 * worker prefers the earlier decode and otherwise makes its own within the byte limit. The file
 * stamp travels with the picture, so take can drop a result whose file has changed.
 */
#include "platform/startpicture.h"

#include "platform/jpegdecoder.h"
#include "platform/pictureloader.h"

#include <QFile>
#include <QFileInfo>

namespace kelvaro {
namespace {

std::optional<DecodedPicture> decodeSmallJpeg(const QString& path, qint64 mostBytes) {
    // Taken before the file is read, so that a change during the decode shows up as a different
    // stamp in take.
    auto stamp = FileStamp::of(path);
    QFile file(path);
    if (!stamp.exists || !openPictureFile(file) || !startsJpeg(file.peek(2)))
        return std::nullopt;
    // Larger pictures are the pick's, which may reduce them.
    if (const auto size = jpegDeclaredSize(file); !size || decodedBytes(*size) > mostBytes)
        return std::nullopt;
    file.seek(0);
    auto decoded = decodeJpeg(file, mostBytes);
    auto* picture = std::get_if<QImage>(&decoded);
    if (!picture)
        return std::nullopt;
    return DecodedPicture{std::move(stamp), std::move(*picture), {}};
}

} // namespace

StartPicture::StartPicture(const QString& path, qint64 mostBytes, DecodedEarlier decodedEarlier)
    : path_(QFileInfo(path).absoluteFilePath()),
      decode_(std::async(std::launch::async,
                         [path = path_, mostBytes, decodedEarlier = std::move(decodedEarlier)] {
                             if (decodedEarlier)
                                 if (auto decoded = decodedEarlier())
                                     return decoded;
                             return decodeSmallJpeg(path, mostBytes);
                         })) {}

std::optional<DecodedPicture> StartPicture::take(const QString& path) {
    // get() leaves the future invalid, so a later call stops here; asking for another path keeps
    // the decode.
    if (!decode_.valid() || QFileInfo(path) != QFileInfo(path_))
        return std::nullopt;
    auto decoded = decode_.get();
    if (!decoded || decoded->stamp != FileStamp::of(path))
        return std::nullopt;
    return decoded;
}

} // namespace kelvaro
