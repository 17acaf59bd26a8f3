#include "platform/pictureloader.h"

#include "storage/failures.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <algorithm>
#include <unistd.h>

namespace kelvaro {
namespace {

Outcome<QImage> decode(QImageReader& reader, const QString& name, qint64 budgetBytes) {
    reader.setAutoTransform(true);
    // Formats whose header does not tell the size still stop at the budget.
    reader.setAllocationLimit(int((budgetBytes + (1 << 20) - 1) >> 20));
    if (!reader.canRead())
        return Failure{failure::notAPicture, name.toStdString()};
    if (const auto size = reader.size(); size.isValid() && decodedBytes(size) > budgetBytes)
        return Failure{failure::loaderFailed, "The picture is too large to be shown."};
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

qint64 pictureBudgetBytes(qint64 physicalMemoryBytes) {
    if (physicalMemoryBytes <= 0)
        return kPictureBudgetCapBytes / 4;
    return std::min(physicalMemoryBytes / 4, kPictureBudgetCapBytes);
}

qint64 pictureBudgetBytes() {
    static const qint64 budget = [] {
        const long pages = ::sysconf(_SC_PHYS_PAGES);
        const long pageSize = ::sysconf(_SC_PAGESIZE);
        return pictureBudgetBytes(pages > 0 && pageSize > 0 ? qint64(pages) * pageSize : 0);
    }();
    return budget;
}

qint64 decodedBytes(QSize size) {
    return qint64(std::max(size.width(), 0)) * qint64(std::max(size.height(), 0)) * 4;
}

std::optional<QSize> declaredPictureSize(const QString& path) {
    QImageReader reader(path);
    const auto size = reader.size();
    if (!size.isValid())
        return std::nullopt;
    return size;
}

Outcome<QImage> loadPicture(const QString& path) {
    return loadPicture(path, pictureBudgetBytes());
}

Outcome<QImage> loadPicture(const QString& path, qint64 budgetBytes) {
    const QFileInfo info(path);
    if (!info.exists())
        return Failure{failure::fileNotFound, path.toStdString()};
    if (info.isDir())
        return Failure{failure::notAPicture, path.toStdString()};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Failure{failure::cannotRead, path.toStdString()};
    QImageReader reader(&file);
    return decode(reader, path, budgetBytes);
}

Outcome<QImage> loadPicture(QIODevice& device) {
    QImageReader reader(&device);
    return decode(reader, QString(), pictureBudgetBytes());
}

} // namespace kelvaro
