#include "platform/pictureloader.h"

#include "storage/failures.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace kelvaro {
namespace {

Outcome<QImage> decode(QImageReader& reader, const QString& name) {
    reader.setAutoTransform(true);
    reader.setAllocationLimit(kPictureAllocationLimitMb);
    if (!reader.canRead())
        return Failure{failure::notAPicture, name.toStdString()};
    QImage image;
    if (!reader.read(&image) || image.isNull()) {
        const auto error = reader.error();
        if (error == QImageReader::UnsupportedFormatError)
            return Failure{failure::notAPicture, name.toStdString()};
        return Failure{failure::loaderFailed, reader.errorString().toStdString()};
    }
    return image;
}

} // namespace

Outcome<QImage> loadPicture(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists())
        return Failure{failure::fileNotFound, path.toStdString()};
    if (info.isDir())
        return Failure{failure::notAPicture, path.toStdString()};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Failure{failure::cannotRead, path.toStdString()};
    QImageReader reader(&file);
    return decode(reader, path);
}

Outcome<QImage> loadPicture(QIODevice& device) {
    QImageReader reader(&device);
    return decode(reader, QString());
}

} // namespace kelvaro
